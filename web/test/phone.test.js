import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { results, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

test('on a 390 x 844 phone: no sideways scroll, the whole board on screen across its width, a move by tap', async () => {
    const context = await session.browser.newContext({
        viewport: { width: 390, height: 844 },
        deviceScaleFactor: 2,
        isMobile: true,
        hasTouch: true,
    });
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await page.goto(session.address);
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });

    const width = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        screen: window.innerWidth,
    }));
    assert.ok(
        width.page <= width.screen,
        `the page is ${width.page} px wide on a ${width.screen} px screen`,
    );
    const board = await page.locator('#board cg-board').boundingBox();
    assert.ok(
        board.x >= 0 && board.x + board.width <= 390,
        `board from ${board.x} to ${board.x + board.width}`,
    );
    assert.ok(board.width >= 340, `the board takes the width: ${board.width} px`);
    assert.ok(
        board.y >= 0 && board.y + board.height <= 844,
        `board from ${board.y} to ${board.y + board.height}`,
    );

    // A game as White: e2 then e4 by tap.
    await page.tap('#new-game');
    await wait_for_state(page, (s) => s.play.running, { what: 'the new game' });
    const size = board.width / 8;
    const tap = (file, rank) =>
        page.touchscreen.tap(board.x + (file + 0.5) * size, board.y + (7.5 - rank) * size);
    await tap(4, 1);
    await tap(4, 3);
    const current = await wait_for_state(page, (s) => s.moves.length >= 1, {
        what: 'the tapped move',
    });
    assert.equal(current.moves[0], 'e4');
    await wait_for_state(page, (s) => s.moves.length === 2, {
        timeout: 60000,
        what: "the engine's answer",
    });
    await page.screenshot({ path: join(results, 'phone.png') });
    const after_game = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(after_game <= 390, `the page with a game on it is ${after_game} px wide`);
    assert.deepEqual(problems, []);
    await context.close();
});

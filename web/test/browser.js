// What the browser tests share: the built page served as serve.mjs serves it, Debian's
// Chromium started headless through playwright-core (no browser is downloaded), a fresh page,
// and the board clicked square by square as a person would.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';
import { Game } from '../src/rules.js';

const here = import.meta.dirname;
export const web_root = resolve(here, '..');
export const engine_build = resolve(web_root, process.env.QUILL_WEB_BUILD || '../build-web');
export const results = resolve(web_root, 'test-results');
const executable = process.env.QUILL_CHROMIUM || '/usr/bin/chromium';

// One server and one browser for a test file; a new page for each test. `isolated: false`
// serves the page without the headers of cross-origin isolation.
export async function start_browser({ isolated = true } = {}) {
    const site = await serve(join(web_root, 'dist-test'), {
        mounts: { '/bench/': engine_build },
        isolated,
    });
    // A closed network: without these Chromium's own background connections are refused and
    // slow it down; the sandbox needs privileges a container does not give. Playwright gives
    // every launch a new, empty profile.
    const browser = await chromium.launch({
        executablePath: executable,
        headless: true,
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
    mkdirSync(results, { recursive: true });
    return {
        address: site.address,
        browser,
        async close() {
            await browser.close();
            await site.close();
        },
    };
}

// A page with the engine started and identified. `cores` stands in for the browser's
// navigator.hardwareConcurrency, which is what the page offers threads by: 2 unless a test says
// otherwise, so that the page has one thread by default (half the cores) and its searches repeat
// whatever machine the tests run on.
export async function open_page(session, { cores = 2 } = {}) {
    const page = await session.browser.newPage({ viewport: { width: 1200, height: 820 } });
    if (cores !== null)
        await page.addInitScript(
            (count) =>
                Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', {
                    get: () => count,
                }),
            cores,
        );
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console: ${message.text()}`);
    });
    await page.goto(session.address);
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    return { page, problems };
}

export function state(page) {
    return page.evaluate(() => window.quill_page.state());
}

export async function wait_for_state(page, predicate, { timeout = 30000, what = 'a state' } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const current = await state(page);
        if (predicate(current)) return current;
        if (Date.now() > deadline)
            throw new Error(
                `timed out waiting for ${what}; last state: ${JSON.stringify(current).slice(0, 2000)}`,
            );
        await page.waitForTimeout(20);
    }
}

// The middle of a square on the board as shown (either way up), in page coordinates.
async function square_centre(page, square, orientation) {
    const box = await page.locator('#board cg-board').boundingBox();
    const file = square.charCodeAt(0) - 97;
    const rank = Number(square[1]) - 1;
    const column = orientation === 'white' ? file : 7 - file;
    const row = orientation === 'white' ? 7 - rank : rank;
    const size = box.width / 8;
    return { x: box.x + (column + 0.5) * size, y: box.y + (row + 0.5) * size };
}

// A move by clicks: the piece, then its square, then the promotion piece if one is asked for.
export async function click_move(page, uci) {
    const { orientation } = await state(page);
    for (const square of [uci.slice(0, 2), uci.slice(2, 4)]) {
        const point = await square_centre(page, square, orientation);
        await page.mouse.click(point.x, point.y);
    }
    if (uci.length === 5) await page.click(`#promotion button[data-piece="${uci[4]}"]`);
}

export async function set_fen(page, fen) {
    await page.click('#tab-analyse');
    await page.fill('#fen', fen);
    await page.click('#set-fen');
}

// A game's moves replayed under the rules from its start: the standard one, or a FEN's.
export function replay(uci_moves, { fen = '', chess960 = false } = {}) {
    const game = fen ? Game.from_fen(fen, chess960).game : Game.standard();
    for (const uci of uci_moves) {
        const move = game.move_from_uci(uci);
        assert.ok(move, `${uci} is legal after ${game.fen()}`);
        game.play(move);
    }
    return game;
}

// What a review teaches: the tactic named in the sentence, each side's accuracy, the opening
// and its book moves, the first marked move of the side chosen with the next and previous by
// button and key, and a move list that scrolls, never clips, on a desktop and on a phone.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { open_page, results, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

async function open_coach(page) {
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
}

async function review(page, pgn) {
    await page.click('#tab-analyse');
    await page.fill('#pgn', pgn);
    await page.click('#load-pgn');
    await page.click('#review-from-analysis');
    return wait_for_state(page, (s) => s.review.complete, { timeout: 90000, what: 'the review' });
}

// 30.Kf1 misses 30.Ne7+, a knight fork of the king and the rook; 12.Bd3 walks into 12...e4, a
// pawn fork of the bishop and the knight.
const missed_fork = '[FEN "2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30"]\n\n30. Kf1 Kf8 *';
const walked_fork =
    '[FEN "6k1/5ppp/5n2/4p3/8/5N2/2B2PPP/6K1 w - - 0 12"]\n\n12. Bd3 e4 13. Bxe4 Nxe4 *';

test('a review names the fork missed and the fork walked into, and opens at the marked move', async () => {
    const { page, problems } = await open_page(session);
    await open_coach(page);
    let done = await review(page, missed_fork);
    assert.equal(done.ply, 1, 'the board goes to the marked move');
    assert.match(
        done.review.explanations[0],
        /^30\.Kf1\?\?? misses a fork: 30\.Ne7\+ forks the king and the rook on c8 /,
    );
    assert.match(
        await page.textContent('#review-move'),
        /misses a fork: 30\.Ne7\+ forks the king and the rook on c8/,
    );
    await page.screenshot({ path: join(results, 'coach-fork.png') });

    done = await review(page, walked_fork);
    assert.equal(done.ply, 1);
    assert.match(
        done.review.explanations[0],
        /^12\.Bd3\?\?? walks into a fork: 12\.\.\.e4 forks the bishop on d3 and the knight on f3, and loses a bishop for a pawn: /,
    );
    assert.deepEqual(problems, []);
    await page.close();
});

const scholar = '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0';

test("the opening and its book moves, each side's accuracy by phase, and the chosen side's moments by button and key", async () => {
    const { page, problems } = await open_page(session);
    await open_coach(page);
    await page.selectOption('#review-side', 'b');
    let done = await review(page, scholar);
    assert.deepEqual(done.review.opening, { eco: 'C23', name: "Bishop's Opening", book: 3 });
    assert.equal(await page.textContent('#review-opening'), "C23 Bishop's Opening");
    assert.deepEqual(
        await page.$$eval('#moves .san.book', (moves) => moves.map((move) => move.textContent)),
        ['e4', 'e5', 'Bc4'],
    );
    assert.equal(done.ply, 6, "the board goes to Black's blunder");
    assert.deepEqual(done.review.moments, [6]);
    for (const colour of ['w', 'b'])
        assert.match(
            await page.textContent(
                `#review-summary tr[data-colour="${colour}"] td[data-field="accuracy"]`,
            ),
            /^\d+\.\d%$/,
        );
    assert.ok(
        done.review.accuracy.w.game > done.review.accuracy.b.game,
        JSON.stringify(done.review.accuracy),
    );
    assert.equal(
        await page.textContent('#review-phases tr[data-colour="b"] td[data-field="endgame"]'),
        '–',
    );
    for (const [width, height] of [
        [1280, 900],
        [390, 844],
    ]) {
        await page.setViewportSize({ width, height });
        // The board follows a resize on the next frame or two: the page is measured once settled.
        await page
            .waitForFunction((w) => document.documentElement.scrollWidth <= w, width, {
                timeout: 3000,
            })
            .catch(() => {});
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= width, `the reviewed game is ${wide} px wide on a ${width} px screen`);
        await page.screenshot({ path: join(results, `coach-${width}.png`), fullPage: true });
    }
    await page.setViewportSize({ width: 1200, height: 820 });

    // The side chosen is remembered; the keys and buttons walk its marked moves.
    await page.reload();
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    await open_coach(page);
    assert.equal(await page.inputValue('#review-side'), 'b');
    await page.selectOption('#review-side', 'w');
    // The Blackburne-Shilling trap, White's side: 4.Nxe5, 5.Nxf7 and 7.Be2 lose ground.
    done = await review(
        page,
        '1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1',
    );
    const moments = done.review.moments;
    assert.ok(moments.length >= 2, `White's marked moves: ${moments}`);
    assert.equal(done.ply, moments[0]);
    await page.keyboard.press('n');
    assert.equal((await state(page)).ply, moments[1]);
    await page.click('#review-previous');
    assert.equal((await state(page)).ply, moments[0]);
    await page.click('#review-previous');
    assert.equal((await state(page)).ply, moments[0], 'no marked move before the first');
    assert.match(await page.textContent('#status'), /No marked move of White's before this one/);
    assert.deepEqual(problems, []);
    await page.close();
});

// Forty moves of a game: the knights out and back.
const long_game = `${Array.from({ length: 40 }, (_, i) => `${i + 1}. ${i % 2 ? 'Ng1 Ng8' : 'Nf3 Nf6'}`).join(' ')} *`;

test('the move list of a long game scrolls and clips no move, on a desktop and on a phone', async () => {
    for (const [width, height] of [
        [1280, 900],
        [390, 844],
    ]) {
        const context = await session.browser.newContext({ viewport: { width, height } });
        const page = await context.newPage();
        await page.goto(`${session.address}#pgn=${encodeURIComponent(long_game)}`);
        await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
        const current = await wait_for_state(page, (s) => s.moves.length === 80, {
            what: 'the game from the link',
        });
        assert.equal(current.ply, 80);
        const list = await page.$eval('#moves', (moves) => ({
            wide: moves.scrollWidth - moves.clientWidth,
            scrolls: moves.scrollHeight > moves.clientHeight,
        }));
        assert.equal(list.wide, 0, `${width} px: nothing runs off the list's side`);
        assert.ok(list.scrolls, `${width} px: the list scrolls down`);
        // Every move, brought into view by the keys, lies inside the list's box.
        for (const ply of [1, 40, 79, 80]) {
            await page.keyboard.press('Home');
            for (let i = 0; i < ply; ++i) await page.keyboard.press('ArrowRight');
            const inside = await page.$eval(
                '#moves',
                (moves, at) => {
                    const box = moves.getBoundingClientRect();
                    const move = moves.querySelector(`[data-ply="${at}"]`).getBoundingClientRect();
                    return (
                        move.left >= box.left - 1 &&
                        move.right <= box.right + 1 &&
                        move.top >= box.top - 1 &&
                        move.bottom <= box.bottom + 1
                    );
                },
                ply,
            );
            assert.ok(inside, `${width} px: move ${ply} shown inside the list`);
        }
        await page.screenshot({ path: join(results, `moves-${width}.png`), fullPage: true });
        await context.close();
    }
});

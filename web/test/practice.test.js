// Practising a review's mistakes: the position before the move, the game's own move and a bad
// one turned down, a hint, the better move accepted from the board or typed, the solution's
// sentence, the count of exercises solved; by keyboard, and on a desktop and a phone.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { click_move, open_page, results, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

async function reviewed(page, pgn, side) {
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.selectOption('#review-side', side);
    await page.click('#tab-analyse');
    await page.fill('#pgn', pgn);
    await page.click('#load-pgn');
    await page.click('#review-from-analysis');
    return wait_for_state(page, (s) => s.review.complete, { timeout: 90000, what: 'the review' });
}

/** A move typed into the exercise's field, and the page's answer once the engine has judged it. */
async function answer(page, text) {
    await page.fill('#practice-move', text);
    await page.press('#practice-move', 'Enter');
    return wait_for_state(
        page,
        (s) => !s.practice.checking && s.practice.answer && !/^Checking/.test(s.practice.answer),
        { timeout: 60000, what: `the answer to ${text}` },
    );
}

// 30.Kf1 misses 30.Ne7+, a fork of the king and the rook: nothing else wins.
const missed_fork = '[FEN "2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30"]\n\n30. Kf1 Kf8 *';

test("an exercise turns down the game's move and a bad one, gives the hint, and takes the better move", async () => {
    const { page, problems } = await open_page(session);
    await reviewed(page, missed_fork, 'w');
    assert.equal(await page.textContent('#practise'), 'Practise my mistakes (1)');
    await page.focus('#practise');
    await page.keyboard.press('Enter');
    let now = await state(page);
    assert.equal(now.practice.active, true);
    assert.deepEqual(now.practice.exercises, [{ ply: 0, played: 'g1f1', best: 'd5e7' }]);
    assert.equal(
        now.fen_shown,
        '2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30',
        'the position before the mistake',
    );
    assert.match(
        await page.textContent('#practice-task'),
        /^30\.Kf1\?\?? was played here: find a better move for White\.$/,
    );

    now = await answer(page, 'Kf1');
    assert.match(now.practice.answer, /^30\.Kf1 is the move of the game: try again\.$/);
    now = await answer(page, 'h3');
    assert.match(
        now.practice.answer,
        /^30\.h3 gives away \d+% of the winning chances: try again\.$/,
    );
    assert.equal(now.moves.length, 0, 'the answer turned down is taken back');
    now = await answer(page, 'Nf9');
    assert.match(now.practice.answer, /no legal move here/);
    assert.equal(now.practice.solved, 0);

    await page.keyboard.press('Escape');
    await page.keyboard.press('h');
    assert.equal(await page.textContent('#practice-hint-text'), 'Hint: move the knight on d5.');
    await click_move(page, 'd5e7');
    now = await wait_for_state(page, (s) => s.practice.solved === 1, {
        what: 'the exercise solved',
    });
    assert.match(now.practice.answer, /^30\.Ne7\+ is the engine's move\. Solved!$/);
    assert.deepEqual(now.uci_moves, ['d5e7']);
    assert.equal(await page.textContent('#practice-progress-text'), '1 of 1 solved');
    assert.match(
        await page.textContent('#practice-solution-text'),
        /misses a fork: 30\.Ne7\+ forks the king and the rook on c8/,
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
        assert.ok(wide <= width, `the exercise is ${wide} px wide on a ${width} px screen`);
        await page.screenshot({ path: join(results, `practice-${width}.png`), fullPage: true });
    }

    // Back to the review, at the move of the exercise, the game whole.
    await page.keyboard.press('Escape');
    now = await state(page);
    assert.equal(now.practice.active, false);
    assert.deepEqual(now.uci_moves, ['g1f1', 'g8f8']);
    assert.equal(now.ply, 1);
    assert.deepEqual(problems, []);
    await page.close();
});

// 3...Nf6 walks into mate; 3...g6, 3...Qe7 and 3...Qf6 all hold, whichever the engine prefers.
const scholar = '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0';

test("a good move other than the engine's is searched and accepted; the solution shows its sentence", async () => {
    const { page, problems } = await open_page(session);
    await reviewed(page, scholar, 'b');
    await page.click('#practise');
    let now = await state(page);
    assert.deepEqual(
        now.practice.exercises.map((exercise) => exercise.ply),
        [5],
    );
    const best = now.practice.exercises[0].best;
    const other = ['g7g6', 'd8e7', 'd8f6'].find((move) => move !== best);
    await click_move(page, other);
    now = await wait_for_state(
        page,
        (s) => !s.practice.checking && /Solved|try again/.test(s.practice.answer),
        { timeout: 60000, what: 'the answer judged' },
    );
    assert.match(
        now.practice.answer,
        /keeps the position's chances\. Solved!$/,
        `${other} against ${best}`,
    );
    assert.equal(now.practice.solved, 1);

    // Back to the review and again: still solved, the sentence shown, the engine's move by key.
    await page.click('#practice-back');
    await page.click('#practise');
    assert.equal(await page.textContent('#practice-progress-text'), '1 of 1 solved');
    assert.match(
        await page.textContent('#practice-solution-text'),
        /^3\.\.\.Nf6\?\? walks into mate in one \(4\.Qxf7#\)\. Better was 3\.\.\./,
    );
    await page.keyboard.press('s');
    now = await state(page);
    assert.deepEqual(now.uci_moves.slice(5), [best]);
    assert.deepEqual(problems, []);
    await page.close();
});

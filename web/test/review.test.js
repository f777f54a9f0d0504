import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Game } from '../src/rules.js';
import { open_page, results, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

// Black's third move walks into a mate in one.
const scholar = '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0';

async function load_pgn(page, pgn, strength) {
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: strength });
    await page.click('#tab-analyse');
    await page.fill('#pgn', pgn);
    await page.click('#load-pgn');
}

test('a review marks the mate walked into as ??, graphs every position, counts it and exports it as annotated PGN', async () => {
    const { page, problems } = await open_page(session);
    await load_pgn(page, scholar, '1 M positions a move');
    await page.click('#review-from-analysis');
    const done = await wait_for_state(page, (s) => s.review.complete, {
        timeout: 60000,
        what: 'the review',
    });
    assert.equal(done.mode, 'review');
    assert.equal(done.review.scores.length, 8);
    const marks = done.review.verdicts.map((verdict) => verdict.mark);
    assert.equal(marks[5], '??', `3... Nf6 is the blunder: ${marks}`);
    assert.equal(marks[6], '', 'the mate itself is no mistake');
    assert.deepEqual(done.review.scores[6], { mate: 1 }, 'White mates in one after 3... Nf6');

    // The move list carries the mark; the graph has a point per position, the blunder's marked.
    assert.equal(await page.textContent('#moves [data-ply="6"]'), 'Nf6??');
    assert.equal(await page.locator('#review-graph circle.point').count(), 8);
    assert.equal(await page.getAttribute('#review-graph circle[data-ply="6"]', 'data-mark'), '??');
    assert.equal(
        await page.textContent('#review-summary tr[data-colour="b"] td[data-field="blunders"]'),
        '1',
    );

    // Selecting the blunder shows the position after it, why it was one, and the better move as
    // an arrow.
    await page.click('#moves [data-ply="6"]');
    let current = await state(page);
    assert.equal(current.ply, 6);
    const why =
        /^3\.\.\.Nf6\?\? walks into mate in one \(4\.Qxf7#\)\. Better was 3\.\.\.\S+( \S+){0,3}\./;
    assert.match(
        await page.textContent('#review-move'),
        new RegExp(why.source + / Evaluation #1\.$/.source),
    );
    assert.match(current.review.explanations[5], why);
    await page.waitForSelector('#board svg.cg-shapes line', { state: 'attached', timeout: 5000 }); // the better move's arrow
    await page.screenshot({ path: join(results, 'review.png') });
    // A click on the graph goes to that point of the game.
    const graph = await page.locator('#review-graph').boundingBox();
    await page.mouse.click(graph.x + 2, graph.y + graph.height / 2);
    current = await state(page);
    assert.equal(current.ply, 0);

    const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.click('#review-download'),
    ]);
    const pgn = readFileSync(await download.path(), 'utf8');
    assert.match(
        pgn,
        /^\[Event "\?"\]\n(.*\n)*\[White "A"\]\n\[Black "B"\]\n\[Annotator "Quill"\]\n\[ECO "C23"\]\n\[Opening "Bishop's Opening"\]\n\[WhiteAccuracy "\d+\.\d"\]\n\[BlackAccuracy "\d+\.\d"\]\n\[Result "1-0"\]\n\n1\. e4 /,
    );
    assert.match(
        pgn.replace(/\s+/g, ' '),
        /3\. Qh5 \{ \[%eval -?\d+\.\d\d\] \} 3\.\.\. Nf6\?\? \{ \[%eval #1\] 3\.\.\.Nf6\?\? walks into mate in one \(4\.Qxf7#\)\. Better was [^}]+\} 4\. Qxf7# 1-0/,
    );
    assert.equal(
        (pgn.match(/\[%eval /g) || []).length,
        6,
        'an evaluation after every move but the mate',
    );
    assert.deepEqual(
        Game.from_pgn(pgn).game.moves.map((move) => move.san),
        ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5', 'Nf6', 'Qxf7#'],
    );
    assert.deepEqual(problems, []);
    await page.close();
});

test('Cancel stops a review at once and leaves the game on the analysis board, the engine free', async () => {
    const { page, problems } = await open_page(session);
    await load_pgn(
        page,
        '1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 Nbd7 7. Rc1 c6 8. Bd3 dxc4 9. Bxc4 Nd5 *',
        '8 M positions a move',
    );
    await page.click('#review-from-analysis');
    await wait_for_state(page, (s) => s.review.done >= 1, { what: 'the first position scored' });
    assert.ok(await page.isVisible('#review-progress'));
    assert.match(await page.textContent('#review-progress-text'), /^\d+ of 19 positions$/);
    await page.click('#review-cancel');
    let current = await wait_for_state(page, (s) => s.mode === 'analyse' && !s.review.running, {
        what: 'the review cancelled',
    });
    assert.equal(current.moves.length, 18);
    assert.match(await page.textContent('#status'), /Review cancelled/);
    // The engine answers the next request: an analysis of the game's last position.
    await page.click('#analyse');
    current = await wait_for_state(page, (s) => s.analysis.running && s.analysis.lines.length > 0, {
        what: 'analysis after the cancel',
    });
    assert.ok(current.engine.sent.at(-1) === 'go infinite');
    await page.click('#analyse');
    await wait_for_state(page, (s) => !s.analysis.running, { what: 'bestmove' });
    assert.deepEqual(problems, []);
    await page.close();
});

// The Blackburne-Shilling trap: 7.Be2 walks into Nf3#; 7.Qe2 was the one way out of the mate.
const trap = '1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1';

test('the Review tab reviews a game from a #pgn= link with its own button, and says why 7.Be2 lost', async () => {
    const { page, problems } = await open_page(session);
    // With no game the tab says how to get one.
    await page.click('#tab-review');
    assert.ok(await page.isVisible('#review-empty'));
    assert.ok(!(await page.isVisible('#review-this')));

    await page.goto(`${session.address}#pgn=${encodeURIComponent(trap)}`);
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    await page.click('#tab-review');
    assert.ok(!(await page.isVisible('#review-empty')));
    assert.equal(
        await page.locator('#moves .san').count(),
        14,
        'the panel shows the game it will review',
    );
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.click('#review-this');
    let current = await wait_for_state(page, (s) => s.review.complete, {
        timeout: 60000,
        what: 'the review',
    });
    assert.ok(!(await page.isVisible('#review-this')), 'a game reviewed is not offered again');
    const marks = current.review.verdicts.map((verdict) => verdict.mark);
    assert.match(marks[12], /^\?\??$/, `7.Be2 is marked: ${marks}`);
    assert.match(
        current.review.explanations[12],
        /^7\.Be2\?\?? walks into mate in one \(7\.\.\.Nf3#\)\. Better was 7\.Qe2( \S+){0,3}\.$/,
    );
    for (const [i, mark] of marks.entries())
        assert.equal(
            current.review.explanations[i] !== '',
            mark !== '',
            `move ${i + 1}: a sentence for each marked move, none for the others`,
        );

    // The better line stepped through on the board; the game stays as it was.
    await page.click('#moves [data-ply="13"]');
    assert.match(await page.textContent('#review-move'), /^7\.Be2\?\?? walks into mate in one/);
    await page.screenshot({ path: join(results, 'review-explained.png') });
    const better = page.locator('#review-move .line').last().locator('button');
    await better.nth(1).click();
    current = await state(page);
    const reply = await better.nth(1).textContent();
    const line = Game.from_pgn(`${trap.split(' 7.')[0]} 7. Qe2 ${reply} *`).game;
    assert.equal(line.moves.length, 14, reply);
    assert.equal(current.board_fen, line.fen().split(' ')[0]);
    assert.equal(current.ply, 13);
    assert.equal(current.moves.length, 14);
    // Back to the game with the arrow keys.
    await page.keyboard.press('ArrowRight');
    current = await state(page);
    assert.equal(current.board_fen, current.fen.split(' ')[0]);
    assert.deepEqual(problems, []);
    await page.close();
});

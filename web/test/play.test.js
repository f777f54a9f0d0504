import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { level_band } from '../src/level-band.js';
import { Game } from '../src/rules.js';

import {
    click_move,
    open_page,
    replay,
    results,
    start_browser,
    state,
    wait_for_state,
} from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

// A generator of the same "random" moves on every run, so a failing game can be replayed.
function random_source(seed) {
    let x = seed >>> 0;
    return (n) => {
        x ^= x << 13;
        x >>>= 0;
        x ^= x >>> 17;
        x ^= x << 5;
        x >>>= 0;
        return x % n;
    };
}

async function new_game(page, { side, minutes, increment }) {
    await page.selectOption('#side', side);
    await page.check('#timed');
    await page.fill('#minutes', String(minutes));
    await page.fill('#increment', String(increment));
    await page.click('#new-game');
    await wait_for_state(page, (s) => s.play.running && (s.moves.length === 0 || side === 'b'), {
        what: 'the new game',
    });
}

// Every legal move of a position as the board takes it: castling as the king's two squares.
function legal_moves(fen) {
    const game = Game.from_fen(fen).game;
    const position = game.position;
    const moves = [];
    for (const [from, squares] of position.allDests())
        for (const to of squares) {
            const uci = game.uci_of(position, { from, to });
            const promotes =
                position.board.get(from).role === 'pawn' && (uci[3] === '1' || uci[3] === '8');
            if (promotes) moves.push(...['q', 'r', 'b', 'n'].map((piece) => uci + piece));
            else moves.push(uci);
        }
    return moves;
}

test('a whole game at 15 s + 0.1 s: the test plays random legal moves through the board and the engine answers with legal moves on time', async () => {
    const { page, problems } = await open_page(session);
    await new_game(page, { side: 'w', minutes: 0.25, increment: 0.1 });
    const random = random_source(19);
    let current = await state(page);
    for (let ply = 0; ply < 600 && current.play.running; ++ply) {
        current = await wait_for_state(
            page,
            (s) => !s.play.running || (s.turn === s.play.human && !s.play.thinking),
            { timeout: 60000, what: "the player's turn" },
        );
        if (!current.play.running) break;
        const moves = legal_moves(current.fen);
        const move = moves[random(moves.length)];
        const before_count = current.moves.length;
        await click_move(page, move);
        current = await wait_for_state(
            page,
            (s) => s.moves.length > before_count || !s.play.running,
            { what: `the move ${move} on the board` },
        );
        assert.equal(current.uci_moves[before_count], move);
    }
    current = await state(page);
    assert.equal(current.play.running, false, 'the game ended');
    await page.screenshot({ path: join(results, 'game.png') });
    assert.deepEqual(current.play.errors, [], 'no move of the engine was refused');

    // Every move replays under the rules, and the announced result is the rules' own.
    const replayed = replay(current.uci_moves);
    assert.equal(replayed.fen(), current.fen);
    const text = current.play.result_text;
    // The test's side may run out of time on a busy machine (its moves take a round trip
    // through the browser); the engine must not.
    assert.doesNotMatch(text, /^Black (lost on|ran out of) time/, 'the engine lost on time');
    if (/^White (lost on|ran out of) time/.test(text)) return page.close();
    assert.equal(
        replayed.result()?.text,
        text,
        'the result is the one the rules give the final position',
    );
    assert.match(await page.textContent('#status'), /(1-0|0-1|1\/2-1\/2)\)$/);
    assert.deepEqual(problems, []);
    await page.close();
});

test('a take-back while the engine thinks leaves the board as it was before the move', async () => {
    const { page, problems } = await open_page(session);
    // A long clock, so the engine is still thinking when the take-back comes.
    await new_game(page, { side: 'w', minutes: 30, increment: 0 });
    const before_move = await state(page);
    await click_move(page, 'e2e4');
    await wait_for_state(page, (s) => s.play.thinking, { what: 'the engine thinking' });
    await page.click('#take-back');
    let current = await wait_for_state(page, (s) => !s.play.thinking, {
        what: 'the search cancelled',
    });
    assert.equal(current.fen, before_move.fen);
    assert.deepEqual(current.moves, []);
    // The answer to the withdrawn move, if late, must not land on the board.
    await page.waitForTimeout(1500);
    current = await state(page);
    assert.equal(current.fen, before_move.fen);
    assert.equal(current.turn, 'w');
    assert.equal(current.play.running, true);
    // The game goes on: another move, and the engine answers it.
    await click_move(page, 'd2d4');
    current = await wait_for_state(page, (s) => s.moves.length === 2, {
        timeout: 120000,
        what: 'the answer to d4',
    });
    assert.equal(current.moves[0], 'd4');
    assert.deepEqual(current.play.errors, []);
    assert.equal(replay(current.uci_moves).fen(), current.fen);
    assert.deepEqual(problems, []);
    await page.close();
});

test('a level with a clock: the engine is told the chosen Elo and its clock, and the band is named', async (t) => {
    const { page, problems } = await open_page(session);
    const options = (await state(page)).engine.options;
    if (!options.includes('UCI_Elo') || !options.includes('UCI_LimitStrength')) {
        t.skip('the engine announces no UCI_LimitStrength and UCI_Elo options');
        return page.close();
    }
    // The weakest level the engine announces, read from the control it was given.
    await page.check('#strength-level');
    const weakest = await page.$eval('#elo', (range) => {
        range.value = range.min;
        range.dispatchEvent(new Event('input'));
        return Number(range.min);
    });
    assert.equal(await page.textContent('#elo-band'), level_band(weakest));
    await page.check('#timed');
    await page.fill('#minutes', '1');
    await page.fill('#increment', '1');
    await page.selectOption('#side', 'w');
    await page.click('#new-game');
    await wait_for_state(page, (s) => s.play.running, { what: 'the new game' });
    assert.equal(await page.isVisible('#clock-top'), true);
    await click_move(page, 'e2e4');
    const current = await wait_for_state(page, (s) => s.moves.length === 2, {
        timeout: 60000,
        what: 'the answer',
    });
    const sent = current.engine.sent;
    const limit = sent.indexOf('setoption name UCI_LimitStrength value true');
    const elo = sent.indexOf(`setoption name UCI_Elo value ${weakest}`);
    assert.ok(limit >= 0 && elo > limit, sent.join('\n'));
    const go = sent.findIndex((line) => line.startsWith('go '));
    assert.ok(elo < go);
    assert.match(sent[go], /^go wtime \d+ btime \d+ winc 1000 binc 1000$/);
    assert.deepEqual(current.play.errors, []);
    // Full strength again, and no clock: a fixed time a move.
    await page.check('#strength-full');
    await page.uncheck('#timed');
    await page.click('#new-game');
    await wait_for_state(page, (s) => s.play.running && s.moves.length === 0, {
        what: 'a game at full strength',
    });
    // The new game is on the board before the engine is ready for it; the clocks go once it is.
    await page.waitForSelector('#clock-top', { state: 'hidden', timeout: 10000 });
    assert.equal(
        (await state(page)).engine.sent.at(-2),
        'setoption name UCI_LimitStrength value false',
    );
    assert.deepEqual(problems, []);
    await page.close();
});

// A file of games on the Review tab: read with its broken game named, two games ticked and
// reviewed until Cancel (the one done kept), the rest reviewed game by game, kept across a reload
// that goes on with them, summed up for a player, exported, forgotten.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { open_page, results, start_browser, state, wait_for_state } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

const file = [
    '[Event "Fork"]\n[White "Me"]\n[Black "Other"]\n[Result "*"]\n[FEN "2r3k1/5ppp/8/3N4/8/8/5PPP/6K1 w - - 0 30"]\n[SetUp "1"]\n\n30. Kf1 Kf8 *',
    '[Event "Broken"]\n[White "X"]\n[Black "Y"]\n[Result "*"]\n\n1. e4 e5 2. Ke3 *',
    '[Event "Scholar"]\n[White "You"]\n[Black "Me"]\n[Result "1-0"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0',
    '[Event "Short"]\n[White "Me"]\n[Black "You"]\n[Result "*"]\n\n1. d4 d5 2. c4 *',
    '[Event "Trap"]\n[White "Me"]\n[Black "You"]\n[Result "0-1"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1',
].join('\n\n');

test('a file of games: the broken one named, reviews kept across a reload that goes on, the summary, the export', async () => {
    const { page, problems } = await open_page(session);
    await page.click('#tab-review');
    await page.selectOption('#review-strength', { label: '1 M positions a move' });
    await page.click('#file-review summary');
    await page.fill('#file-paste', file);
    await page.click('#file-paste-open');
    assert.equal(await page.textContent('#file-name'), 'pasted games: 4 games, 1 unreadable');
    assert.match(
        await page.textContent('#file-list tr.broken'),
        /X - Y: not read, move 2\. Ke3 is not legal there/,
    );
    await page.fill('#file-player', 'me');
    assert.equal(await page.locator('#file-list tr[data-index]').count(), 4);

    // Two games ticked are the run's; paused and cancelled while on the second, the first keeps
    // its review and the second stays unreviewed and ticked.
    const tick = (index) =>
        page.locator(`#file-list tr[data-index="${index}"] input[type="checkbox"]`);
    await tick(0).check();
    await tick(4).check();
    assert.equal(await page.textContent('#file-review-all'), 'Review the 2 selected');
    await page.click('#file-review-all');
    await wait_for_state(page, (s) => s.files.under_way.includes(4), {
        timeout: 90000,
        what: 'the second ticked game under way',
    });
    await page.click('#file-pause');
    assert.match(await page.textContent('#file-progress-text'), /^1 of 2 games, paused$/);
    await page.click('#file-cancel');
    let now = await wait_for_state(page, (s) => !s.files.running && !s.files.paused, {
        what: 'the run cancelled',
    });
    assert.deepEqual(now.files.reviewed, [0]);
    assert.equal(await page.locator('#file-list tr[data-reviewed]').count(), 1);
    assert.ok(await page.isHidden('#file-running'));
    assert.ok(await tick(4).isChecked());
    await tick(4).uncheck();
    assert.equal(await page.textContent('#file-review-all'), 'Review the games listed');

    // Nothing ticked: the games listed, from the first not reviewed.
    await page.click('#file-review-all');
    now = await wait_for_state(page, (s) => s.files.under_way.length > 0, {
        what: 'a run under way',
    });
    assert.deepEqual(now.files.under_way, [2]);
    await wait_for_state(page, (s) => s.files.reviewed.length >= 2, {
        timeout: 90000,
        what: 'two games reviewed',
    });
    assert.match(await page.textContent('#file-progress-text'), /^\d of 4 games/);
    await page.reload();
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    now = await wait_for_state(page, (s) => s.files.entries.length === 5, {
        what: 'the file back',
    });
    assert.ok(now.files.reviewed.length >= 2, `kept: ${now.files.reviewed}`);
    now = await wait_for_state(page, (s) => s.files.reviewed.length === 4 && !s.files.running, {
        timeout: 120000,
        what: 'the rest reviewed',
    });
    assert.deepEqual(now.files.reviewed, [0, 2, 3, 4]);

    await page.click('#tab-review');
    if (!(await page.locator('#file-review').getAttribute('open')))
        await page.click('#file-review summary');
    await page.fill('#file-player', 'Me');
    assert.match(
        await page.textContent('#file-summary'),
        /^Me: 4 games reviewed, accuracy \d+\.\d%/,
    );
    assert.match(await page.textContent('#file-summary'), /Tactics: .*fork 1/);
    assert.equal(
        await page.locator('#file-chart circle').count(),
        3,
        'a point for each game with an accuracy',
    );
    for (const [width, height] of [
        [1280, 900],
        [390, 844],
    ]) {
        await page.setViewportSize({ width, height });
        await page
            .waitForFunction((w) => document.documentElement.scrollWidth <= w, width, {
                timeout: 3000,
            })
            .catch(() => {});
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(
            wide <= width,
            `the file's list and summary are ${wide} px wide on a ${width} px screen`,
        );
        await page.screenshot({ path: join(results, `file-review-${width}.png`), fullPage: true });
    }
    await page.setViewportSize({ width: 1200, height: 820 });
    const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#file-csv')]);
    const rows = readFileSync(await csv.path(), 'utf8')
        .trim()
        .split('\n');
    assert.deepEqual(
        rows.map((row) => row.split(',').slice(0, 4).join(',')),
        ['game,white,black,result', '1,Me,Other,*', '3,You,Me,1-0', '4,Me,You,*', '5,Me,You,0-1'],
    );
    // The player's worst mistakes as exercises, from their own games, and back to one's review.
    await page.click('#file-practise');
    now = await state(page);
    assert.ok(
        now.practice.active && now.practice.exercises.length >= 2,
        JSON.stringify(now.practice),
    );
    assert.deepEqual(
        now.practice.exercises[0],
        { ply: 0, played: 'g1f1', best: 'd5e7' },
        'the fork missed, game 1',
    );
    await page.fill('#practice-move', 'Ne7+');
    await page.press('#practice-move', 'Enter');
    await wait_for_state(page, (s) => s.practice.solved === 1, { what: 'the first solved' });
    await page.click('#practice-next');
    now = await state(page);
    const second = now.practice.exercises[1];
    assert.equal(now.uci_moves.length, second.ply, 'the game of the second mistake, up to it');
    assert.equal(now.ply, second.ply);
    await page.click('#practice-back');
    now = await wait_for_state(page, (s) => s.review.complete && !s.practice.active, {
        what: 'the review of the second exercise',
    });
    assert.equal(now.ply, second.ply + 1);
    assert.equal(now.uci_moves[second.ply], second.played);

    // A moment of the summary opens its game's review at that move.
    await page.click('#file-worst li:first-child button');
    now = await wait_for_state(page, (s) => s.review.complete && s.mode === 'review', {
        what: 'the game of the worst moment',
    });
    assert.ok(now.review.verdicts[now.ply - 1].mark, `a marked move shown: ${now.ply}`);

    const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.click('#file-export'),
    ]);
    const exported = readFileSync(await download.path(), 'utf8');
    assert.deepEqual(
        [...exported.matchAll(/\[Event "(\w+)"\]/g)].map((match) => match[1]),
        ['Fork', 'Scholar', 'Short', 'Trap'],
    );
    assert.match(
        exported.replace(/\s+/g, ' '),
        /30\. Kf1\?\?? \{ \[%eval -?\d+\.\d\d\] 30\.Kf1\?\?? misses a fork/,
    );

    await page.click('#file-forget');
    await page.waitForFunction(() =>
        /are forgotten/.test(document.getElementById('status').textContent),
    );
    await page.reload();
    await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    await page.waitForTimeout(500);
    now = await wait_for_state(page, () => true);
    assert.equal(now.files.entries.length, 0, 'nothing of the file is left');
    assert.deepEqual(problems, []);
    await page.close();
});

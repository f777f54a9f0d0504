import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { open_page, start_browser, state, wait_for_state, web_root } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

test('the page loads cross-origin isolated and the engine answers "uciok"', async () => {
    const { page, problems } = await open_page(session);
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    const current = await state(page);
    assert.ok(current.engine.name.startsWith('Quill'), current.engine.name);
    assert.ok(current.engine.options.includes('Hash'));
    assert.equal(current.engine.sent[0], 'uci');
    await page.waitForFunction(() =>
        document.querySelector('#engine-name').textContent.startsWith('Quill'),
    );
    // A control whose option the engine does not announce is not shown.
    const options = current.engine.options;
    await page.click('#tab-analyse');
    assert.equal(await page.isVisible('#multipv-row'), options.includes('MultiPV'));
    await page.click('#tab-play');
    assert.equal(
        await page.isVisible('#level-row'),
        options.includes('UCI_Elo') && options.includes('UCI_LimitStrength'),
    );
    assert.equal(await page.isVisible('#variant-row'), options.includes('UCI_Chess960'));
    const cores = await page.evaluate(() => navigator.hardwareConcurrency);
    const threads = current.engine.option_details.Threads;
    assert.equal(await page.isVisible('#threads-row'), !!threads && threads.max > 1 && cores > 1);
    // The table size from the engine's own range, sent as chosen.
    const sizes = await page.$$eval('#hash option', (options) =>
        options.map((option) => Number(option.value)),
    );
    const hash = current.engine.option_details.Hash;
    assert.equal(sizes[0], hash.min);
    assert.equal(sizes.at(-1), hash.max);
    await page.selectOption('#hash', '16');
    await wait_for_state(
        page,
        (s) =>
            s.engine.sent.includes('setoption name Hash value 16') &&
            s.engine.sent.at(-1) === 'isready',
        { what: 'the new table size sent' },
    );
    assert.deepEqual(problems, []);
    await page.close();
});

test('the page as built for users carries no test hook', () => {
    const assets = join(web_root, 'dist', 'assets');
    const scripts = readdirSync(assets).filter((name) => name.endsWith('.js'));
    assert.ok(scripts.length > 0, 'the production build is there');
    for (const name of scripts)
        assert.doesNotMatch(readFileSync(join(assets, name), 'utf8'), /quill_page/, name);
});

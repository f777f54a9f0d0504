// Times the page's review of a whole file of games and how quickly the page answers clicks
// meanwhile: the built test page in Debian's Chromium, the file opened from the chooser, every
// game reviewed with the threads and search chosen, a panel folded and unfolded every few
// seconds, and the reviewed games exported. A measurement, not a test: run it with nothing else
// on the machine (`npm run build && vite build --mode test --outDir dist-test` first).
//
//   node measure/file-review.mjs FILE.pgn [--threads 2] [--strength "1 M positions a move"]
//       [--games N] [--export OUT.pgn] [--probe-every SECONDS]
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { open_page, start_browser, state } from '../test/browser.js';

const { values, positionals } = parseArgs({
    allowPositionals: true,
    options: {
        threads: { type: 'string', default: '2' },
        strength: { type: 'string' },
        games: { type: 'string' },
        export: { type: 'string' },
        'probe-every': { type: 'string', default: '10' },
    },
});
if (positionals.length !== 1) {
    console.error('usage: node measure/file-review.mjs FILE.pgn [options]');
    process.exit(2);
}

// Event Timing: for each click, from the input to the next frame painted after its handlers.
// Chromium reports only the interactions of 16 ms or more, so an unreported click took less.
function watch_interactions() {
    const slow = [];
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            if (entry.name === 'click') slow.push(entry.duration);
    }).observe({ type: 'event', durationThreshold: 16, buffered: true });
    window.measure_slow_clicks = slow;
}

const seconds = (ms) => (ms / 1000).toFixed(1);

// What the reviews kept in the page's database take, as the JSON of what is stored.
async function stored_size() {
    const db = await new Promise((done, fail) => {
        const request = indexedDB.open('quill-file-review');
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
    });
    const reviews = await new Promise((done, fail) => {
        const request = db.transaction('reviews').objectStore('reviews').getAll();
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
    });
    db.close();
    return {
        reviews: reviews.length,
        bytes: reviews.reduce((sum, review) => sum + JSON.stringify(review).length, 0),
        positions: reviews.reduce((sum, review) => sum + review.scored.length, 0),
    };
}

const session = await start_browser();
try {
    const { page, problems } = await open_page(session);
    await page.evaluate(watch_interactions);
    await page.selectOption('#threads', values.threads);
    await page.click('#tab-review');
    if (values.strength) await page.selectOption('#review-strength', { label: values.strength });
    await page.click('#file-review summary');
    await page.setInputFiles('#file-input', resolve(positionals[0]));
    await page.waitForFunction(() => window.quill_page.state().files.entries.length > 0);
    // By their places in the file: a broken game keeps its place but has no row to tick.
    const readable = (await state(page)).files.entries.flatMap((entry, index) =>
        'error' in entry ? [] : [index],
    );
    const wanted = Math.min(Number(values.games || readable.length), readable.length);
    console.log(`${await page.textContent('#file-name')}; reviewing ${wanted}`);
    if (wanted < readable.length)
        for (const index of readable.slice(0, wanted))
            await page.check(`#file-list tr[data-index="${index}"] input[type="checkbox"]`);

    const started = Date.now();
    await page.click('#file-review-all');
    // Only the clicks made while the games are reviewed count.
    await page.evaluate(() => (window.measure_slow_clicks.length = 0));
    let clicks = 0;
    let last_report = started;
    for (;;) {
        await page.waitForTimeout(Number(values['probe-every']) * 1000);
        const now = await state(page);
        if (now.files.reviewed.length >= wanted && !now.files.running) break;
        // The engine panel folded and unfolded: a click that leaves the run alone (another
        // tab would take the engine and pause it).
        await page.click('#engine-panel summary');
        await page.click('#engine-panel summary');
        clicks += 2;
        if (Date.now() - last_report > 60000) {
            last_report = Date.now();
            console.log(
                `${seconds(Date.now() - started)} s: ${now.files.reviewed.length} of ${wanted} ` +
                    `games; ${await page.textContent('#file-progress-text')}`,
            );
        }
    }
    const elapsed = Date.now() - started;
    const slow = await page.evaluate(() => window.measure_slow_clicks);
    const durations = [...slow].sort((a, b) => a - b);
    console.log(
        `reviewed ${wanted} games in ${seconds(elapsed)} s ` +
            `(${((wanted * 3600000) / elapsed).toFixed(1)} games an hour), ${values.threads} threads`,
    );
    console.log(
        `${clicks} clicks while reviewing: ${durations.length} took 16 ms or more` +
            (durations.length ? `, the slowest ${durations.at(-1).toFixed(0)} ms` : '') +
            `; ${durations.filter((duration) => duration > 100).length} over 100 ms`,
    );
    const kept = await page.evaluate(stored_size);
    console.log(
        `stored: ${kept.reviews} reviews, ${(kept.bytes / 1024).toFixed(0)} KB as JSON, ` +
            `${(kept.bytes / kept.reviews / 1024).toFixed(1)} KB a game, ` +
            `${(kept.bytes / kept.positions).toFixed(0)} bytes a position`,
    );
    if (values.export) {
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.click('#file-export'),
        ]);
        await download.saveAs(resolve(values.export));
        console.log(`exported to ${values.export}`);
    }
    if (problems.length) console.log(`page problems:\n${problems.join('\n')}`);
} finally {
    await session.close();
}

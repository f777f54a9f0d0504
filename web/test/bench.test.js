import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { start_browser, web_root } from './browser.js';

let session;
before(async () => (session = await start_browser()));
after(async () => session?.close());

// quill-bench built for WebAssembly, run in a worker of the page's origin (the test server
// serves the web build under /bench/): the same node count as the native build, and the speed.
test('quill-bench in Chromium counts the signature of the native build', async () => {
    const page = await session.browser.newPage();
    await page.goto(session.address);
    const output = await page.evaluate(
        (base) =>
            new Promise((done, failed) => {
                const source = `onmessage = (event) => {
                importScripts(event.data + 'quill-bench.js');
                createQuillModule({
                    // A worker made from a blob has no folder of its own to find the wasm in.
                    locateFile: (file) => event.data + file,
                    print: (line) => postMessage({ line }),
                    printErr: (line) => postMessage({ line }),
                    onExit: (status) => postMessage({ exit: status }),
                }).catch((reason) => {
                    if (reason.name !== 'ExitStatus') postMessage({ line: String(reason), exit: -1 });
                });
            };`;
                const worker = new Worker(
                    URL.createObjectURL(new Blob([source], { type: 'text/javascript' })),
                );
                const lines = [];
                worker.onmessage = (event) => {
                    if (event.data.line !== undefined) lines.push(event.data.line);
                    if (event.data.exit !== undefined) {
                        worker.terminate();
                        done({ lines, status: event.data.exit });
                    }
                };
                worker.onerror = (event) => failed(new Error(event.message));
                worker.postMessage(base);
            }),
        new URL('bench/', session.address).href,
    );
    assert.equal(output.status, 0);
    const field = (name) => {
        const line = output.lines.find((text) => text.startsWith(name));
        return line && line.split(':')[1].trim();
    };
    const expected = readFileSync(join(web_root, '..', 'bench', 'signature'), 'utf8').trim();
    assert.equal(field('Nodes searched'), expected);
    console.log(
        `# quill-bench in Chromium: ${field('Positions/second')} positions/s, ${field('Nodes/second')} nodes/s, ${field('Total time (ms)')} ms`,
    );
    await page.close();
});

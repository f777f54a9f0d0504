// node engine-host.mjs [--messages] BUILD/quill.js
// Runs the WebAssembly engine as a GUI runs the native one: our standard input goes to the
// engine and its output comes back on our standard output, byte for byte, and we end with its
// exit status. The engine runs in a worker thread executing the page's own worker script, fed
// through the same input ring as in a browser, so the protocol tests (QUILL_ENGINE_COMMAND)
// check the browser's engine, as pipe_host.exe lets them check the Windows one. The engine is
// told the machine's cores, or QUILL_WEB_CORES of them, as a page tells it the browser's: the
// threaded engine (quill-threads.js) offers that many threads. With --messages the commands are
// posted to the worker as a page that is not cross-origin isolated posts them, for the engine
// fed by messages (quill-async.js).
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';

import { Input_ring } from '../../web/src/input-ring.js';

const here = dirname(fileURLToPath(import.meta.url));
const worker_script = resolve(here, '../../web/public/engine-worker.js');

const args = process.argv.slice(2);
const messages = args[0] === '--messages';
if (messages) args.shift();
if (args.length !== 1) {
    process.stderr.write('usage: node engine-host.mjs [--messages] BUILD/quill.js\n');
    process.exit(2);
}
const module_path = resolve(args[0]);

// What a browser worker has and a Node worker thread lacks, no more.
const prelude = `
const { parentPort } = require('node:worker_threads');
globalThis.postMessage = (message) => parentPort.postMessage(message);
globalThis.importScripts = (path) => { globalThis.createQuillModule = require(path); };
parentPort.on('message', (data) => globalThis.onmessage?.({ data }));
`;
const worker = new Worker(prelude + readFileSync(worker_script, 'utf8'), { eval: true });

const ring = messages ? null : new Input_ring();
worker.postMessage({
    ...(ring ? { input: ring.buffer } : { messages: true }),
    module_url: module_path,
    wasm_binary: readFileSync(module_path.replace(/\.js$/, '.wasm')),
    cores: Number(process.env.QUILL_WEB_CORES) || availableParallelism(),
});

// Input waits here while the ring is full (a GUI's pipe would hold it the same way).
let queued = [];
let input_ended = false;
let pump_scheduled = false;
function pump() {
    pump_scheduled = false;
    while (queued.length > 0) {
        const chunk = queued[0];
        const taken = ring.write(chunk);
        if (taken < chunk.length) {
            queued[0] = chunk.subarray(taken);
            pump_scheduled = true;
            setTimeout(pump, 1);
            return;
        }
        queued.shift();
    }
    if (input_ended) ring.close();
}
process.stdin.on('data', (chunk) => {
    if (!ring) {
        worker.postMessage({ input: new Uint8Array(chunk) });
        return;
    }
    queued.push(chunk);
    if (!pump_scheduled) pump();
});
process.stdin.on('end', () => {
    if (!ring) {
        worker.postMessage({ close: true });
        return;
    }
    input_ended = true;
    if (!pump_scheduled) pump();
});

let finished = false;
function finish(status) {
    if (finished) return;
    finished = true;
    // Writes to a pipe are synchronous here: nothing is lost by leaving at once.
    process.exit(status);
}
// The reader has gone, as a GUI that closed the engine's output: so has the engine.
process.stdout.on('error', () => finish(1));
worker.on('message', (message) => {
    if (message.line !== undefined) process.stdout.write(message.line);
    if (message.error_line !== undefined) process.stderr.write(message.error_line);
    if (message.failure !== undefined) {
        process.stderr.write(`engine-host: the engine failed: ${message.failure}\n`);
        finish(70);
    }
    if (message.exit !== undefined) finish(message.exit);
});
worker.on('error', (reason) => {
    process.stderr.write(`engine-host: the engine thread failed: ${reason.stack || reason}\n`);
    finish(70);
});
worker.on('exit', (code) => finish(code));

// The engine's own thread. The first message names the engine's module, hands over the input
// ring (see src/input-ring.js) and says how many cores the host has (the threaded engine starts
// a worker for each of its helpers from here, and offers that many threads); the module's main()
// then runs and never returns to this thread's event loop until the engine ends: it reads its
// commands from the ring with Atomics, and every line it writes is posted at once, as the bytes
// it wrote, line feed included.
// A page that is not cross-origin isolated has no shared memory for a ring: its first message
// says { messages: true } instead, and the commands follow as messages, { input: Uint8Array }
// and at the end { close: true }, kept in a queue for the message-fed engine (quill-async.js),
// which lets this thread's event loop run while it waits and now and then while it searches
// (src/uci/standard_input_async_web.cpp reads the queue).
// Messages out: { line: Uint8Array }, { error_line: Uint8Array } (standard error),
// { exit: status }, { failure: text } when the module cannot start.
// A classic script, so that Node's test host can run this same file in a worker thread.
// @ts-check (by tsconfig.worker.json, with the worker's globals)

/**
 * @typedef {object} Module_settings  what the emscripten module reads at its start
 * @property {SharedArrayBuffer} [quillInput]
 * @property {Message_queue} [quillMessages]
 * @property {number} quillThreads
 * @property {string} mainScriptUrlOrBlob  what the threaded engine's helper workers load
 * @property {(file: string) => string} locateFile
 * @property {((module: { FS: { init: (input: null, output: (byte: number | null) => void,
 *     error: (byte: number | null) => void) => void } }) => void)[]} preRun
 * @property {(status: number) => void} onExit
 * @property {ArrayBuffer} [wasmBinary]
 */
/**
 * @typedef {object} Message_queue  the commands posted so far, not yet read
 * @property {Uint8Array[]} chunks
 * @property {number} offset  bytes of chunks[0] already read
 * @property {boolean} closed
 * @property {(() => void) | null} wake  set by the engine while it sleeps for a command
 */

onmessage = (event) => {
    onmessage = null;
    const queue = event.data.messages ? message_queue() : undefined;
    importScripts(event.data.module_url);
    start_module(module_settings(event.data, queue, page_writers()));
};

// The message-fed engine's commands: every later message is one, kept until the engine reads it.
/** @returns {Message_queue} */
function message_queue() {
    /** @type {Message_queue} */
    const queue = { chunks: [], offset: 0, closed: false, wake: null };
    onmessage = (event) => enqueue(queue, event.data);
    return queue;
}

// The engine may be asleep waiting for a command: anything new wakes it.
/** @param {Message_queue} queue @param {{ input?: unknown, close?: boolean }} message */
function enqueue(queue, { input, close }) {
    if (input instanceof Uint8Array && input.length > 0) queue.chunks.push(input);
    if (close) queue.closed = true;
    queue.wake?.();
}

/**
 * @typedef {object} Page_writers  what goes back to the page
 * @property {Line_writer} output
 * @property {Line_writer} error
 * @property {(status: number) => void} exit
 */
/** @returns {Page_writers} */
function page_writers() {
    const output = line_writer('line');
    const error = line_writer('error_line');
    const exit = (/** @type {number} */ status) => {
        output.flush();
        error.flush();
        postMessage({ exit: status });
    };
    return { output, error, exit };
}

/** @typedef {{ write: (byte: number | null | undefined) => void, flush: () => void }} Line_writer */
// Bytes come one at a time from the module's stream and leave as whole lines. Bytes, not text:
// the engine writes a few that are not UTF-8, and its hosts want them as they are.
/** @param {'line' | 'error_line'} kind @returns {Line_writer} */
function line_writer(kind) {
    /** @type {number[]} */
    let bytes = [];
    const flush = () => {
        if (bytes.length === 0) return;
        postMessage({ [kind]: new Uint8Array(bytes) });
        bytes = [];
    };
    /** @param {number | null | undefined} byte */
    const write = (byte) => {
        if (byte === null || byte === undefined) return;
        bytes.push(byte);
        if (byte === 10) flush();
    };
    return { write, flush };
}

/**
 * @typedef {object} Start  the first message
 * @property {SharedArrayBuffer} [input]  the input ring, when there is shared memory for one
 * @property {string} module_url
 * @property {ArrayBuffer} [wasm_binary]
 * @property {number} [cores]
 */
/** @param {Start} start @param {Message_queue | undefined} queue @param {Page_writers} writers */
function module_settings({ input, module_url, wasm_binary, cores }, queue, writers) {
    const folder = module_url.slice(0, module_url.lastIndexOf('/') + 1);
    /** @type {Module_settings} */
    const settings = {
        quillInput: input,
        quillMessages: queue,
        quillThreads: Math.max(1, Number(cores) || 1),
        mainScriptUrlOrBlob: module_url,
        // Beside the module, whether it was named by an address or (in Node) by a path: the
        // module's own guess is this script's folder, or in Node the current one.
        locateFile: (file) => folder + file,
        preRun: [(module) => module.FS.init(null, writers.output.write, writers.error.write)],
        onExit: writers.exit,
    };
    // Node's host reads the wasm file itself; a browser fetches it beside the module.
    if (wasm_binary) settings.wasmBinary = wasm_binary;
    return settings;
}

/** @param {Module_settings} settings */
function start_module(settings) {
    // The module's loader, a global of the script imported by the first message.
    const create = /** @type {(settings: Module_settings) => Promise<unknown>} */ (
        /** @type {any} */ (globalThis).createQuillModule
    );
    create(settings).catch((/** @type {any} */ reason) => {
        // exit() unwinds through here in a browser; anything else is a real failure.
        if (reason && reason.name === 'ExitStatus') return;
        postMessage({ failure: String(reason && reason.stack ? reason.stack : reason) });
    });
}

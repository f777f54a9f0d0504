// The engine's own thread. The first message names the engine's module and hands over the
// input ring (see src/input-ring.js); the module's main() then runs and never returns to this
// thread's event loop until the engine ends: it reads its commands from the ring with Atomics,
// and every line it writes is posted at once, as written but for its line feed.
// Messages out: { line: text }, { error_line: text } (standard error), { exit: status },
// { failure: text } when the module cannot start.
// A classic script, so that Node's test host can run this same file in a worker thread.

onmessage = (event) => {
    onmessage = null;
    const { input, module_url: module_url, wasm_binary: wasm_binary } = event.data;
    importScripts(module_url);

    const settings = {
        quillInput: input,
        // The module hands over each line without its line feed and nothing else changed:
        // trailing blanks ("uciok ") arrive as written.
        print: (line) => postMessage({ line }),
        printErr: (line) => postMessage({ error_line: line }),
        onExit: (status) => postMessage({ exit: status }),
    };
    // Node's host reads the wasm file itself; a browser fetches it beside the module.
    if (wasm_binary) settings.wasmBinary = wasm_binary;
    createQuillModule(settings).catch((reason) => {
        // exit() unwinds through here in a browser; anything else is a real failure.
        if (reason && reason.name === 'ExitStatus') return;
        postMessage({ failure: String(reason && reason.stack ? reason.stack : reason) });
    });
};

#include "uci/standard_input.h"

#include <cstdio>
#include <emscripten/emscripten.h>

// The engine of a page that is not cross-origin isolated has no shared memory to read its
// commands from: its host posts them to the worker as messages, which the worker keeps in a
// queue handed to the module as `quillMessages`:
//   { chunks: Uint8Array[], offset: bytes of chunks[0] already read, closed: true once the host
//     has closed the input, wake: a function to call after adding to it, or null }.
// A message reaches that queue only while the worker's event loop runs, so the engine, built
// with Asyncify, gives its thread back to the loop when it waits for a command, and when the
// search looks for one (a "stop" in the middle of a search). A module started without a queue
// (quill-bench-async) has no input: nothing is ever waiting, and a read meets the end of input.

// clang-format off
// 1 when a byte or the end of input is there to read, -1 when there is no queue; never gives the
// thread away.
EM_JS(int, web_messages_waiting, (), {
    const queue = Module["quillMessages"];
    if (!queue) return -1;
    return (queue.chunks.length > 0 || queue.closed) ? 1 : 0;
});

// The next byte; -1 at the end of input, -2 when nothing has come yet.
EM_JS(int, web_messages_take_byte, (), {
    const queue = Module["quillMessages"];
    if (!queue) return -1;
    if (queue.chunks.length === 0) return queue.closed ? -1 : -2;
    const chunk = queue.chunks[0];
    const byte = chunk[queue.offset++];
    if (queue.offset >= chunk.length) {
        queue.chunks.shift();
        queue.offset = 0;
    }
    return byte;
});

// main() returns through emscripten's exit() when it ran straight through; once it has slept,
// it returns into the callback that woke it, and the module would never end (the host waits for
// its exit status, the protocol tests for its end after the input's). Asyncify hands the return
// of a call that slept to these handlers (as for an asynchronous ccall), so they end it there.
// An error, exit()'s own unwinding among them, goes on as it would without them.
EM_JS(void, web_main_return_exits, (), {
    if (Asyncify.asyncPromiseHandlers) return;
    Asyncify.asyncPromiseHandlers = {
        resolve: (status) => exit(status),
        reject: (error) => { throw error; },
    };
});

// Sleeps until the host adds to the queue.
EM_ASYNC_JS(void, web_messages_wait, (), {
    const queue = Module["quillMessages"];
    if (queue.chunks.length > 0 || queue.closed) return;
    await new Promise((resolve) => { queue.wake = resolve; });
    queue.wake = null;
});

// Lets the messages posted so far in: one turn of the event loop. A zero timeout would do the
// same but is stretched to 4 ms once timeouts nest, as a search's looks would; a message on a
// channel of our own, or Node's setImmediate, comes back at once.
EM_ASYNC_JS(void, web_messages_let_in, (), {
    if (typeof setImmediate === "function") {
        await new Promise((resolve) => setImmediate(resolve));
        return;
    }
    let channel = Module["quillTurn"];
    if (!channel) {
        channel = Module["quillTurn"] = new MessageChannel();
        channel.port1.onmessage = () => Module["quillTurnDone"]();
    }
    await new Promise((resolve) => {
        Module["quillTurnDone"] = resolve;
        channel.port2.postMessage(0);
    });
});
// clang-format on

void set_up_standard_streams()
{
    // Each byte goes straight to the host's byte writer, which passes on every finished line at
    // once. Input never passes through stdin.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

Byte_read read_input_byte(char& c)
{
    for (;;) {
        const int byte = web_messages_take_byte();
        if (byte == -1) return Byte_read::end;
        if (byte >= 0) {
            c = static_cast<char>(byte);
            return Byte_read::byte;
        }
        web_main_return_exits();
        web_messages_wait();
    }
}

unsigned input_available()
{
    const int waiting = web_messages_waiting();
    if (waiting != 0) return waiting > 0 ? 1 : 0;
    web_main_return_exits();
    web_messages_let_in();
    return web_messages_waiting() > 0 ? 1 : 0;
}

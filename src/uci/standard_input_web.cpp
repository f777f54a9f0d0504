#include "uci/standard_input.h"

#include <cstdio>
#include <emscripten/emscripten.h>

// In a browser the engine runs in a Web Worker that never returns to its event loop while it
// thinks, so no message could reach it there. Its host (the page, or the Node host of the
// tests) writes the command bytes into a ring in a SharedArrayBuffer instead, handed to the
// module as `quillInput`, and both ends meet through Atomics alone:
//   header (Int32Array, 4 slots): [0] bytes written, [1] bytes read (both counting up and
//   wrapping as 32-bit integers), [2] 1 once the host has closed the input;
//   then the data bytes, a power of two of them, byte n at n modulo their count.
// The layout is shared with web/src/input-ring.js, the writing end. A module started without a
// ring (quill-bench) has no input: nothing is ever waiting, and a read meets the end of input.

// clang-format off
EM_JS(int, web_input_waiting, (), {
    const ring = Module["quillInput"];
    if (!ring) return 0;
    const header = new Int32Array(ring, 0, 4);
    return (Atomics.load(header, 0) !== Atomics.load(header, 1) || Atomics.load(header, 2) !== 0)
        ? 1 : 0;
});

EM_JS(int, web_input_read_byte, (), {
    const ring = Module["quillInput"];
    if (!ring) return -1;
    const header = new Int32Array(ring, 0, 4);
    const data = new Uint8Array(ring, 16);
    for (;;) {
        const written = Atomics.load(header, 0);
        const read = Atomics.load(header, 1);
        if (written !== read) {
            const byte = data[read & (data.length - 1)];
            Atomics.store(header, 1, (read + 1) | 0);
            // A host waiting for room in a full ring.
            Atomics.notify(header, 1);
            return byte;
        }
        if (Atomics.load(header, 2) !== 0) return -1;
        // A close that lands between the look above and this wait changes no count and wakes
        // nobody: the wait looks again now and then (a hang seen once in a few hundred runs).
        Atomics.wait(header, 0, written, 100);
    }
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
    const int byte = web_input_read_byte();
    if (byte < 0) return Byte_read::end;
    c = static_cast<char>(byte);
    return Byte_read::byte;
}

unsigned input_available() { return static_cast<unsigned>(web_input_waiting()); }

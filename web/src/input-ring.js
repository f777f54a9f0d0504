// @ts-check
// The writing end of the engine's input: command bytes go into a ring in a SharedArrayBuffer
// that the engine, blocked in its search, reads with Atomics (src/uci/standard_input_web.cpp
// holds the reading end and the same layout):
//   header, 4 x Int32: [0] bytes written, [1] bytes read (both counting up, wrapping as 32-bit
//   integers), [2] 1 once the input is closed; then the data, a power of two of bytes.

const header_bytes = 16;

export class Input_ring {
    /** @param {number} [capacity] */
    constructor(capacity = 1 << 16) {
        if (capacity & (capacity - 1)) throw new Error('the ring holds a power of two of bytes');
        this.buffer = new SharedArrayBuffer(header_bytes + capacity);
        this.header = new Int32Array(this.buffer, 0, 4);
        this.data = new Uint8Array(this.buffer, header_bytes);
    }

    // Bytes the engine has not read yet.
    pending() {
        return (Atomics.load(this.header, 0) - Atomics.load(this.header, 1)) | 0;
    }

    // Copies as many of the bytes as there is room for and wakes the engine; returns how many.
    /** @param {Uint8Array} bytes */
    write(bytes) {
        const room = this.data.length - this.pending();
        const count = Math.min(room, bytes.length);
        const start = Atomics.load(this.header, 0);
        for (let i = 0; i < count; ++i) this.data[(start + i) & (this.data.length - 1)] = bytes[i];
        if (count > 0) {
            Atomics.store(this.header, 0, (start + count) | 0);
            Atomics.notify(this.header, 0);
        }
        return count;
    }

    // The end of input, as when a GUI closes the engine's pipe.
    close() {
        Atomics.store(this.header, 2, 1);
        Atomics.notify(this.header, 0);
    }
}

#pragma once

// The platform layer under the line reader and the poll: one source per platform, chosen by the
// build, so nothing above it tests which system it runs on.

// Unbuffered standard streams, byte for byte the same on every platform (no line-end
// translation): nothing is read ahead where the poll could not see it.
void set_up_standard_streams();

enum class Byte_read { byte, end };

// One byte from standard input, waiting for it if need be; end at end of input or on an error.
Byte_read read_input_byte(char& c);

// Non-blocking: is at least one byte (or console event, or end of input) waiting on standard
// input? End of input and errors count as waiting, so the read that follows sees them.
unsigned input_available();

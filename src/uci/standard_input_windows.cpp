#include "uci/standard_input.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

void set_up_standard_streams()
{
    // Binary mode: the C library would otherwise write CR LF for every line feed and take a
    // Ctrl-Z in a pipe for the end of input.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
}

Byte_read read_input_byte(char& c)
{
    // Straight from the handle, so no layer keeps bytes that PeekNamedPipe or the console's
    // event count could no longer see. A console ends its input with a read of no bytes
    // (Ctrl-Z at the start of a line); a pipe whose writer has gone fails.
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) || got != 1)
        return Byte_read::end;
    return Byte_read::byte;
}

namespace {

struct Input_kind {
    HANDLE handle;
    bool pipe; // anything that is not a console
};

Input_kind first_look_at_input()
{
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) return { handle, true };
    // Window-size and mouse events would count as waiting input though no line follows them;
    // whatever was queued before the first search is stale.
    SetConsoleMode(handle, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(handle);
    return { handle, false };
}

} // namespace

unsigned input_available()
{
    static const Input_kind input = first_look_at_input();
    if (input.pipe) {
        DWORD waiting = 0;
        // A failed peek (a broken pipe, or a handle that is no pipe at all) counts as waiting
        // input, so the read that follows meets the end of input or the error.
        if (!PeekNamedPipe(input.handle, nullptr, 0, nullptr, &waiting, nullptr)) return 1;
        return waiting;
    }
    // Even a bare Enter is two events, its press and its release: a single event is no line
    // yet (often the release of the key that ended the last one).
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(input.handle, &events)) return 0;
    return events > 1 ? events : 0;
}

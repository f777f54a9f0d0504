#include "uci/standard_input.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

void set_up_standard_streams()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
}

Byte_read read_input_byte(char& c)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got == 1) return Byte_read::byte;
        if (got < 0 && errno == EINTR) continue;
        // Standard input may have been left non-blocking by whoever started us: wait for the
        // byte rather than take its absence for the end of input.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd request { STDIN_FILENO, POLLIN, 0 };
            ::poll(&request, 1, -1);
            continue;
        }
        return Byte_read::end;
    }
}

unsigned input_available()
{
    pollfd request { STDIN_FILENO, POLLIN, 0 };
    const int ready = ::poll(&request, 1, 0);
    if (ready < 0) return errno == EINTR ? 0 : 1;
    if (ready == 0) return 0;
    return (request.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 ? 1 : 0;
}

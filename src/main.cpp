#include <cstdio>

#include "uci/dispatch.h"

int main()
{
    // Unbuffered both ways: every line reaches the interface at once, and no input is read
    // ahead into a stream buffer where the search's input poll could not see it.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return command_loop();
}

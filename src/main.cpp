#include "uci/dispatch.h"
#include "uci/standard_input.h"

int main()
{
    // Unbuffered both ways: every line reaches the interface at once, and no input is read
    // ahead into a stream buffer where the search's input poll could not see it.
    set_up_standard_streams();
    return command_loop();
}

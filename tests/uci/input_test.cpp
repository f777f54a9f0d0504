/*
 * Exercises the input readers on a real standard input: Stdin_pipe stands in for it, a test writes
 * chosen bytes, and the readers are called as the engine would call them. read_input_line tells a
 * line, an overlong line and the end of input apart, while read_line answers only whether there is
 * a line. Whether the writer is still open matters throughout, because only a closed one lets the
 * readers see the end.
 */
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hash/hash.h"
#include "support/in_child.h"
#include "support/streams.h"
#include "uci/input.h"

namespace {

using test_support::Stdin_pipe;

TEST(ReadLine, SplitsLinesAndDropsTheLineEnd)
{
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        { "uci\nisready\n", { "uci", "isready" } },
        { "uci\r\nisready\r\n", { "uci", "isready" } },
        { "\n\r\n", { "", "" } },
        { "last line", { "last line" } },
        { "last line\r", { "last line" } },
        // Only a carriage return that ends the line is dropped.
        { "a\rb\n\r\rc\n", { "a\rb", "\r\rc" } },
        { "", {} },
        { std::string(max_line_length, 'x') + "\n" + std::string(max_line_length, 'y') + "\r\n",
            { std::string(max_line_length, 'x'), std::string(max_line_length, 'y') } },
    };
    for (const auto& c : cases) {
        Stdin_pipe in;
        in.write(c.input);
        // Without this the unterminated "last line" and the end of input checked below would never
        // arrive, and the read would wait for more bytes.
        in.close_writer();
        std::vector<char> buffer(line_buffer_size);
        for (const auto& expected : c.lines) {
            ASSERT_EQ(read_input_line(buffer.data()), Line_read::line) << c.input.substr(0, 20);
            EXPECT_EQ(std::string(buffer.data()), expected) << c.input.substr(0, 20);
        }
        // A final newline starts no further line: "uci\nisready\n" gives two lines, then the end.
        EXPECT_EQ(read_input_line(buffer.data()), Line_read::end_of_input);
        EXPECT_FALSE(read_line(buffer.data()));
        EXPECT_STREQ(buffer.data(), "");
    }
}

TEST(ReadLine, StopsAtTheFirstCharacterPastTheLimitWithinTheBuffer)
{
    // In the second text the carriage return at the limit might still end the line, so '!' has to
    // be read before the line counts as too long.
    for (const std::string& too_long :
        { std::string(max_line_length + 1, 'x'), std::string(max_line_length, 'x') + "\r!" }) {
        Stdin_pipe in;
        in.write(too_long + "rest\nnext\n");
        in.close_writer();
        // Exactly the buffer size the reader is promised, so the sanitizer sees any overrun.
        std::vector<char> buffer(line_buffer_size);
        EXPECT_EQ(read_input_line(buffer.data()), Line_read::too_long);
        EXPECT_EQ(std::strlen(buffer.data()), max_line_length);
        // Nothing past the first character too many has been read.
        ASSERT_TRUE(read_line(buffer.data()));
        EXPECT_STREQ(buffer.data(), "rest");
    }
}

TEST(ReadLine, WaitsForTheLineOnANonBlockingInput)
{
    Stdin_pipe in;
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    // No newline yet, so the reader meets an empty pipe, where a non-blocking read fails at once,
    // and must wait for "ady\n".
    in.write("isre");
    std::thread late_writer([&in] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        in.write("ady\n");
    });
    std::vector<char> buffer(line_buffer_size);
    const Line_read got = read_input_line(buffer.data());
    late_writer.join();
    EXPECT_EQ(got, Line_read::line);
    EXPECT_STREQ(buffer.data(), "isready");
}

TEST(InputAvailable, SeesWaitingBytesAndTheEndOfInput)
{
    Stdin_pipe in;
    EXPECT_EQ(input_available(), 0u);
    in.write("s");
    EXPECT_NE(input_available(), 0u);
    char c;
    ASSERT_EQ(::read(STDIN_FILENO, &c, 1), 1);
    EXPECT_EQ(input_available(), 0u);
    in.close_writer();
    // End of input counts as available, since a read would now return at once.
    EXPECT_NE(input_available(), 0u);
}

} // namespace

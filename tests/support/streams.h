#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

// The test program's own standard input and output, redirected for the length of a test, for
// the engine code that reads and prints there.
namespace test_support {

// Puts the read end of a fresh pipe on descriptor 0 until destroyed, with `text` already waiting.
// The writing end stays open, so the reader sees nothing more rather than the end of input
// (which stops a search), until close_writer(). The pipe is made large enough for every input
// here, and the writer never blocks: a write that does not fit fails the test instead of hanging
// it.
class Stdin_pipe {
public:
    explicit Stdin_pipe(std::string_view text = {})
    {
        int ends[2];
        if (::pipe(ends) != 0) std::abort();
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        writer_ = ends[1];
        write(text);
    }
    ~Stdin_pipe()
    {
        close_writer();
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    Stdin_pipe(const Stdin_pipe&) = delete;
    Stdin_pipe& operator=(const Stdin_pipe&) = delete;

    void write(std::string_view bytes)
    {
        if (bytes.empty()) return;
        ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_writer()
    {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    int saved_ = -1;
    int writer_ = -1;
};

// Runs `body` and returns what it wrote to standard output, byte for byte. The engine prints
// through the C streams, which are flushed on both sides of `body` so that nothing written
// before or after lands in the capture.
template <class Body> std::string printed(Body&& body)
{
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr) std::abort();
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(sink), STDOUT_FILENO);
    body();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    std::string text;
    std::rewind(sink);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, sink)) > 0;)
        text.append(chunk, got);
    std::fclose(sink);
    return text;
}

} // namespace test_support

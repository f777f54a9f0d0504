#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "support/engine_process.h"
#include "support/streams.h"

// Runs `body` in a forked copy of the test program with the given bytes on its standard input
// and its standard output on a pipe, for code that ends the process. Returns the exact bytes
// written and how the copy ended (exit status 0 when `body` returns); a copy that outlives the
// timeout is killed.
struct Child_result {
    std::string output;
    Exit_status status;
};

inline Child_result run_in_child(const std::function<void()>& body, std::string_view input = {},
    std::chrono::milliseconds timeout = engine_timeout)
{
    int from_child[2];
    if (::pipe(from_child) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        // The whole input is waiting before `body` starts, so code that polls sees it at once.
        test_support::Stdin_pipe in(input);
        in.close_writer();
        ::dup2(from_child[1], STDOUT_FILENO);
        ::close(from_child[0]);
        ::close(from_child[1]);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        body();
        std::_Exit(0);
    }
    ::close(from_child[1]);

    Child_result result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd request { from_child[0], POLLIN, 0 };
        if (::poll(&request, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[4096];
        const ssize_t got = ::read(from_child[0], chunk, sizeof chunk);
        if (got <= 0) break;
        result.output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(from_child[0]);

    int wait_status = 0;
    while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wait_status, 0);
            result.status = Exit_status {};
            return result;
        }
        ::usleep(2000);
    }
    if (WIFEXITED(wait_status)) {
        result.status = Exit_status::exited(WEXITSTATUS(wait_status));
    } else {
        result.status = { Exit_status::Kind::signalled, WTERMSIG(wait_status) };
    }
    return result;
}

/*
 * Runs an engine or tool as a child process, with its standard input and output on pipes, and
 * gives the waits for its output or exit a deadline. Everything read goes through read_some() into
 * output_, whether the caller is sending, looking for a line or waiting for the exit, so the child
 * is not left stuck on a full pipe. pid_ holds the child until it is reaped and is -1 afterwards;
 * status_ keeps how it ended. run_command() shows the usual order: start, send, close the input,
 * wait for the exit.
 */
#include "support/engine_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the engine
// inherits the test's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait for ever". Less than a whole
// millisecond left counts as 0.
int milliseconds_left(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Keeps our pipe ends off descriptors 0 to 2, which a test runner may have left closed.
int above_standard_descriptors(int fd)
{
    if (fd > STDERR_FILENO) return fd;
    // Duplicates to the lowest free descriptor from 3 up and keeps close-on-exec, which a plain
    // dup would drop. An end left at 0 or 1 could be overwritten by the child's own dup2 calls
    // before it was used.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void make_pipe(int ends[2])
{
    // With close-on-exec the engine inherits only the copies made onto its standard input and
    // output. If it also held the write end of its own input, it would never see that input end.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    ends[0] = above_standard_descriptors(ends[0]);
    ends[1] = above_standard_descriptors(ends[1]);
}

// Setting -1 makes a second call harmless: closing the same number twice could hit a descriptor
// opened in between.
void close_fd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

std::vector<std::string> engine_command()
{
    const char* text = std::getenv("QUILL_ENGINE_COMMAND");
    // The variable is split at white space with no quoting, so a path containing a space becomes
    // two words. A value of only spaces gives an empty command, which the constructor refuses.
    if (text == nullptr || *text == '\0') return { QUILL_BINARY };
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

Engine_process::Engine_process(const std::vector<std::string>& command)
{
    if (command.empty()) throw std::runtime_error("no engine command");

    // A write to an engine that has already ended must fail with EPIPE, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);

    int to_engine[2];
    int from_engine[2];
    make_pipe(to_engine);
    make_pipe(from_engine);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_engine[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_engine[1], STDOUT_FILENO);

    // The engine gets the default SIGPIPE and an empty signal mask, whatever the test set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so the SIG_IGN set above would otherwise reach
    // the engine.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t no_mask;
    sigemptyset(&no_mask);
    posix_spawnattr_setsigmask(&attributes, &no_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Returns an error number instead of setting errno, and looks the program up in PATH if its
    // name has no slash.
    const int failed = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(to_engine[0]);
    ::close(from_engine[1]);
    // The engine's ends are closed on this side by now. Holding on to its output's write end would
    // keep read_some() from ever seeing the end of output.
    input_fd_ = to_engine[1];
    output_fd_ = from_engine[0];
    // The destructor does not run when a constructor throws, so the descriptors are closed here.
    if (failed != 0) {
        pid_ = -1;
        close_fd(input_fd_);
        close_fd(output_fd_);
        throw std::runtime_error("cannot start " + command.front());
    }
    ::fcntl(input_fd_, F_SETFL, ::fcntl(input_fd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(output_fd_, F_SETFL, ::fcntl(output_fd_, F_GETFL) | O_NONBLOCK);
}

// Kills without waiting for the engine to act on the closed input. A test that wants the exit
// status must call wait_exit() first.
Engine_process::~Engine_process()
{
    close_input();
    kill();
    close_fd(output_fd_);
}

Engine_process::Read_step Engine_process::read_some(int wait_ms)
{
    if (output_ended_) return Read_step::end;
    pollfd request { output_fd_, POLLIN, 0 };
    // A timeout and an interrupted poll both count as nothing read; callers loop and check their
    // own deadline.
    if (::poll(&request, 1, wait_ms) <= 0) return Read_step::nothing;
    char chunk[4096];
    const ssize_t got = ::read(output_fd_, chunk, sizeof chunk);
    if (got > 0) {
        output_.append(chunk, static_cast<std::size_t>(got));
        return Read_step::data;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return Read_step::nothing;
    output_ended_ = true;
    return Read_step::end;
}

// Reads output while it writes. An engine blocked on a full output pipe stops reading its input,
// and both sides would then wait for each other. On false, part of the bytes may already have been
// sent.
bool Engine_process::send(std::string_view bytes, std::chrono::milliseconds timeout)
{
    if (input_fd_ < 0) return false;
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        pollfd requests[2] = { { input_fd_, POLLOUT, 0 }, { output_fd_, POLLIN, 0 } };
        // Once its output has ended, that pipe would report a hang-up at once on every poll and
        // turn the loop into a busy one.
        const nfds_t count = output_ended_ ? 1 : 2;
        const int ready = ::poll(requests, count, milliseconds_left(deadline));
        if (ready == 0) return false;
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 2 && requests[1].revents != 0) read_some(0);
        if (requests[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
        if (requests[0].revents & POLLOUT) {
            const ssize_t written = ::write(input_fd_, bytes.data(), bytes.size());
            if (written > 0)
                bytes.remove_prefix(static_cast<std::size_t>(written));
            else if (written < 0 && errno != EAGAIN && errno != EINTR)
                return false;
        }
    }
    return true;
}

bool Engine_process::send_line(std::string_view line, std::chrono::milliseconds timeout)
{
    std::string bytes(line);
    bytes += '\n';
    return send(bytes, timeout);
}

// Offers each complete line to `match` once, across calls: examined_ moves past lines that did not
// match too. With "a\nb\nc" read and b wanted, it stops at 4, and c waits for its newline.
std::optional<std::string> Engine_process::read_until(
    const Line_match& match, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (std::size_t end; (end = output_.find('\n', examined_)) != std::string::npos;) {
            std::string line = output_.substr(examined_, end - examined_);
            examined_ = end + 1;
            if (match(line)) return line;
        }
        // Checked after the lines, so those that came with the last chunk are still offered.
        if (output_ended_) return std::nullopt;
        if (Clock::now() >= deadline) {
            kill();
            // Replaces the SIGKILL status that kill() has just recorded, so a timeout is not
            // reported as the engine dying by a signal.
            status_ = Exit_status {};
            return std::nullopt;
        }
        read_some(milliseconds_left(deadline));
    }
}

std::optional<std::string> Engine_process::read_until_prefix(
    std::string_view prefix, std::chrono::milliseconds timeout)
{
    return read_until(
        [prefix](const std::string& line) { return line.starts_with(prefix); }, timeout);
}

void Engine_process::close_input() { close_fd(input_fd_); }

void Engine_process::reap(int wait_status)
{
    pid_ = -1;
    if (WIFEXITED(wait_status))
        status_ = Exit_status::exited(WEXITSTATUS(wait_status));
    else if (WIFSIGNALED(wait_status))
        status_ = { Exit_status::Kind::signalled, WTERMSIG(wait_status) };
}

// Drains the output first, since an engine blocked on a full pipe could not exit. It then asks for
// the status every 5 ms without blocking, which keeps the deadline in force.
Exit_status Engine_process::wait_exit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!output_ended_ && Clock::now() < deadline) read_some(milliseconds_left(deadline));
    while (running()) {
        int wait_status = 0;
        const pid_t done = ::waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            reap(wait_status);
            break;
        }
        // The process cannot be waited for, so it is forgotten and status_ stays as it was.
        if (done < 0 && errno != EINTR) {
            pid_ = -1;
            break;
        }
        if (Clock::now() >= deadline) {
            kill();
            status_ = Exit_status {};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

void Engine_process::kill()
{
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int wait_status = 0;
    // SIGKILL cannot be caught, so this wait has no deadline; it only starts again when a signal
    // interrupts it.
    while (::waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) { }
    reap(wait_status);
}

std::vector<std::string> tool_command(std::string_view tool, std::string_view arguments)
{
    std::vector<std::string> words { std::string(QUILL_BINARY_DIR) + "/" + std::string(tool) };
    std::istringstream stream { std::string(arguments) };
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

Transcript_result run_transcript(std::string_view input, std::chrono::milliseconds timeout)
{
    return run_command(engine_command(), input, timeout);
}

Transcript_result run_command(const std::vector<std::string>& command, std::string_view input,
    std::chrono::milliseconds timeout)
{
    Engine_process engine(command);
    // An engine that ends before reading all its input (after "quit") refuses the rest; how it
    // ended is what the transcript reports.
    engine.send(input, timeout);
    // An engine that reads until its input ends would otherwise run into the timeout.
    engine.close_input();
    // The timeout starts afresh here, so sending and waiting together may take up to twice as
    // long.
    const Exit_status status = engine.wait_exit(timeout);
    return { engine.output(), status };
}

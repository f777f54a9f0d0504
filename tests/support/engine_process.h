#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// How a child process ended, as the tests compare it.
struct Exit_status {
    enum class Kind { exited, signalled, timed_out };
    Kind kind = Kind::timed_out;
    int code = -1; // exit code, or the signal number

    static Exit_status exited(int exit_code) { return { Kind::exited, exit_code }; }
    friend bool operator==(const Exit_status&, const Exit_status&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Exit_status& status)
{
    switch (status.kind) {
    case Exit_status::Kind::exited:
        return out << "exit status " << status.code;
    case Exit_status::Kind::signalled:
        return out << "killed by signal " << status.code;
    case Exit_status::Kind::timed_out:
        return out << "timed out";
    }
    return out;
}

using Line_match = std::function<bool(const std::string& line)>;

inline constexpr std::chrono::milliseconds engine_timeout { 30000 };

// The command line that starts the engine: the words of the environment variable
// QUILL_ENGINE_COMMAND when it is set, such as "wine pipe_host.exe quill.exe" to drive the
// Windows build (words are separated by blanks and looked up on PATH), else the engine built
// beside the tests.
std::vector<std::string> engine_command();

// The real engine (or another program) as a child process, its standard input and output on
// pipes. Nothing here can
// hang: every wait has a deadline, and a child that misses one is killed.
class Engine_process {
public:
    explicit Engine_process(const std::vector<std::string>& command = engine_command());
    ~Engine_process();
    Engine_process(const Engine_process&) = delete;
    Engine_process& operator=(const Engine_process&) = delete;

    // Writes the bytes as they are (send_line adds the line feed). Output that arrives meanwhile
    // is collected, so a chatty engine never blocks the writer. False when the engine no longer
    // reads its input or the deadline passed.
    bool send(std::string_view bytes, std::chrono::milliseconds timeout = engine_timeout);
    bool send_line(std::string_view line, std::chrono::milliseconds timeout = engine_timeout);

    // Reads until a complete output line not examined before satisfies `match` and returns it
    // (without its line feed). Lines before it are passed over but stay in output(). Nothing
    // when the output ends first; on timeout the engine is killed and nothing is returned.
    std::optional<std::string> read_until(
        const Line_match& match, std::chrono::milliseconds timeout = engine_timeout);
    std::optional<std::string> read_until_prefix(
        std::string_view prefix, std::chrono::milliseconds timeout = engine_timeout);

    // End of input, as when the GUI closes the pipe.
    void close_input();

    // Reads the remaining output until the engine ends and returns how it ended; kills it when
    // it outlives the deadline.
    Exit_status wait_exit(std::chrono::milliseconds timeout = engine_timeout);

    void kill();
    bool running() const { return pid_ > 0; }

    // Every byte the engine has written so far.
    const std::string& output() const { return output_; }

private:
    enum class Read_step { data, end, nothing };
    Read_step read_some(int wait_ms);
    void reap(int wait_status);

    pid_t pid_ = -1;
    int input_fd_ = -1;
    int output_fd_ = -1;
    bool output_ended_ = false;
    std::string output_;
    std::size_t examined_ = 0; // output_ before this offset has been offered to a match
    Exit_status status_ {};
};

struct Transcript_result {
    std::string output;
    Exit_status status;
};

// Starts the command, writes the input bytes, closes its input and waits for it to end.
Transcript_result run_command(const std::vector<std::string>& command, std::string_view input = {},
    std::chrono::milliseconds timeout = engine_timeout);

// The same for the engine that engine_command() names.
Transcript_result run_transcript(
    std::string_view input, std::chrono::milliseconds timeout = engine_timeout);

// A tool built beside the tests (quill-eval, quill-perft) with its arguments split at blanks,
// as a shell would split them.
std::vector<std::string> tool_command(std::string_view tool, std::string_view arguments = {});

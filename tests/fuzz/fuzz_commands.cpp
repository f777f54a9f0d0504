// libFuzzer target: arbitrary bytes as UCI command lines, carried out in-process.
//
// Every input starts from "uci" and the start position, then each line goes to uci_dispatch as
// the command loop would hand it over (cut at a NUL, a carriage return before the line feed
// dropped, an overlong line ending the input). Lines that end the process by design are kept
// out: "quit" is dropped, and every "go" line is parsed for its limits but searched under a
// small node limit (keeping a small depth or mate limit it gives, and its searchmoves), all of an
// input's "go" lines together under a larger one, so each input finishes quickly.
// "setoption ... Hash value" is capped at 2 MB so the fuzzer does not spend its time allocating,
// and Threads at 3 so that its searches do not crowd its cores. A SyzygyPath line loads the small
// tables committed with the tests or none, never a folder the fuzzer made up.
// The board must satisfy its invariants after every "position" line and be the same after a search
// as before it.
//
// Replay the corpus (what CI does): scripts/fuzz-replay.sh
// Open-ended campaign, from the repository root, after scripts/fuzz-replay.sh has built it:
//   mkdir -p fuzz-work/commands
//   build-fuzz/tests/fuzz/quill_fuzz_commands -jobs=1 -max_total_time=1800 -max_len=8192 \
//       -dict=tests/fuzz/commands.dict -artifact_prefix=fuzz-work/ \
//       fuzz-work/commands tests/fuzz/corpus/commands
// New inputs go into fuzz-work/commands; crashes into fuzz-work/crash-*. Minimise a crash with
//   build-fuzz/tests/fuzz/quill_fuzz_commands -minimize_crash=1 -runs=10000 fuzz-work/crash-...
// and add the minimised file to tests/fuzz/corpus/commands/ with the fix.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/keys.h"
#include "board_invariants.h"
#include "uci/dispatch.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"

namespace {

constexpr std::uint16_t largest_table_megabytes = 2;
// More search threads than this would only share the fuzzer's cores.
constexpr int most_threads = 3;

void silence_output_and_quiet_input()
{
    const int null_device = ::open("/dev/null", O_WRONLY);
    if (null_device >= 0) {
        ::dup2(null_device, STDOUT_FILENO);
        ::close(null_device);
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The search polls standard input. An empty pipe whose write end stays open never has a
    // byte waiting, so the poll never reads and never sees "quit" or the end of input.
    int quiet[2];
    if (::pipe(quiet) == 0) {
        ::dup2(quiet[0], STDIN_FILENO);
        ::close(quiet[0]);
    }
}

// The go line is read by searching for its keywords anywhere in it, so a word of the move list
// that holds one ("xinfinite") would bring back a limit the rewrite below takes out.
bool holds_go_keyword(const std::string& word)
{
    static constexpr const char* keywords[] = { "searchmoves", "ponder", "wtime", "btime", "winc",
        "binc", "movestogo", "depth", "nodes", "mate", "movetime", "infinite" };
    for (const char* keyword : keywords)
        if (word.find(keyword) != std::string::npos) return true;
    return false;
}

// What all the "go" lines of one input may search together: an input of hundreds of them at
// 4,000 positions each ran for 20 s in this build on a loaded machine and read as a stalled
// search. Once it is spent, each further "go" searches a single position's worth.
constexpr unsigned positions_per_input = 100000;
unsigned positions_left_in_input = positions_per_input;

// The limits of a fuzzed "go" line, rewritten into a search that a node count bounds: the
// clock would make runs differ, "infinite" would wait for a "stop" that never comes, and a
// deep search of a malformed position can take far longer than the fuzzer should wait.
std::string bounded_go(const std::string& line)
{
    const Search_limits limits = parse_go(line);
    unsigned sum = 0;
    for (const unsigned char c : line) sum += c;
    const unsigned nodes = std::clamp(1 + sum % 4000, 1u, std::max(positions_left_in_input, 1u));
    positions_left_in_input -= std::min(nodes, positions_left_in_input);
    std::string bounded = "go nodes " + std::to_string(nodes);
    if (limits.depth != not_given) bounded += " depth " + std::to_string(limits.depth % 8);
    if (limits.mate > 0) bounded += " mate " + std::to_string(1 + limits.mate % 3);
    const std::vector<std::string> moves = parse_searchmoves(line);
    if (!moves.empty()) bounded += " searchmoves";
    for (const std::string& move : moves)
        if (!holds_go_keyword(move)) bounded += " " + move;
    return bounded;
}

std::string lowered(std::string line)
{
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return line;
}

bool mentions_threads(const std::string& line)
{
    return lowered(line).find("threads") != std::string::npos;
}

bool names_syzygy_path(const std::string& line)
{
    return lowered(line).find("syzygypath") != std::string::npos;
}

// The pool follows Threads as soon as a line sets it, so a line that may name Threads has every
// number above most_threads brought down to it before the option table reads it.
std::string bounded_threads(const std::string& line)
{
    if (!mentions_threads(line)) return line;
    std::string bounded;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end = i;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        if (end == i) {
            bounded += line[i++];
            continue;
        }
        const std::string digits = line.substr(i, end - i);
        const bool too_many = digits.size() > 4 || std::stoi(digits) > most_threads;
        bounded += too_many ? std::to_string(most_threads) : digits;
        i = end;
    }
    return bounded;
}

void dispatch_safely(const std::string& line)
{
    Board& bitboard = board_thread().bitboard;
    if (command_is(line, "quit")) return;
    if (command_is(line, "go")) {
        // A "uci" since the last "position" drew new keys; the search starts from the new key.
        compute_hash_key();
        const Board before = bitboard;
        uci_dispatch(bounded_go(line));
        fuzz_support::expect_same_board(before, "the search changed the board", false);
        return;
    }
    if (command_is(line, "setoption") && names_syzygy_path(line)) {
        const char* path = line.size() % 2 == 0 ? QUILL_FUZZ_TABLES : "<empty>";
        uci_dispatch(std::string("setoption name SyzygyPath value ") + path);
        return;
    }
    if (command_is(line, "setoption") && parse_hash_value(line) > largest_table_megabytes) {
        uci_dispatch("setoption name Hash value " + std::to_string(largest_table_megabytes));
        return;
    }
    if (command_is(line, "setoption")) {
        uci_dispatch(bounded_threads(line));
        return;
    }
    uci_dispatch(line);
    if (command_is(line, "position")) fuzz_support::check_board();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silence_output_and_quiet_input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    uci_dispatch("uci");
    uci_dispatch("position startpos");
    positions_left_in_input = positions_per_input;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        std::size_t length = end - start;
        if (end < size && length > 0 && text[end - 1] == '\r') --length;
        // The command loop ends the program on a line it cannot hold.
        if (length > max_line_length) break;
        std::string line(text + start, length);
        // The command loop hands the buffer over as a C string: it ends at the first NUL.
        line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
        dispatch_safely(line);
        start = end + 1;
    }
    return 0;
}

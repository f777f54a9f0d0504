#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"
#include "support/engine_process.h"

// What a search writes, read back: its lines, the report after each finished iteration and the
// move it names; and a search through the real engine that collects them.
namespace test_support {

inline std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    return lines;
}

inline std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// How many times `word` occurs in `text`, overlapping or not.
inline int count_of(std::string_view text, std::string_view word)
{
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1))
        ++count;
    return count;
}

// The report written after each finished iteration: "info  nps N depth D seldepth S score cp X
// nodes N pv m1 m2 ...", and with several lines wanted (MultiPV) one such report per line, with
// "multipv I" before "score".
inline bool is_iteration_report(std::string_view line) { return line.starts_with("info  nps "); }

struct Iteration {
    int depth = 0;
    int seldepth = 0;
    int multipv = 0; // 0 when the report does not number its line
    std::string score; // "cp 12" or "mate 1"
    u64 nodes = 0;
    std::vector<std::string> pv;
};

inline std::optional<Iteration> iteration_of(const std::string& line)
{
    if (!is_iteration_report(line)) return std::nullopt;
    std::istringstream words(line);
    Iteration it;
    for (std::string word; words >> word;) {
        if (word == "depth") words >> it.depth;
        if (word == "seldepth") words >> it.seldepth;
        if (word == "multipv") words >> it.multipv;
        if (word == "score") {
            std::string kind, value;
            words >> kind >> value;
            it.score = kind + " " + value;
        }
        if (word == "nodes") words >> it.nodes;
        if (word == "pv")
            for (std::string move; words >> move;) it.pv.push_back(move);
    }
    return it;
}

inline std::vector<Iteration> iterations(const std::vector<std::string>& lines)
{
    std::vector<Iteration> found;
    for (const std::string& line : lines)
        if (const auto it = iteration_of(line)) found.push_back(*it);
    return found;
}

inline std::vector<Iteration> iterations(std::string_view output)
{
    return iterations(split_lines(output));
}

// A score as one number that orders scores from the mover's view: every mate beyond every
// centipawn score, a faster mate above a slower one, being mated below everything.
inline long score_rank(const std::string& score)
{
    constexpr long mate_rank = 1'000'000;
    const std::vector<std::string> words = words_of(score);
    if (words.size() != 2) return 0;
    const long value = std::stol(words[1]);
    if (words[0] != "mate") return value;
    return value > 0 ? mate_rank - value : -mate_rank - value;
}

// The root move an "info" line names: the move of "info currmove" (four characters, a
// promotion without its piece), else the first move after "pv" (in the iteration reports and the
// root's running line); nothing when it names none.
inline std::optional<std::string> root_move_of(const std::string& line)
{
    const std::vector<std::string> words = words_of(line);
    if (words.empty() || words[0] != "info") return std::nullopt;
    if (words.size() >= 3 && words[1] == "currmove") return words[2];
    const auto pv = std::find(words.begin(), words.end(), "pv");
    if (pv == words.end() || pv + 1 == words.end()) return std::nullopt;
    return *(pv + 1);
}

// The report without its speed figure, the one part that differs from run to run.
inline std::string without_speed(const std::string& report)
{
    return report.substr(std::min(report.find(" depth "), report.size()));
}

// The move the last "bestmove" line names, or nothing when there is no such line; `output` is
// that line alone or all a search wrote.
inline std::string bestmove_of(std::string_view output)
{
    const std::vector<std::string> lines = split_lines(std::string(output) + "\n");
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::vector<std::string> words = words_of(*line);
        if (!words.empty() && words[0] == "bestmove") return words.size() >= 2 ? words[1] : "";
    }
    return "";
}

// What follows the first line that starts with `prefix` (everything when none does). The engine's
// next lines may come in the same read as that line, so the output's size once the line is
// read is no place to start from.
inline std::string_view after_line(std::string_view output, std::string_view prefix)
{
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        if (output.substr(start).starts_with(prefix))
            return output.substr(std::min(end + 1, output.size()));
        start = end + 1;
    }
    return output;
}

// Starts an engine and waits until it has identified itself.
inline bool start(Engine_process& engine)
{
    return engine.send_line("uci") && engine.read_until_prefix("uciok ").has_value();
}

// Sends the lines, then reads up to and including "bestmove"; returns every line the engine
// wrote meanwhile, or nothing when no "bestmove" came.
inline std::vector<std::string> search(
    Engine_process& engine, const std::vector<std::string>& commands)
{
    const std::size_t from = engine.output().size();
    for (const std::string& command : commands)
        if (!engine.send_line(command)) return {};
    if (!engine.read_until_prefix("bestmove ")) return {};
    return split_lines(std::string_view(engine.output()).substr(from));
}

// Waits until the engine has reported an iteration of at least `depth`, so that a long search
// is well under way and polls its input.
inline bool wait_for_depth(Engine_process& engine, int depth,
    std::chrono::milliseconds timeout = std::chrono::seconds(120))
{
    return engine
        .read_until(
            [depth](const std::string& line) {
                const auto report = iteration_of(line);
                return report && report->depth >= depth;
            },
            timeout)
        .has_value();
}

// Waits until the engine has written an iteration report that contains `text` (" depth 50 ",
// a pv move), so that a search is known to have got that far.
inline bool wait_for_report(Engine_process& engine, const std::string& text,
    std::chrono::milliseconds timeout = std::chrono::seconds(120))
{
    return engine
        .read_until(
            [&](const std::string& line) {
                return is_iteration_report(line) && line.find(text) != std::string::npos;
            },
            timeout)
        .has_value();
}

// A rich middlegame: deep iterations take long enough for the input poll to come round.
inline constexpr const char* middlegame_fen
    = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Starts an engine on an infinite search of the middlegame and returns once it has finished
// depth 5: the poll reads input only every 50001 White nodes, so lines sent from then on arrive
// well past the first poll, during the search.
inline bool start_deep_search(Engine_process& engine)
{
    return start(engine) && engine.send_line(std::string("position fen ") + middlegame_fen)
        && engine.send_line("go infinite") && wait_for_depth(engine, 5);
}

} // namespace test_support

#include "uci/options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <span>
#include <sstream>
#include <type_traits>
#include <variant>
#include <vector>

#include "hash/hash.h"
#include "search/strength.h"
#include "search/thread_limit.h"
#include "search/threads.h"
#include "tablebase/syzygy.h"
#include "tablebase/tablebases.h"
#include "uci/number.h"
#include "uci/own_book.h"

Engine_options engine_options;

namespace {

// The table size (Engine_options::hash_megabytes), which keeps its own reading of the whole line:
// it is older than this table, and also takes the lines that name no option of it.
struct Table_size { };
struct Button { };

// What an option sets, and so its type: a field of Engine_options (an int is a spin, a bool a
// check, a string a string), the table size (a spin), or nothing (a button).
using Target = std::variant<int Engine_options::*, bool Engine_options::*,
    std::string Engine_options::*, Table_size, Button>;

// What follows once a line has set the option, to any value, the one it had included. An option
// without one is read by its module when it acts.
using Action = void (*)();

struct Option {
    const char* name;
    Target target;
    Action on_set = nullptr;
    // The range of a spin.
    int min = 0;
    int max = 0;
    // Announced and set only where the build can probe tables.
    bool needs_tables = false;
};

void resize_table()
{
    hash_table.resize_hash(static_cast<std::uint16_t>(engine_options.hash_megabytes));
    hash_table.clear_hash();
}

// Setoption lines wait for the end of a search, so the pool never changes under one, nor the
// tables.
void resize_pool() { set_thread_count(engine_options.threads); }

void say(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

// The tables of SyzygyPath, each file checked as far as `check` says, in place of those held; what
// the load found and any problem are said in "info string" lines. An empty path releases them.
void load_tables(Table_check check)
{
    if (!syzygy_built_in()) return;
    const Tablebase_report report = load_tablebases(engine_options.syzygy_path, check);
    for (const std::string& problem : report.problems) say("Syzygy: " + problem);
    if (!engine_options.syzygy_path.empty()) say(report.found);
    std::fflush(stdout);
}

void load_tables() { load_tables(Table_check::layout); }

// Every byte of every file read for its checksum: the tables of the path loaded again, those
// that fail left out.
void verify_tables()
{
    if (engine_options.syzygy_path.empty()) {
        say("Syzygy: no SyzygyPath to verify");
        std::fflush(stdout);
        return;
    }
    load_tables(Table_check::checksums);
}

void follow_tables()
{
    if (!syzygy_built_in()) return;
    set_tablebase_settings({ engine_options.syzygy_probe_depth, engine_options.syzygy_50_move_rule,
        engine_options.syzygy_probe_limit });
}

// In the order the "uci" reply announces them. Built at its first use, once the program has
// started: a platform's thread limit may come from its settings (the browser's threaded engine).
std::span<const Option> option_table()
{
    static const Option options[] = {
        { "Hash", Table_size {}, resize_table, least_hash_megabytes, most_hash_megabytes },
        { "Threads", &Engine_options::threads, resize_pool, 1, max_threads() },
        { "MultiPV", &Engine_options::multipv, nullptr, 1, 256 },
        { "Clear Hash", Button {}, clear_table_for_new_game },
        { "Ponder", &Engine_options::ponder },
        { "Move Overhead", &Engine_options::move_overhead_ms, nullptr, 0, 5000 },
        { "Slow Mover", &Engine_options::slow_mover_percent, nullptr, 10, 1000 },
        { "UCI_LimitStrength", &Engine_options::limit_strength },
        { "UCI_Elo", &Engine_options::elo, nullptr, weakest_elo, strongest_elo },
        { "OwnBook", &Engine_options::own_book, forget_book },
        { "Book File", &Engine_options::book_file, forget_book },
        { "UCI_Chess960", &Engine_options::chess960 },
        { "SyzygyPath", &Engine_options::syzygy_path, load_tables, 0, 0, true },
        { "SyzygyProbeDepth", &Engine_options::syzygy_probe_depth, follow_tables, 1, 100, true },
        { "Syzygy50MoveRule", &Engine_options::syzygy_50_move_rule, follow_tables, 0, 0, true },
        { "SyzygyProbeLimit", &Engine_options::syzygy_probe_limit, follow_tables, 0, 7, true },
        { "SyzygyVerify", Button {}, verify_tables, 0, 0, true },
    };
    return options;
}

// A line that names no option is the table size's to read: Hash, the first row.
const Option& table_size_option() { return option_table()[0]; }

bool offered(const Option& option) { return !option.needs_tables || syzygy_built_in(); }

template <typename... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The type word and the default of the "option" line; a default-constructed Engine_options holds
// the defaults, so they are written once, as the fields' initialisers.
std::string type_and_default(const Target& target)
{
    static const Engine_options defaults;
    const Overloaded describe {
        [](int Engine_options::*field) {
            return "spin default " + std::to_string(defaults.*field);
        },
        [](bool Engine_options::*field) {
            return std::string("check default ") + (defaults.*field ? "true" : "false");
        },
        [](std::string Engine_options::*field) {
            const std::string& text = defaults.*field;
            return "string default " + (text.empty() ? "<empty>" : text);
        },
        [](Table_size) { return "spin default " + std::to_string(defaults.hash_megabytes); },
        [](Button) { return std::string("button"); },
    };
    return std::visit(describe, target);
}

std::string lower_case(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> words_of(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

using Word = std::vector<std::string>::const_iterator;

std::string joined(Word first, Word last)
{
    std::string text;
    for (Word word = first; word != last; ++word) {
        if (!text.empty()) text += ' ';
        text += *word;
    }
    return text;
}

// The name and value of a setoption line; false when it has no "name".
bool split_setoption(
    const std::string& line, std::string& name, std::string& value, bool& has_value)
{
    const std::vector<std::string> words = words_of(line);
    const auto name_word = std::find(words.begin(), words.end(), "name");
    if (name_word == words.end()) return false;
    const auto value_word = std::find(name_word + 1, words.end(), "value");
    name = joined(name_word + 1, value_word);
    has_value = value_word != words.end();
    if (has_value) value = joined(value_word + 1, words.end());
    return true;
}

const Option* find_option(const std::string& name)
{
    const std::string wanted = lower_case(name);
    for (const Option& option : option_table())
        if (offered(option) && lower_case(option.name) == wanted) return &option;
    return nullptr;
}

bool is_integer(const std::string& text)
{
    std::size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The atoi reading, saturated at the int range rather than undefined beyond it.
int text_to_int(const char* text)
{
    const long long value = read_integer(text);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Sets the option from the value of the line; false, with nothing set, for a value the option
// cannot take. A number is clamped into the range; a check is true or false in any case; a string
// is the value's words, or empty for none or "<empty>"; the table size is no size for 0; a button
// takes any value.
bool set_value(const Option& option, const std::string& line, bool has_value, std::string value)
{
    const Overloaded set {
        [&](int Engine_options::*field) {
            if (!has_value || !is_integer(value)) return false;
            const long long n = read_integer(value.c_str());
            engine_options.*field
                = static_cast<int>(std::clamp<long long>(n, option.min, option.max));
            return true;
        },
        [&](bool Engine_options::*field) {
            value = lower_case(value);
            if (!has_value || (value != "true" && value != "false")) return false;
            engine_options.*field = value == "true";
            return true;
        },
        [&](std::string Engine_options::*field) {
            engine_options.*field = !has_value || value == "<empty>" ? "" : value;
            return true;
        },
        [&](Table_size) {
            const std::uint16_t megabytes = parse_hash_value(line);
            if (megabytes == 0) return false;
            engine_options.hash_megabytes = std::clamp<int>(megabytes, option.min, option.max);
            return true;
        },
        [](Button) { return true; },
    };
    return std::visit(set, option.target);
}

} // namespace

std::uint16_t parse_hash_value(const std::string& line)
{
    const std::size_t found = line.find("Hash value");
    if (found == std::string::npos) return 0;
    const std::size_t number = found + std::char_traits<char>::length("Hash value") + 1;
    if (number >= line.size()) return 0;
    return static_cast<std::uint16_t>(text_to_int(line.c_str() + number));
}

void print_option_lines()
{
    for (const Option& option : option_table()) {
        if (!offered(option)) continue;
        std::string text = "option name ";
        text += option.name;
        text += " type " + type_and_default(option.target);
        if (std::holds_alternative<int Engine_options::*>(option.target)
            || std::holds_alternative<Table_size>(option.target))
            text += " min " + std::to_string(option.min) + " max " + std::to_string(option.max);
        text += '\n';
        std::fputs(text.c_str(), stdout);
    }
}

void set_option(const std::string& line)
{
    std::string name;
    std::string value;
    bool has_value = false;
    const Option* named
        = split_setoption(line, name, value, has_value) ? find_option(name) : nullptr;
    const Option& option = named != nullptr ? *named : table_size_option();
    if (set_value(option, line, has_value, value) && option.on_set != nullptr) option.on_set();
}

void clear_table_for_new_game()
{
    hash_table.hash_age = 0;
    hash_table.clear_hash();
}

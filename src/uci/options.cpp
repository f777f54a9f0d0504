#include "uci/options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <type_traits>
#include <variant>
#include <vector>

#include "hash/hash.h"
#include "search/strength.h"
#include "search/thread_limit.h"
#include "tablebase/syzygy.h"
#include "uci/number.h"

Engine_options engine_options;

namespace {

// The table size, which keeps its own reading of the whole line: it is older than this table, and
// also takes the lines that name no option of it.
struct Table_size { };
using Button_action = void (*)();

// What an option sets, and so its type: a field of Engine_options (an int is a spin, a bool a
// check, a string a string), a button's action, or the table size (a spin).
using Target = std::variant<int Engine_options::*, bool Engine_options::*,
    std::string Engine_options::*, Button_action, Table_size>;

struct Option {
    const char* name;
    Target target;
    // The range of a spin.
    int min = 0;
    int max = 0;
    // Announced and set only where the build can probe tables.
    bool needs_tables = false;
};

void press_clear_hash() { clear_table_for_new_game(); }

// In the order the "uci" reply announces them.
const Option options[] = {
    { "Hash", Table_size {}, least_hash_megabytes, most_hash_megabytes },
    { "Threads", &Engine_options::threads, 1, max_threads },
    { "MultiPV", &Engine_options::multipv, 1, 256 },
    { "Clear Hash", press_clear_hash },
    { "Ponder", &Engine_options::ponder },
    { "Move Overhead", &Engine_options::move_overhead_ms, 0, 5000 },
    { "Slow Mover", &Engine_options::slow_mover_percent, 10, 1000 },
    { "UCI_LimitStrength", &Engine_options::limit_strength },
    { "UCI_Elo", &Engine_options::elo, weakest_elo, strongest_elo },
    { "OwnBook", &Engine_options::own_book },
    { "Book File", &Engine_options::book_file },
    { "UCI_Chess960", &Engine_options::chess960 },
    { "SyzygyPath", &Engine_options::syzygy_path, 0, 0, true },
    { "SyzygyProbeDepth", &Engine_options::syzygy_probe_depth, 1, 100, true },
    { "Syzygy50MoveRule", &Engine_options::syzygy_50_move_rule, 0, 0, true },
    { "SyzygyProbeLimit", &Engine_options::syzygy_probe_limit, 0, 7, true },
};

bool offered(const Option& option) { return !option.needs_tables || syzygy_built_in(); }

// How many setoption lines have set each option, row by row.
std::uint32_t times_set_by_row[std::size(options)] = {};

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
        [](Button_action) { return std::string("button"); },
        [](Table_size) { return "spin default " + std::to_string(least_hash_megabytes); },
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
    for (const Option& option : options)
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

void set_table_size(const std::string& line)
{
    const std::uint16_t megabytes = parse_hash_value(line);
    if (megabytes == 0) return;
    hash_table.resize_hash(megabytes);
    hash_table.clear_hash();
}

// Sets the option from the value of the line; false, with nothing set, for a value the option
// cannot take. A number is clamped into the range; a check is true or false in any case; a string
// is the value's words, or empty for none or "<empty>"; a button takes any value.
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
        [](Button_action action) {
            action();
            return true;
        },
        [&](Table_size) {
            set_table_size(line);
            return true;
        },
    };
    return std::visit(set, option.target);
}

template <typename Field> std::uint32_t times_set_of(Field field)
{
    for (std::size_t row = 0; row < std::size(options); ++row) {
        const Field* target = std::get_if<Field>(&options[row].target);
        if (target != nullptr && *target == field) return times_set_by_row[row];
    }
    return 0;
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
    for (const Option& option : options) {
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
    const Option* option
        = split_setoption(line, name, value, has_value) ? find_option(name) : nullptr;
    if (option == nullptr) {
        set_table_size(line);
        return;
    }
    if (set_value(*option, line, has_value, value)) ++times_set_by_row[option - options];
}

std::uint32_t times_set(bool Engine_options::*field) { return times_set_of(field); }

std::uint32_t times_set(std::string Engine_options::*field) { return times_set_of(field); }

void clear_table_for_new_game()
{
    hash_table.hash_age = 0;
    hash_table.clear_hash();
}

#include "uci/options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <sstream>
#include <vector>

#include "hash/hash.h"
#include "search/strength.h"
#include "search/thread_limit.h"
#include "uci/number.h"
#include "uci/own_book.h"

Engine_options engine_options;

namespace {

enum class Option_type { spin, check, button, string };

struct Option {
    const char* name;
    Option_type type;
    const char* default_text;
    int min;
    int max;
    // Given the value text, already checked against the type and clamped into the range.
    void (*set)(const std::string& value);
};

int number_of(const std::string& value) { return static_cast<int>(read_integer(value.c_str())); }

void set_threads(const std::string& value) { engine_options.threads = number_of(value); }

void set_multipv(const std::string& value) { engine_options.multipv = number_of(value); }

void set_ponder(const std::string& value) { engine_options.ponder = value == "true"; }

void set_move_overhead(const std::string& value)
{
    engine_options.move_overhead_ms = number_of(value);
}

void set_slow_mover(const std::string& value)
{
    engine_options.slow_mover_percent = number_of(value);
}

void set_limit_strength(const std::string& value)
{
    engine_options.limit_strength = value == "true";
}

void set_elo(const std::string& value) { engine_options.elo = number_of(value); }

void set_own_book(const std::string& value)
{
    engine_options.own_book = value == "true";
    forget_book();
}

void set_book_file(const std::string& value)
{
    engine_options.book_file = value;
    forget_book();
}

void press_clear_hash(const std::string&) { clear_table_for_new_game(); }

// Hash has no setter here: its reading of the whole line is older than the table and kept as is.
// Not constexpr: the most threads is the platform build's.
const Option options[] = {
    { "Hash", Option_type::spin, "1", 1, 1024, nullptr },
    { "Threads", Option_type::spin, "1", 1, max_threads, set_threads },
    { "MultiPV", Option_type::spin, "1", 1, 256, set_multipv },
    { "Clear Hash", Option_type::button, "", 0, 0, press_clear_hash },
    { "Ponder", Option_type::check, "false", 0, 0, set_ponder },
    { "Move Overhead", Option_type::spin, "0", 0, 5000, set_move_overhead },
    { "Slow Mover", Option_type::spin, "100", 10, 1000, set_slow_mover },
    { "UCI_LimitStrength", Option_type::check, "false", 0, 0, set_limit_strength },
    { "UCI_Elo", Option_type::spin, "1600", weakest_elo, strongest_elo, set_elo },
    { "OwnBook", Option_type::check, "false", 0, 0, set_own_book },
    { "Book File", Option_type::string, "", 0, 0, set_book_file },
};

const char* type_name(Option_type type)
{
    switch (type) {
    case Option_type::spin:
        return "spin";
    case Option_type::check:
        return "check";
    case Option_type::button:
        return "button";
    case Option_type::string:
        return "string";
    }
    return "";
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
        if (lower_case(option.name) == wanted) return &option;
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

// The value in the form the setter takes, or false when the option cannot take it.
bool accepted_value(const Option& option, bool has_value, std::string& value)
{
    switch (option.type) {
    case Option_type::spin: {
        if (!has_value || !is_integer(value)) return false;
        const long long n
            = std::clamp<long long>(read_integer(value.c_str()), option.min, option.max);
        value = std::to_string(n);
        return true;
    }
    case Option_type::check:
        value = lower_case(value);
        return has_value && (value == "true" || value == "false");
    case Option_type::button:
        return true;
    case Option_type::string:
        if (!has_value || value == "<empty>") value.clear();
        return true;
    }
    return false;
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
        std::string text = "option name ";
        text += option.name;
        text += " type ";
        text += type_name(option.type);
        if (option.type != Option_type::button) {
            text += " default ";
            text += option.type == Option_type::string && *option.default_text == '\0'
                ? "<empty>"
                : option.default_text;
        }
        if (option.type == Option_type::spin)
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
    if (option == nullptr || option->set == nullptr) {
        set_table_size(line);
        return;
    }
    if (accepted_value(*option, has_value, value)) option->set(value);
}

void clear_table_for_new_game()
{
    hash_table.hash_age = 0;
    hash_table.clear_hash();
}

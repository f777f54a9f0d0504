/*
 * Parses a decimal integer without overflowing on the way: each digit is tested against the limit
 * before it is added.
 */
#include "uci/number.h"

#include <climits>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

long long read_integer(const char* text)
{
    while (is_space(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Accumulated negatively, since the negative range is the larger one.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const int digit = *text - '0';
        // At -922337203685477580 a digit 8 still fits and gives LLONG_MIN; a 9 clamps.
        if (value < (LLONG_MIN + digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

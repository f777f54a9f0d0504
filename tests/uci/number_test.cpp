/*
 * Checks read_integer row by row: blanks and one sign may come before the digits and reading stops
 * at the first other character, so "-0012 34" gives -12, while text with no digit where the number
 * should start gives 0.
 */
#include <gtest/gtest.h>

#include <climits>

#include "uci/number.h"

namespace {

// Read as atoi reads, but out-of-range numbers clamp instead of being undefined.
TEST(ReadInteger, AtoiReadingClampedToLongLong)
{
    const struct {
        const char* text;
        long long value;
    } cases[] = {
        { "42", 42 },
        { " \t\n+7x", 7 },
        { "-0012 34", -12 },
        { "", 0 },
        { "-", 0 },
        { "x5", 0 },
        { "- 5", 0 },
        { "9223372036854775807", LLONG_MAX },
        { "9223372036854775808", LLONG_MAX },
        { "-9223372036854775808", LLONG_MIN },
        { "-99999999999999999999999999", LLONG_MIN },
        { "123456789012345678901234567890", LLONG_MAX },
    };
    for (const auto& c : cases) EXPECT_EQ(read_integer(c.text), c.value) << '"' << c.text << '"';
}

} // namespace

#pragma once

// An integer read the way atoi reads one (leading white space, an optional sign, the digits up
// to the first other character, 0 when there are none), but clamped to the range of long long
// where atoi's overflow would be undefined. Callers narrow it as their command requires.
long long read_integer(const char* text);

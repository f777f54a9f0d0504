#include "search/thread_limit.h"

// The option's range as engines commonly give it; more threads than cores only share them.
int max_threads() { return 1024; }

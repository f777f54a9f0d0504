#include "search/thread_limit.h"

// Linux and Windows: the option's range as engines commonly give it; more threads than cores only
// share them.
int max_threads() { return 1024; }

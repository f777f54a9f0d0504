#include "search/thread_limit.h"

// The page's one-threaded engine, for a browser with one core (the threaded engine, for the
// others, takes thread_limit_threads_web.cpp): the option offers 1.
int max_threads() { return 1; }

#include "search/thread_limit.h"

// The browser build is one-threaded: emscripten's threads would need the page's workers and a
// build of their own for little gain in a tab, so the option offers 1 and nothing more.
extern const int max_threads = 1;

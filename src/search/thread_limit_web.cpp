#include "search/thread_limit.h"

// The browser build is one-threaded: emscripten's threads would need a build of their own and
// the page's workers to share memory, for little gain in a tab, so the option offers 1.
extern const int max_threads = 1;

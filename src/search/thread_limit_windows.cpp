#include "search/thread_limit.h"

// One thread: this build keeps the search state in plain globals, since its compiler's
// thread-local storage would cost a single thread half its speed (see CMakeLists.txt).
extern const int max_threads = 1;

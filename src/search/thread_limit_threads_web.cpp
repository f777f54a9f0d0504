#include "search/thread_limit.h"

#include <emscripten/emscripten.h>

// The page's threaded engine offers a thread for each core the browser reports
// (navigator.hardwareConcurrency, handed to the module by its worker as `quillThreads`): the
// module has started one worker for each of them but the first before main() (CMakeLists.txt),
// and helpers beyond those would never start.

// clang-format off
EM_JS(int, web_core_count, (), {
    const cores = Module["quillThreads"] | 0;
    return cores > 1 ? cores : 1;
});
// clang-format on

// Read from the module's settings, so not a constant: this file is linked ahead of the library
// (CMakeLists.txt), so that the limit is set before the table of options copies it.
extern const int max_threads = web_core_count();

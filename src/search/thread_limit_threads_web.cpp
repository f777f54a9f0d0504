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

int max_threads() { return web_core_count(); }

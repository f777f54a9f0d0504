#pragma once

// The most threads the platform's build can search with: 1 where it has no threads. A function,
// not a constant: the browser's threaded engine reads it from its module's settings.
int max_threads();

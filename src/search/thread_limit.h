#pragma once

// The most threads the platform's build can search with: 1 where it has no threads.
extern const int max_threads;

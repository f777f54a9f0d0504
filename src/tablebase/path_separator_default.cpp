#include "tablebase/path_separator.h"

// Linux's, and the browser's, whose file system is POSIX-like.
extern const char syzygy_path_separator = ':';

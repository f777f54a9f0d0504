/*
 * Defines ':' as the folder separator in the browser's build.
 */
#include "tablebase/path_separator.h"

extern const char syzygy_path_separator = ':';

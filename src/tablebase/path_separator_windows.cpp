#include "tablebase/path_separator.h"

// Windows paths hold drive letters with a colon.
extern const char syzygy_path_separator = ';';

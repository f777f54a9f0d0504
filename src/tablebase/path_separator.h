#pragma once

// What separates the folders of a SyzygyPath: ':' on Linux, ';' on Windows, as GUIs write it.
extern const char syzygy_path_separator;

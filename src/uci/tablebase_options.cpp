/*
 * Loads the Syzygy tables a path names, checking layout or checksums as the caller chose, and
 * reports to the GUI in "info string" lines.
 */
#include "uci/tablebase_options.h"

#include <cstdio>
#include <string>

#include "tablebase/syzygy.h"
#include "tablebase/tablebases.h"

namespace {

void say(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

void load_path(const std::string& path, Table_check check)
{
    if (!syzygy_built_in()) return;
    const Tablebase_report report = load_tablebases(path, check);
    for (const std::string& problem : report.problems) say("Syzygy: " + problem);
    // An empty path gets no summary, though problems are still printed.
    if (!path.empty()) say(report.found);
    std::fflush(stdout);
}

} // namespace

void load_tablebase_path(const std::string& path) { load_path(path, Table_check::layout); }

void verify_tablebase_path(const std::string& path)
{
    // Answered here because load_path prints no summary for an empty path.
    if (path.empty()) {
        say("Syzygy: no SyzygyPath to verify");
        std::fflush(stdout);
        return;
    }
    load_path(path, Table_check::checksums);
}

void follow_tablebase_settings(int probe_depth, bool fifty_move_rule, int probe_limit)
{
    if (!syzygy_built_in()) return;
    // Values are matched by position, so their order matters.
    set_tablebase_settings({ probe_depth, fifty_move_rule, probe_limit });
}

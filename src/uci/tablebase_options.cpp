#include "uci/tablebase_options.h"

#include <cstdio>
#include <string>

#include "tablebase/syzygy.h"
#include "tablebase/tablebases.h"

namespace {

void say(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

} // namespace

void load_tablebase_path(const std::string& path)
{
    if (!syzygy_built_in()) return;
    const Tablebase_report report = load_tablebases(path);
    for (const std::string& problem : report.problems) say("Syzygy: " + problem);
    if (!path.empty()) say(report.found);
    std::fflush(stdout);
}

void follow_tablebase_settings(int probe_depth, bool fifty_move_rule, int probe_limit)
{
    if (!syzygy_built_in()) return;
    set_tablebase_settings({ probe_depth, fifty_move_rule, probe_limit });
}

#include "uci/tablebase_options.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "tablebase/syzygy.h"
#include "tablebase/tablebases.h"
#include "uci/options.h"

namespace {

// How often the GUI had set SyzygyPath when the tables were last loaded.
std::uint32_t path_times_loaded = 0;

void say(const std::string& text) { std::printf("info string %s\n", text.c_str()); }

void load_path(const std::string& path)
{
    const Tablebase_report report = load_tablebases(path);
    for (const std::string& problem : report.problems) say("Syzygy: " + problem);
    if (!path.empty()) say(report.found);
    std::fflush(stdout);
}

} // namespace

void follow_tablebase_options()
{
    if (!syzygy_built_in()) return;
    set_tablebase_settings({ engine_options.syzygy_probe_depth, engine_options.syzygy_50_move_rule,
        engine_options.syzygy_probe_limit });
    const std::uint32_t times = times_set(&Engine_options::syzygy_path);
    if (times == path_times_loaded) return;
    path_times_loaded = times;
    load_path(engine_options.syzygy_path);
}

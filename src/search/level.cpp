#include "search/level.h"

#include <algorithm>
#include <cmath>

#include "search/control.h"

namespace {

// From here up a level is a search cut to a number of positions and a loose choice among its
// best lines; below it the search also stops at a depth and glances come in.
constexpr int glance_free_elo = 1350;
// The curves above glance_free_elo reach the engine's full strength here, a little above the
// top level offered.
constexpr int full_strength_elo = 1900;

// 0 at glance_free_elo, 1 at full strength.
double upper(int elo)
{
    return static_cast<double>(std::max(elo, glance_free_elo) - glance_free_elo)
        / (full_strength_elo - glance_free_elo);
}

// 0 at glance_free_elo and above, 1 at the weakest level.
double lower(int elo)
{
    return static_cast<double>(std::max(glance_free_elo - elo, 0))
        / (glance_free_elo - weakest_elo);
}

} // namespace

Level level_for_elo(int elo)
{
    elo = std::clamp(elo, weakest_elo, strongest_elo);
    const double up = upper(elo);
    const double down = lower(elo);
    Level level {};
    level.positions = static_cast<u64>(3000.0 * std::pow(2.0, 8.5 * up - 3.0 * down));
    level.depth = static_cast<std::uint8_t>(
        down > 0 ? 2 + static_cast<int>(std::lround(3.0 * (1.0 - down))) : max_search_depth);
    level.glance_chance = 0.3 * down;
    level.temperature = 60.0 * std::pow(0.1, up) + 90.0 * down;
    level.largest_loss = 200.0 * std::pow(0.1, up) + 200.0 * down;
    return level;
}

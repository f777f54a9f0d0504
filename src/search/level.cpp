#include "search/level.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "search/control.h"

namespace {

// A level is built from a setting on the curves' own scale; the games tell which rating each
// setting plays at, and the table below turns a label into the setting that plays at it.

// From this setting up a level is a search cut to a number of positions and a loose choice among
// its best lines; below it the search also stops at a depth and glances come in.
constexpr double glance_free_setting = 1350;
// The curves reach the engine's full strength here.
constexpr double full_strength_setting = 1900;
// Where the lower curves end: the most glances, the shallowest search.
constexpr double weakest_setting = 800;

// A setting and the rating it was measured at: 100 games at 10 s + 0.1 s a game, one thread each;
// the settings from 1350 up against Stockfish 15.1 at its own UCI_Elo, the lower ones against a
// setting measured before them.
struct Measured {
    double elo;
    double setting;
};

constexpr Measured calibration[] = {
    { 767, 1235 }, // 35 / 100 against setting 1291
    { 875, 1291 }, // 20.5 / 100 against setting 1350
    { 1110, 1350 }, // 20 / 100 against Stockfish 1350
    { 1336, 1502 }, // 48 / 100 against Stockfish 1350
    { 1465, 1575 }, // 34.5 / 100 against Stockfish 1575
    { 1530, 1762 }, // 40 / 100 against Stockfish 1600
    // 36 / 100 against Stockfish 1800. Setting 1800 scored the same there (36.5 / 100): at this
    // clock the top settings spend their time before their cut, so the curve is flat up here.
    { strongest_elo, full_strength_setting },
};

static_assert(calibration[0].elo <= weakest_elo);
static_assert(std::end(calibration)[-1].elo == strongest_elo);

// The setting that plays at `elo`, by straight lines between the measured points.
double setting_for_elo(double elo)
{
    const auto* above = std::find_if(std::begin(calibration), std::end(calibration),
        [elo](const Measured& point) { return point.elo >= elo; });
    // The clamp into the range and the asserts above keep `above` inside the table.
    if (above == std::begin(calibration)) return above->setting;
    const Measured& below = above[-1];
    const double along = (elo - below.elo) / (above->elo - below.elo);
    return below.setting + along * (above->setting - below.setting);
}

// 0 at glance_free_setting, 1 at full strength.
double upper(double setting)
{
    return (std::max(setting, glance_free_setting) - glance_free_setting)
        / (full_strength_setting - glance_free_setting);
}

// 0 at glance_free_setting and above, 1 at the weakest setting.
double lower(double setting)
{
    return std::max(glance_free_setting - setting, 0.0) / (glance_free_setting - weakest_setting);
}

} // namespace

Level level_for_elo(int elo)
{
    const double setting = setting_for_elo(std::clamp(elo, weakest_elo, strongest_elo));
    const double up = upper(setting);
    const double down = lower(setting);
    Level level {};
    level.positions = static_cast<u64>(3000.0 * std::pow(2.0, 8.5 * up - 3.0 * down));
    level.depth = static_cast<std::uint8_t>(
        down > 0 ? 2 + static_cast<int>(std::lround(3.0 * (1.0 - down))) : max_search_depth);
    level.glance_chance = 0.3 * down;
    level.temperature = 60.0 * std::pow(0.1, up) + 90.0 * down;
    level.largest_loss = 200.0 * std::pow(0.1, up) + 200.0 * down;
    return level;
}

#pragma once
// `curbside --check-levels [DIR]`: the loader's checks of the shipped data, run before a build
// instead of at start-up. DIR is an assets folder (the game's own when empty). Reads the levels
// against the segment templates, the cities against the levels, the catalogues against the price
// list, every template's component types, and the SDK's settings, remote defaults and analytics
// limits with the templates the settings name. Prints every problem on its own line to stdout,
// with its file and, where it has them, level and segment:
//   levels.json: level 3 segment 2: template segments/X has no exit anchor for Left nor a Straight one
// Returns the exit status: 0 when nothing was found, 1 on any problem, 2 when DIR is no folder.
#include <string>

namespace curbside {

int RunCheckLevels(const std::string& assetsDir);

}  // namespace curbside

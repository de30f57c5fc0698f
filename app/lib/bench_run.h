#pragma once
// `curbside --bench`: plays the game headless with the bot and reports what a frame and a level
// build cost on this machine, next to their targets. Speed is measured here and in bench/, never
// in the tests.
#include "app/lib/app_options.h"

#include <string>

namespace curbside {

// Prints the report to stdout; returns the process exit code. Without --data-dir the run uses a
// temporary folder, so measuring never advances the player's own saved game.
int RunBench(AppOptions options);

}  // namespace curbside

#pragma once
// `curbside --bench`: plays the game headless with the bot and reports what a frame and a level
// build cost on this machine, next to their targets. Speed is measured here and in bench/, never
// in the tests.
#include "app/lib/app_options.h"

#include <string>

namespace curbside {

// Prints the report to stdout; returns the process exit code. Without --data-dir the run uses a
// temporary folder, so measuring never advances the player's own saved game.
// With --bench-json FILE the figures are also written there as one JSON object.
int RunBench(AppOptions options);

// `curbside --bench-window`: the bot plays in a window (600 frames unless --frames) and the report
// says what the main thread spent a frame on: the step, the scene's and the screens' draw lists,
// submitting them, and the wait for the GPU.
int RunWindowBench(AppOptions options);

}  // namespace curbside

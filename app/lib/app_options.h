#pragma once
// Command-line options of build/curbside.
#include <cstdint>
#include <optional>
#include <string>

namespace curbside {

struct AppOptions {
  bool headless = false;
  int64_t frames = -1;  // stop after this many frames; -1 runs until quit
  uint64_t seed = 1;
  std::string dataDir;  // empty: the default data folder
  std::string trace;
  std::string screenshot;
  int level = 0;  // 0: the saved level
  bool autoplay = false;
  bool reckless = false;  // --autoplay reckless: the bot that never waits for hazards
  // Start in the game scene (build index 1) instead of the splash (0): the SDK object is made there
  // and the splash's finish is done at once. For tests and tools that need only the game.
  bool noSplash = false;
  bool bench = false;
  bool benchWindow = false;  // --bench-window: the bot plays in a window; prints the main thread's costs
  std::string benchJson;     // --bench-json FILE: the bench's figures as one JSON object too
  bool checkLevels = false;  // --check-levels [DIR]: check the data and exit
  std::string checkLevelsDir;  // empty: the game's own assets
  int width = 720, height = 1280;
  // --gl es|core|auto: the window's context. "es" is OpenGL ES 3.0 as on a phone, "core" desktop
  // GL 3.3 core, "auto" the desktop's first and GLES when it cannot.
  std::string gl = "auto";
  // --width or --height given: the window takes that size, else it fits the desk (and headless
  // runs keep the phone's 720 x 1280).
  bool sizeGiven = false;
  // --network-check URL|off: the connectivity probe's address, or no check at all. Unset: the
  // shipped address in a window, no check headless (a headless run never reaches a public address).
  std::optional<std::string> networkCheck;
  std::string record;  // --record FILE: write every frame's step, size and input events
  std::string replay;  // --replay FILE: play a recording again (headless unless watch)
  bool watch = false;  // --watch: the replay in the window
  std::string report;  // --report DIR: the balance report of --levels for both bots over --seeds
  int levelsFrom = 1, levelsTo = 10;
  int seeds = 2;
  // The report's runs: stop once the first level has ended (won, or lost for good), at most
  // --frames frames.
  bool stopAtLevelEnd = false;
  // Set by the replay, not on the command line: the recorded run's network answer.
  std::optional<bool> networkReachable;
};

struct ParseResult {
  std::optional<AppOptions> options;
  int exitCode = 0;      // for --help (0) or a bad argument (2)
  std::string message;   // help text or the one-line reason
};

ParseResult ParseAppOptions(int argc, char** argv);

}  // namespace curbside

/*
 * Turns the command line into AppOptions, or into an exit code with a message when the run should
 * not start. CLI11 fills one options object and a few local strings. The code after the parse
 * checks what the library was not asked to check, such as exact integer text, level ranges and
 * options that need or exclude each other. The first problem found ends the function, so a command
 * line with several mistakes reports them one at a time. The options reach the result only after
 * the last check.
 */
#include "app/lib/app_options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <utility>

namespace curbside {
namespace {
// About 190 days of simulated play at 60 frames a second.
constexpr int64_t kMaxFrames = 1'000'000'000;
}  // namespace

// On success `options` holds a value; after help or a refusal it is empty and `exitCode` and
// `message` tell why. The exit code is 0 both for help and for success, so a caller has to look at
// `options` to tell them apart.
ParseResult ParseAppOptions(int argc, char** argv) {
  AppOptions o;
  CLI::App app{"Curbside: hold to drive, deliver guests and parcels across the city."};
  app.add_flag("--headless", o.headless, "No window and no audio: run the game loop as fast as possible");
  app.add_option("--frames", o.frames, "Stop after N frames");
  // Read as text and checked below: a negative number would wrap to a huge unsigned seed, and one
  // past 64 bits was taken as another seed without a word.
  std::string seedText;
  app.add_option("--seed", seedText, "Seed of the random source (0 to 18446744073709551615)");
  app.add_option("--data-dir", o.dataDir, "Folder for save.json, prefs.json and the service logs");
  app.add_option("--trace", o.trace, "Write every event, notification and save as JSON lines to FILE");
  app.add_option("--screenshot", o.screenshot, "Render the last frame to a PNG file and exit (use with --frames)");
  // The range applies to typed values only, so a level of 0 in the result means that the option
  // was not given.
  app.add_option("--level", o.level, "Start at level N (as if the saved level were N)")->check(CLI::Range(1, 100000));
  // This text only picks the bot; whether there is a bot at all comes from the option's count
  // after the parse. A bare --autoplay therefore gives the careful one, and "reckless" sets both
  // flags.
  std::string autoplay;
  app.add_option("--autoplay", autoplay,
                 "Let the bot drive: like a careful player (no value, or careful), or one that never waits for "
                 "hazards (reckless)")
      ->expected(0, 1)
      ->check(CLI::IsMember({"", "careful", "reckless"}));
  app.add_flag("--no-splash", o.noSplash,
               "Start in the game scene, without the splash and its waits (for runs that need only the game)");
  app.add_flag("--bench", o.bench, "Measure level builds and simulated frames, print the results and exit");
  app.add_flag("--bench-window", o.benchWindow,
               "Let the bot play in a window (600 frames unless --frames) and print what the main thread spends "
               "a frame on, then exit");
  app.add_option("--bench-json", o.benchJson, "With --bench or --bench-window: also write the figures to FILE as JSON");
  app.add_option("--check-levels", o.checkLevelsDir,
                 "Check the levels, segments, cities, catalogues, templates and SDK settings of an assets folder "
                 "(no value: the game's own), print every problem and exit (1 on any)")
      ->expected(0, 1);
  // Held apart from the options so that the optional there stays unset when the flag is absent,
  // which AppOptions treats differently from an address or "off".
  std::string networkCheck;
  app.add_option("--network-check", networkCheck,
                 "Probe this http(s) address for internet access instead of the shipped one, or \"off\" "
                 "to play without the no-internet popup (a machine without internet)");
  app.add_option("--gl", o.gl, "The window's OpenGL context: es (OpenGL ES 3.0, as on a phone), core (GL 3.3 core) or auto")
      ->check(CLI::IsMember({"es", "core", "auto"}));
  app.add_option("--width", o.width, "Window width in pixels (default: a 9:16 window that fits the display)")
      ->check(CLI::Range(64, 8192));
  app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 8192));
  app.footer(
      "Keys in the window: Space or Up held drives (as the held mouse button does), Esc closes the top screen\n"
      "or popup, F11 or Alt+Enter switches full screen (remembered in prefs.json).");
  app.add_option("--record", o.record,
                 "Record the run to FILE (the options, the data folder and every frame's step and input) for --replay");
  app.add_option("--replay", o.replay, "Play the recording FILE again headless (with --trace: the same trace)");
  app.add_flag("--watch", o.watch, "With --replay: play it in the window");
  app.add_option("--report", o.report,
                 "Play --levels with the careful and the reckless bot for --seeds seeds each and write "
                 "DIR/report.csv and DIR/report.html");
  std::string levels;
  app.add_option("--levels", levels, "With --report: the levels N-M (or one level N); default 1-10");
  app.add_option("--seeds", o.seeds, "With --report: seeds 1 to K for each level and bot; default 2")
      ->check(CLI::Range(1, 1000));
  // An empty group name keeps the option out of the help text while it still parses.
  app.add_flag("--stop-at-level-end", o.stopAtLevelEnd)->group("");
  ParseResult r;
  // CallForHelp derives from ParseError, so its handler has to come first. With the order turned
  // round, --help would end with code 2 and an error line. The lines after parse() need its
  // counts, and so stand inside the block.
  try {
    app.parse(argc, argv);
    o.autoplay = app.count("--autoplay") > 0;
    o.reckless = autoplay == "reckless";
    o.checkLevels = app.count("--check-levels") > 0;
    o.sizeGiven = app.count("--width") > 0 || app.count("--height") > 0;
    if (app.count("--network-check")) o.networkCheck = networkCheck;
  } catch (const CLI::CallForHelp&) {
    r.exitCode = 0;
    r.message = app.help();
    return r;
  } catch (const CLI::ParseError& e) {
    r.exitCode = 2;
    r.message = std::string("curbside: ") + e.what();
    return r;
  }
  // from_chars reads no minus sign into an unsigned number, so "-1" fails at once, and
  // 18446744073709551616 fails as out of range. "12x" does parse as 12 but stops before the end of
  // the text, which the test of `at` refuses.
  if (app.count("--seed")) {
    const char* end = seedText.data() + seedText.size();
    auto [at, ec] = std::from_chars(seedText.data(), end, o.seed);
    if (seedText.empty() || ec != std::errc() || at != end) {
      r.exitCode = 2;
      r.message = fmt::format("curbside: --seed needs a whole number from 0 to {}", UINT64_MAX);
      return r;
    }
  }
  // The default of -1 means no limit, so the range is tested only when the option was typed. A
  // typed -1 is refused, while 0 is accepted.
  if (app.count("--frames") && (o.frames < 0 || o.frames > kMaxFrames)) {
    r.exitCode = 2;
    r.message = fmt::format("curbside: --frames needs a count from 0 to {}", kMaxFrames);
    return r;
  }
  // An empty name would quietly mean "here" (or nothing): refuse it rather than guess.
  for (auto [flag, value] : {std::pair{"--data-dir", &o.dataDir}, {"--trace", &o.trace}, {"--screenshot", &o.screenshot},
                             {"--bench-json", &o.benchJson}}) {
    // The count separates an option left out, whose empty value is the normal default, from one
    // given with an empty text.
    if (app.count(flag) && value->empty()) {
      r.exitCode = 2;
      r.message = fmt::format("curbside: {} needs a file or folder name, not an empty text", flag);
      return r;
    }
  }
  for (auto [flag, value] : {std::pair{"--record", &o.record}, {"--replay", &o.replay}, {"--report", &o.report}}) {
    if (app.count(flag) && value->empty()) {
      r.exitCode = 2;
      r.message = fmt::format("curbside: {} needs a file or folder name, not an empty text", flag);
      return r;
    }
  }
  if (!levels.empty()) {
    int from = 0, to = 0;
    const char* end = levels.data() + levels.size();
    auto [at, ec] = std::from_chars(levels.data(), end, from);
    // A single level is a range of one: "5" leaves both ends at 5. For "3-7" the first read stops
    // at the dash and the second sets the upper end to 7. "3-" fails because the second read finds
    // no digits, and "7-3" fails the order test below.
    to = from;
    if (ec == std::errc() && at != end && *at == '-') {
      auto [at2, ec2] = std::from_chars(at + 1, end, to);
      ec = ec2;
      at = at2;
    }
    if (ec != std::errc() || at != end || from < 1 || to < from || to > 100000) {
      r.exitCode = 2;
      r.message = "curbside: --levels needs N-M with 1 <= N <= M (or one level N)";
      return r;
    }
    o.levelsFrom = from;
    o.levelsTo = to;
  }
  // --seeds has a usable default of 2, so its value cannot show whether it was typed; the count
  // can.
  if ((!levels.empty() || app.count("--seeds")) && o.report.empty()) {
    r.exitCode = 2;
    r.message = "curbside: --levels and --seeds go with --report DIR";
    return r;
  }
  if (o.watch && o.replay.empty()) {
    r.exitCode = 2;
    r.message = "curbside: --watch goes with --replay FILE";
    return r;
  }
  // A recording brings its own seed, level, bot and frame count, so a typed one would contradict
  // it. The counts are used because defaults such as seed 1 look the same as typed values.
  if (!o.replay.empty() && (!o.record.empty() || app.count("--seed") || app.count("--level") || app.count("--autoplay") ||
                            app.count("--frames") || o.headless)) {
    r.exitCode = 2;
    r.message = "curbside: --replay plays the recorded options; only --trace, --data-dir and --watch go with it";
    return r;
  }
  if (!o.screenshot.empty() && o.headless) {
    r.exitCode = 2;
    r.message = "curbside: --screenshot renders a frame and cannot be combined with --headless";
    return r;
  }
  // A screenshot shows the last frame, so a run without a frame limit would never reach it. One
  // frame becomes the limit; a typed count, even 0, is kept.
  if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
  if (o.bench && o.benchWindow) {
    r.exitCode = 2;
    r.message = "curbside: --bench measures headless and --bench-window in a window: give one of them";
    return r;
  }
  if (app.count("--bench-json") && !o.bench && !o.benchWindow) {
    r.exitCode = 2;
    r.message = "curbside: --bench-json writes the figures of --bench or --bench-window: give one of them";
    return r;
  }
  if (o.benchWindow && (o.headless || !o.screenshot.empty())) {
    r.exitCode = 2;
    r.message = "curbside: --bench-window measures the window and cannot be combined with --headless or --screenshot";
    return r;
  }
  // The only place where the options are handed over, so each early return above leaves them
  // empty.
  r.options = o;
  return r;
}

}  // namespace curbside

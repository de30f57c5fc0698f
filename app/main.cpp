// build/curbside: the game in a window, or headless with --headless.
#include "app/lib/app_options.h"
#include "app/lib/bench_run.h"
#include "app/lib/check_levels.h"
#include "app/lib/game_session.h"
#include "app/lib/replay.h"
#include "app/lib/report.h"
#include "app/lib/run_record.h"
#include "app/lib/window_loop.h"
#include "engine/platform/asset_package.h"
#include "engine/platform/window.h"
#include "engine/resources/resources.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  auto parsed = curbside::ParseAppOptions(argc, argv);
  if (!parsed.options) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
  }
  const auto& options = *parsed.options;
  engine::UsePlatformAssets();
  if (options.checkLevels) return curbside::RunCheckLevels(options.checkLevelsDir);
  if (const auto& problem = engine::Resources::Problem(); !problem.empty()) {
    std::fprintf(stderr, "curbside: %s\n", problem.c_str());
    return 1;
  }
  if (options.bench) return curbside::RunBench(options);
  if (!options.replay.empty()) return curbside::RunReplay(options);
  if (!options.report.empty()) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return curbside::RunReport(options, ec ? std::string(argv[0]) : self.string());
  }
  if (std::string why; !options.headless && !engine::Window::FindDisplay(&why)) {
    std::fprintf(stderr, "curbside: %s; to play without a window run curbside --headless\n", why.c_str());
    return 1;
  }
  if (options.benchWindow) return curbside::RunWindowBench(options);
  curbside::GameSession session(options);
  std::string error;
  if (!session.Init(error)) {
    std::fprintf(stderr, "curbside: %s\n", error.c_str());
    return 1;
  }
  if (options.headless) {
    // The same loop as the window, one step a frame at the frame rate the game asks for (30 on the
    // splash, 60 in play) in simulated time, as fast as the machine goes; the bot's presses go
    // through the world's router as the window's do.
    auto& clock = session.World().GetClock();
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      const double dt = clock.TargetFrameDelta();
      if (auto* recorder = session.Recorder()) recorder->WriteFrame({.stepped = true, .dt = dt, .realTime = 0, .size = {}, .events = {}});
      session.World().Router().BeginFrame();
      session.Step(dt);
      if (options.stopAtLevelEnd && curbside::LevelHasEnded(session)) break;
    }
    if (!session.Quit(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  // A failed output (the screenshot, the trace) fails the run: a script must not take it for done.
  if (!curbside::RunWindowLoop(session, error) || !session.Quit(error)) {
    std::fprintf(stderr, "curbside: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

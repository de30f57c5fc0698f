#include "app/lib/bench_run.h"

#include "app/lib/game_session.h"
#include "engine/core/log.h"
#include "game/level/level_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <vector>

namespace curbside {
namespace {
using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}
}  // namespace

int RunBench(AppOptions options) {
  options.headless = true;
  options.autoplay = true;
  if (options.frames < 0) options.frames = 3600;
  std::filesystem::path scratch;
  if (options.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "curbside-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "curbside: --bench cannot make a temporary data folder\n");
      return 1;
    }
    scratch = pattern;
    options.dataDir = pattern;
  }
  int code = 0;
  {
    GameSession session(options);
    std::string error;
    if (!session.Init(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      code = 1;
    } else {
      // The log would cost more than the frames it reports on.
      engine::Log::SetConsoleLevel(engine::LogLevel::Error);
      std::vector<double> frames;
      frames.reserve(static_cast<size_t>(options.frames));
      for (int64_t i = 0; i < options.frames; ++i) {
        session.World().GetInput().BeginFrame();
        auto start = Clock::now();
        session.Step(1.0 / 60.0);
        frames.push_back(MicrosecondsSince(start));
      }
      std::printf("%s\n", fmt::format("frames: {} driven by the bot ({:.1f} s of game time): mean {:.1f} us, median "
                                      "{:.1f} us, 99th percentile {:.1f} us, slowest {:.1f} us (target 250 us)",
                                      frames.size(), static_cast<double>(frames.size()) / 60.0, Mean(frames),
                                      Percentile(frames, 0.5), Percentile(frames, 0.99), Percentile(frames, 1.0))
                              .c_str());

      std::vector<double> builds;
      int slowest = 0;
      double slowestUs = -1;
      if (auto* level = session.World().Get<LevelController>()) {
        for (int index = 0; index < level->levelDatas.Count(); ++index) {
          auto start = Clock::now();
          bool built = level->GenerateSegment(index);
          double us = MicrosecondsSince(start);
          level->ResetMap();
          session.World().GetScene().FlushDestroyed();
          if (!built) {
            std::fprintf(stderr, "curbside: level %d does not build: %s\n", index + 1, level->LastError().c_str());
            code = 1;
            continue;
          }
          if (us > slowestUs) {
            slowestUs = us;
            slowest = index + 1;
          }
          builds.push_back(us);
        }
      }
      std::printf("%s\n", fmt::format("level builds: {} levels: mean {:.2f} ms, slowest {:.2f} ms (level {}) "
                                      "(target 2 ms)",
                                      builds.size(), Mean(builds) / 1000.0, std::max(slowestUs, 0.0) / 1000.0, slowest)
                              .c_str());
      session.Quit();
    }
  }
  if (!scratch.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  return code;
}

}  // namespace curbside

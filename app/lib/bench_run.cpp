/*
 * Measures how long the game's frames and level builds take, prints the figures and can write them
 * as JSON. RunBench steps headless sessions: one from the starting level, whose controller then
 * builds each level in turn, and one on the level with the most segments. It ends with short
 * offscreen runs that include drawing. RunWindowBench plays in a window instead and splits the
 * main thread's time into parts. Frames of both headless runs go into one list of records, from
 * which the later summaries are made, so the order of the runs matters. Scratch folders are
 * declared before the sessions that use them and so are removed after those have gone.
 */
#include "app/lib/bench_run.h"

#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/platform/window.h"
#include "engine/core/log.h"
#include "engine/scene/frame_profile.h"
#include "game/core/game_manager.h"
#include "game/core/game_types.h"
#include "game/level/level_controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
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

// The CPU time this thread has used: a frame far longer than its share of it waited, for the disk
// or for other programs on the machine, rather than working.
double ThreadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// An empty list gives 0 instead of a division by zero, which would put a NaN into the report. The
// sum starts at 0.0 so that it is added up as a double and not as an int.
double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// No frame of the bench may take longer than this (microseconds).
constexpr double kFrameCeilingUs = 4000;

// One measured frame and what the game was doing in it.
struct FrameRecord {
  double us = 0;
  double cpuUs = 0;          // of it on this thread's CPU; the rest it waited (the disk, other programs)
  int run = 0;               // 1: from the player's level, 2: the biggest level
  int64_t index = 0;         // frame of its run
  int level = 0;             // the level played at the frame's end
  int64_t levelFrame = 0;    // frames since that level began in this run
  bool levelBuilt = false;   // a level was built in the frame
  int builtLevel = 0;        // which (1-based)
  std::string stateBefore, stateAfter;
  engine::FrameProfile profile;
};

std::string Describe(const FrameRecord& f) {
  std::string what = fmt::format("run {} frame {}, level {} frame {}", f.run, f.index, f.level, f.levelFrame);
  std::vector<std::string> notes;
  // In a run's first frame the level frame is 0 as well, so the scene's note is tested first and
  // stands for both.
  if (f.index == 0) notes.push_back("the scene's first frame");
  else if (f.levelFrame == 0) notes.push_back(fmt::format("first frame of level {}", f.level));
  if (f.levelBuilt) notes.push_back(fmt::format("level {} built", f.builtLevel));
  if (f.stateBefore != f.stateAfter) notes.push_back(fmt::format("state {} to {}", f.stateBefore, f.stateAfter));
  const auto heaviest = f.profile.Heaviest();
  // The profile counts in seconds and the frame in microseconds; both become milliseconds below. A
  // frame of 3000 us whose steps add up to 0.001 s leaves 2 ms outside them. If the heaviest step
  // took 0.6 ms, the note names the time after the steps. The clamp to 0 covers steps that add up
  // to slightly more than the frame, as they are timed separately.
  double inSteps = 0;
  for (double seconds : f.profile.seconds) inSteps += seconds;
  // What the scene's steps do not cover: the session's write of changed preferences after them.
  const double outsideMs = std::max(0.0, f.us / 1000.0 - inSteps * 1000.0);
  const double heaviestMs = f.profile.seconds[static_cast<size_t>(heaviest)] * 1000.0;
  if (outsideMs > heaviestMs) notes.push_back(fmt::format("mostly after the steps, saving preferences ({:.2f} ms)", outsideMs));
  else notes.push_back(fmt::format("mostly {} ({:.2f} ms)", engine::FrameProfile::Name(heaviest), heaviestMs));
  notes.push_back(fmt::format("{} objects made, {} freed", f.profile.objectsMade, f.profile.objectsFreed));
  for (const auto& n : notes) what += ", " + n;
  return what;
}

std::string StateName(GameSession& session) {
  auto* gm = session.World().Get<GameManager>();
  return gm ? std::string(ToString(gm->GetCurrentGameState())) : std::string("none");
}

// Gives 0 while the world has no GameManager. Levels count from 1, so 0 matches no level, and the
// summary per level shows no build for it.
int LevelPlayed(GameSession& session) {
  auto* gm = session.World().Get<GameManager>();
  return gm ? gm->GetPlayerData().currentLevel : 0;
}

// Plays `frames` frames of the bot in `session`, each recorded with what it was doing.
void PlayFrames(GameSession& session, int run, int64_t frames, std::vector<FrameRecord>& out) {
  // The scene and the level controller are looked up once for all the frames, so both have to stay
  // alive until the loop ends.
  auto& scene = session.World().GetScene();
  scene.SetProfiling(true);
  auto* level = session.World().Get<LevelController>();
  int lastLevel = -1;
  int64_t levelStart = 0;
  for (int64_t i = 0; i < frames; ++i) {
    FrameRecord f;
    f.run = run;
    f.index = i;
    f.stateBefore = StateName(session);
    // The built level counts from 0, and -1 stands for no controller. The number is compared again
    // after the step to notice a build.
    const int builtBefore = level ? level->BuiltLevel() : -1;
    const uint64_t madeBefore = scene.ObjectsMade();
    // Runs before the clocks start, so its cost is not part of the measured frame.
    session.World().Router().BeginFrame();
    // The CPU clock is read just outside the wall clock at both ends. The CPU figure can therefore
    // come out a little above the wall time in a frame that never waited.
    const double cpuStart = ThreadCpuMicroseconds();
    auto start = Clock::now();
    session.Step(1.0 / 60.0);
    f.us = MicrosecondsSince(start);
    f.cpuUs = ThreadCpuMicroseconds() - cpuStart;
    f.profile = scene.LastFrameProfile();
    // Replaces the profile's own count with the growth of the scene's running total, taken from
    // before BeginFrame to the end of the step.
    f.profile.objectsMade = scene.ObjectsMade() - madeBefore;
    f.stateAfter = StateName(session);
    f.level = LevelPlayed(session);
    // The level is the one at the frame's end, so the frame that moves on to a new level counts as
    // that level's frame 0. If level 4 begins at frame 900, frame 905 has level frame 5. The start
    // value of -1 makes the first frame begin a level too.
    if (f.level != lastLevel) {
      lastLevel = f.level;
      levelStart = i;
    }
    f.levelFrame = i - levelStart;
    if (level && level->BuiltLevel() != builtBefore) {
      f.levelBuilt = true;
      f.builtLevel = level->BuiltLevel() + 1;
    }
    out.push_back(std::move(f));
  }
  scene.SetProfiling(false);
}

std::string FrameLine(const std::vector<double>& us) {
  return fmt::format("mean {:.1f} us, 99th percentile {:.1f} us, slowest {:.1f} us", Mean(us), Percentile(us, 0.99),
                     Percentile(us, 1.0));
}

// Writes the figures to `path` as one JSON object; false with the reason on stderr.
bool WriteJson(const std::string& path, const nlohmann::json& figures) {
  std::ofstream out(path, std::ios::trunc);
  out << figures.dump(2) << "\n";
  // Closing flushes the buffered text, so a full disk shows up in the stream's state before the
  // test below. Tested before the close, such a failure could go unseen.
  out.close();
  if (!out) {
    std::fprintf(stderr, "curbside: cannot write the bench figures to %s\n", path.c_str());
    return false;
  }
  return true;
}

// A data folder of the bench's own, removed when it goes.
class ScratchFolder {
 public:
  bool Make() {
    // mkdtemp writes the chosen name over the X characters in place, which is why the pattern is a
    // writable string. _path is set only after success, so the destructor removes nothing when no
    // folder was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "curbside-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    _path = pattern;
    return true;
  }
  ~ScratchFolder() {
    // The overload with an error code is used so that a failed removal does not throw out of a
    // destructor.
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};
}  // namespace

// The bot's frames in an offscreen window on each kind of context, the game's whole frame (its
// step, the scene and screens drawn, the swap) measured from one frame's start to the next. A
// phone draws through GLES; the desktop's GL core is the reference.
void PrintRenderFigures(const AppOptions& options) {
  // Each kind of context gets a folder and a session of its own. If one cannot start or has no
  // window, the reason is printed and the next is tried. This does not change the exit code of the
  // bench, since a machine may well lack one of them.
  for (const char* gl : {"core", "es"}) {
    ScratchFolder own;
    if (!own.Make()) {
      std::fprintf(stderr, "curbside: --bench cannot make a temporary data folder\n");
      return;
    }
    AppOptions w = options;
    // RunBench passes its options with headless already set, and a drawn run has to undo that.
    w.headless = false;
    w.gl = gl;
    w.dataDir = (own.Path() / "data").string();
    // Caps the drawn run at 120 frames, two seconds of play, while a smaller count asked for is
    // kept.
    w.frames = std::min<int64_t>(options.frames, 120);
    // A screenshot run steps by simulated time without waiting for the display.
    w.screenshot = (own.Path() / "last.png").string();
    GameSession session(w);
    std::string error;
    if (!session.Init(error)) {
      std::printf("render (%s): cannot start: %s\n", gl, error.c_str());
      continue;
    }
    std::vector<double> frames;
    auto last = std::chrono::steady_clock::now();
    bool es = false;
    const bool ran = RunWindowLoop(session, error, [&](engine::Window& window, int64_t n) {
      auto now = std::chrono::steady_clock::now();
      // A frame's time is known only when the next one starts, so the first call just sets the
      // mark. With 120 calls there are 119 times, and the last frame is not among them.
      if (n > 0) frames.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      last = now;
      // Asks the window which context it really has, so that the label names what was measured and
      // not what was requested.
      es = window.IsGles();
    });
    if (!ran) {
      std::printf("render (%s): no window: %s\n", gl, error.c_str());
      continue;
    }
    std::printf("%s\n", fmt::format("render ({}): {} frames at {}x{} in an offscreen window: {}", es ? "GLES 3.0" : "GL 3.3 core",
                                    frames.size(), w.width, w.height, FrameLine(frames))
                            .c_str());
  }
}

// Returns 1 at once when a session or folder cannot be made. A level that does not build or a JSON
// file that cannot be written also ends in 1, but the remaining measurements are still made and
// printed.
int RunBench(AppOptions options) {
  options.headless = true;
  options.autoplay = true;
  // The frames measured are the game's, from its first.
  options.noSplash = true;
  // 3600 frames are one minute of play at the 60 steps a second that PlayFrames uses.
  if (options.frames < 0) options.frames = 3600;
  // Declared at function level because the copies of the options made further down still name this
  // folder. A data folder given by the user is used as it is and not removed.
  ScratchFolder scratch;
  if (options.dataDir.empty()) {
    if (!scratch.Make()) {
      std::fprintf(stderr, "curbside: --bench cannot make a temporary data folder\n");
      return 1;
    }
    options.dataDir = scratch.Path().string();
  }
  int code = 0;
  nlohmann::json figures = nlohmann::json::object();
  std::vector<FrameRecord> records;
  std::vector<double> builds;   // per level, 0-based; -1 where the level does not build
  std::vector<int> segments;    // per level
  {
    GameSession session(options);
    std::string error;
    if (!session.Init(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
    // The log would cost more than the frames it reports on.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // Has to come before the build loop below, which builds and resets maps through this session's
    // own controller and would disturb the level being played.
    PlayFrames(session, 1, options.frames, records);
    std::vector<double> frames;
    for (const auto& f : records) frames.push_back(f.us);
    std::printf("%s\n", fmt::format("frames: {} driven by the bot ({:.1f} s of game time): mean {:.1f} us, median "
                                    "{:.1f} us, 99th percentile {:.1f} us, slowest {:.1f} us (target 250 us)",
                                    frames.size(), static_cast<double>(frames.size()) / 60.0, Mean(frames),
                                    Percentile(frames, 0.5), Percentile(frames, 0.99), Percentile(frames, 1.0))
                            .c_str());
    figures["frames"] = frames.size();
    figures["first_run_frame_mean_us"] = Mean(frames);
    figures["first_run_frame_median_us"] = Percentile(frames, 0.5);
    figures["first_run_frame_p99_us"] = Percentile(frames, 0.99);

    std::vector<double> built;
    int slowest = 0;
    // Starts below any real time so that the first level that builds becomes the slowest so far.
    // If none builds, the printed figure is held at 0 and the level stays 0.
    double slowestUs = -1;
    if (auto* level = session.World().Get<LevelController>()) {
      for (int index = 0; index < level->levelDatas.Count(); ++index) {
        const LevelInfo* info = level->levelDatas.Find(index);
        // Both `segments` and `builds` get one entry for each index, even for a level without data
        // or one that fails. The search for the biggest level relies on their equal length.
        segments.push_back(info ? static_cast<int>(info->segments.size()) : 0);
        auto start = Clock::now();
        bool ok = level->GenerateSegment(index);
        // The clock stops before the cleanup, so the figure covers the build alone. Flushing the
        // destroyed objects each time keeps them from piling up into the next build.
        double us = MicrosecondsSince(start);
        level->ResetMap();
        session.World().GetScene().FlushDestroyed();
        builds.push_back(ok ? us : -1);
        if (!ok) {
          std::fprintf(stderr, "curbside: level %d does not build: %s\n", index + 1, level->LastError().c_str());
          code = 1;
          continue;
        }
        if (us > slowestUs) {
          slowestUs = us;
          slowest = index + 1;
        }
        built.push_back(us);
      }
    }
    std::printf("%s\n", fmt::format("level builds: {} levels: mean {:.2f} ms, slowest {:.2f} ms (level {}) "
                                    "(target 2 ms)",
                                    built.size(), Mean(built) / 1000.0, std::max(slowestUs, 0.0) / 1000.0, slowest)
                            .c_str());
    figures["levels_built"] = built.size();
    figures["build_mean_ms"] = Mean(built) / 1000.0;
    figures["build_max_ms"] = std::max(slowestUs, 0.0) / 1000.0;
    figures["build_max_level"] = slowest;
    session.Quit();
  }

  // The biggest level (most segments; the first of equals) is played in a folder of its own, so a
  // win there never reaches the player's saved game.
  int biggest = 0;
  for (size_t i = 0; i < segments.size(); ++i)
    if (builds[i] >= 0 && (biggest == 0 || segments[i] > segments[static_cast<size_t>(biggest - 1)]))
      biggest = static_cast<int>(i) + 1;
  // Marks where the second run's records begin in the shared list.
  const size_t firstRunFrames = records.size();
  std::string floorLine;
  if (biggest > 0) {
    ScratchFolder own;
    if (!own.Make()) {
      std::fprintf(stderr, "curbside: --bench cannot make a temporary data folder\n");
      return 1;
    }
    // Copies the options with their frame count already settled, so both runs are asked for the
    // same number of frames.
    AppOptions big = options;
    big.dataDir = own.Path().string();
    big.level = biggest;
    GameSession session(big);
    std::string error;
    if (!session.Init(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    PlayFrames(session, 2, options.frames, records);
    session.Quit();
    std::vector<double> frames, solver, bot;
    int solverSteps = 0;
    for (size_t i = firstRunFrames; i < records.size(); ++i) {
      frames.push_back(records[i].us);
      solver.push_back(records[i].profile.solverSeconds * 1e6);
      bot.push_back(records[i].profile.botSeconds * 1e6);
      solverSteps += records[i].profile.solverSteps;
    }
    std::printf("%s\n", fmt::format("biggest level: level {} ({} segments): {} frames driven by the bot: {} (target "
                                    "mean 50 us, 99th percentile 100 us)",
                                    biggest, segments[static_cast<size_t>(biggest - 1)], frames.size(), FrameLine(frames))
                            .c_str());
    // The floor: the physics engine's own step. What the frame costs beyond it is ours, the bot's
    // part being the test driver's rather than the game's.
    const double frameMean = Mean(frames), solverMean = Mean(solver), botMean = Mean(bot);
    // Divides by physics steps, while the means above divide by frames. With 60 frames, 120 steps
    // and 2400 us of solver time, the mean is 40 us a frame and a step takes 20 us. A frame mean
    // of 90 us then gives a ratio of 2.25; without 10 us of bot it is 2.00. A run without solver
    // time reports 0 and avoids the division.
    const double perStep = solverSteps > 0 ? std::accumulate(solver.begin(), solver.end(), 0.0) / solverSteps : 0;
    const double ratio = solverMean > 0 ? frameMean / solverMean : 0;
    const double ratioWithoutBot = solverMean > 0 ? (frameMean - botMean) / solverMean : 0;
    // Only built here and printed at the very end, after the render figures.
    floorLine = fmt::format("biggest level: physics step {:.1f} us a frame ({:.2f} steps of {:.1f} us), the frame {:.2f} "
                            "times it (target 2.5); the bot {:.1f} us a frame ({:.0f}%), the frame without it {:.2f} "
                            "times the physics step",
                            solverMean, frames.empty() ? 0.0 : static_cast<double>(solverSteps) / static_cast<double>(frames.size()),
                            perStep, ratio, botMean, frameMean > 0 ? 100.0 * botMean / frameMean : 0.0, ratioWithoutBot);
    figures["biggest_level"] = biggest;
    figures["biggest_level_segments"] = segments[static_cast<size_t>(biggest - 1)];
    figures["frame_mean_us"] = frameMean;
    figures["frame_median_us"] = Percentile(frames, 0.5);
    figures["frame_p99_us"] = Percentile(frames, 0.99);
    figures["frame_max_us"] = Percentile(frames, 1.0);
    figures["bullet_step_mean_us"] = solverMean;
    figures["bullet_steps_per_frame"] =
        frames.empty() ? 0.0 : static_cast<double>(solverSteps) / static_cast<double>(frames.size());
    figures["bullet_single_step_mean_us"] = perStep;
    figures["frame_over_bullet_step"] = ratio;
    figures["bot_mean_us"] = botMean;
    figures["frame_without_bot_over_bullet_step"] = ratioWithoutBot;
  }

  // Per level played, in the order first played: its frames and its build.
  std::vector<int> order;
  for (const auto& f : records)
    if (std::find(order.begin(), order.end(), f.level) == order.end()) order.push_back(f.level);
  for (int n : order) {
    std::vector<double> frames;
    for (const auto& f : records)
      if (f.level == n) frames.push_back(f.us);
    // For level 0 the subtraction wraps to a huge index. The test of n >= 1 and the bound below
    // therefore have to come before `builds` is read.
    const size_t i = static_cast<size_t>(n - 1);
    std::string build = n >= 1 && i < builds.size() && builds[i] >= 0 ? fmt::format("{:.2f} ms", builds[i] / 1000.0)
                                                                      : std::string("none");
    std::printf("%s\n", fmt::format("level {}: {} frames: {}; build {}", n, frames.size(), FrameLine(frames), build)
                            .c_str());
    nlohmann::json entry{{"level", n}, {"frames", frames.size()}, {"frame_mean_us", Mean(frames)},
                         {"frame_p99_us", Percentile(frames, 0.99)}, {"frame_max_us", Percentile(frames, 1.0)}};
    // A level without a build time becomes null in the JSON, so that a reader cannot take it for a
    // build of 0 ms. The text also guards the index, as `builds` is read only when a time was
    // found.
    entry["build_ms"] = build == "none" ? nlohmann::json(nullptr) : nlohmann::json(builds[i] / 1000.0);
    figures["levels"].push_back(entry);
  }

  if (!records.empty()) {
    // Searches both runs together. Of equally slow frames, the first is the one described.
    const auto worst = std::max_element(records.begin(), records.end(),
                                        [](const FrameRecord& a, const FrameRecord& b) { return a.us < b.us; });
    const auto over = std::count_if(records.begin(), records.end(),
                                    [](const FrameRecord& f) { return f.us > kFrameCeilingUs; });
    std::printf("%s\n", fmt::format("slowest frame: {:.2f} ms ({:.2f} ms on the CPU): {}", worst->us / 1000.0,
                                    worst->cpuUs / 1000.0, Describe(*worst))
                            .c_str());
    std::printf("%s\n", fmt::format("frames above {:.0f} ms: {} of {} (target 0)", kFrameCeilingUs / 1000.0, over,
                                    records.size())
                            .c_str());
    figures["slowest_frame_ms"] = worst->us / 1000.0;
    figures["slowest_frame_cpu_ms"] = worst->cpuUs / 1000.0;
    figures["slowest_frame"] = Describe(*worst);
    figures["frames_over_4ms"] = over;
    figures["frames_measured"] = records.size();
  }
  // The render figures are printed but do not enter the JSON object.
  PrintRenderFigures(options);
  if (!floorLine.empty()) std::printf("%s\n", floorLine.c_str());
  if (!options.benchJson.empty() && !WriteJson(options.benchJson, figures)) code = 1;
  return code;
}

// Unlike RunBench this leaves the splash option as given, so frames of the splash count unless it
// was switched off.
int RunWindowBench(AppOptions options) {
  options.autoplay = true;
  if (options.frames < 0) options.frames = 600;
  ScratchFolder scratch;
  if (options.dataDir.empty()) {
    if (!scratch.Make()) {
      std::fprintf(stderr, "curbside: --bench-window cannot make a temporary data folder\n");
      return 1;
    }
    options.dataDir = scratch.Path().string();
  }
  std::vector<WindowFrameTimes> times;
  // Room for all frames is taken up front so that the vector does not grow, and copy its contents,
  // during the frames being measured.
  times.reserve(static_cast<size_t>(options.frames));
  std::string error;
  {
    GameSession session(options);
    if (!session.Init(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // A failed loop skips Quit and keeps its own error text. When the loop succeeds, Quit can
    // still fail and fill in the same string.
    if (!RunWindowLoop(session, error, {}, [&times](const WindowFrameTimes& t) { times.push_back(t); }) ||
        !session.Quit(error)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
  }
  // Stops before the figures are made, since means and rates over no frames would be printed as
  // plausible zeros.
  if (times.empty()) {
    std::fprintf(stderr, "curbside: --bench-window drew no frame\n");
    return 1;
  }
  std::vector<double> cpu, outside, intervals;
  std::vector<double> partWall[WindowFrameTimes::kPartCount], partCpu[WindowFrameTimes::kPartCount];
  for (const auto& t : times) {
    double c = 0, w = 0;
    for (int p = 0; p < WindowFrameTimes::kPartCount; ++p) {
      partWall[p].push_back(t.wallMs[p]);
      partCpu[p].push_back(t.cpuMs[p]);
      // The wait for the GPU stays in the figures per part but is left out of the two sums, which
      // are meant to show the main thread's own work.
      if (p == WindowFrameTimes::kGpuWait) continue;
      c += t.cpuMs[p];
      w += t.wallMs[p];
    }
    cpu.push_back(c);
    outside.push_back(w);
    // A frame without a positive interval is dropped. As a zero it would pull the mean down and
    // make the frame rate look higher.
    if (t.intervalMs > 0) intervals.push_back(t.intervalMs);
  }
  // The rate comes from the mean interval and is not an average of single rates: 20 ms gives 50
  // fps. With no intervals it is reported as 0.
  const double meanInterval = Mean(intervals);
  nlohmann::json figures{{"window_frames", times.size()},
                         {"window_width", options.width},
                         {"window_height", options.height},
                         {"window_cpu_ms", Mean(cpu)},
                         {"window_cpu_p99_ms", Percentile(cpu, 0.99)},
                         {"window_outside_gpu_wait_ms", Mean(outside)},
                         {"window_frame_mean_ms", meanInterval},
                         {"window_frame_p99_ms", Percentile(intervals, 0.99)},
                         {"window_frame_max_ms", Percentile(intervals, 1.0)},
                         {"window_fps", meanInterval > 0 ? 1000.0 / meanInterval : 0.0}};
  std::printf("%s\n", fmt::format("window: {} frames at {}x{} driven by the bot: {:.1f} fps, frame mean {:.2f} ms, "
                                  "99th percentile {:.2f} ms, slowest {:.2f} ms (target 16.7 ms)",
                                  times.size(), options.width, options.height, meanInterval > 0 ? 1000.0 / meanInterval : 0.0,
                                  meanInterval, Percentile(intervals, 0.99), Percentile(intervals, 1.0))
                          .c_str());
  std::printf("%s\n", fmt::format("window main thread: {:.2f} ms of CPU a frame outside the GPU wait, 99th percentile "
                                  "{:.2f} ms ({:.2f} ms of wall time) (target 2 ms)",
                                  Mean(cpu), Percentile(cpu, 0.99), Mean(outside))
                          .c_str());
  std::string split;
  for (int p = 0; p < WindowFrameTimes::kPartCount; ++p) {
    // Makes a JSON key from the part's printed name, so renaming a part also renames its figures.
    // A name such as "A b" gives window_a_b_ms and window_a_b_cpu_ms. The lambda takes an unsigned
    // char because tolower is undefined for negative values.
    std::string key = WindowFrameTimes::Name(p);
    std::replace(key.begin(), key.end(), ' ', '_');
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    figures["window_" + key + "_ms"] = Mean(partWall[p]);
    figures["window_" + key + "_cpu_ms"] = Mean(partCpu[p]);
    split += fmt::format("{}{} {:.2f} ms ({:.2f} on the CPU)", p == 0 ? "" : ", ", WindowFrameTimes::Name(p),
                         Mean(partWall[p]), Mean(partCpu[p]));
  }
  std::printf("window frame parts: %s\n", split.c_str());
  if (!options.benchJson.empty() && !WriteJson(options.benchJson, figures)) return 1;
  return 0;
}

}  // namespace curbside

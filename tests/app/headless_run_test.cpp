#include "engine/image/image.h"
#include "engine/net/digest.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

TEST(HeadlessRun, RunsFramesWritesTraceAndSavesOnQuit) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  // Past the splash's boot (about 14 s at 30 frames a second) into the game.
  auto run = RunGame("--headless --frames 600 --seed 5 --data-dir " + (dir / "data").string() + " --trace " + trace);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  std::vector<std::pair<std::string, int>> stages;
  for (auto& l : lines) {
    EXPECT_TRUE(l.contains("frame") && l.contains("time") && l.contains("event")) << l.dump();
    if (l["event"] == "SplashStage") stages.emplace_back(l["stage"].get<std::string>(), l["percent"].get<int>());
  }
  // The boot is traced: the splash's stages in order, each ending at its share of the bar.
  const std::vector<std::pair<std::string, int>> boot = {
      {"LoadSDK", 30}, {"LoadMRec", 40}, {"LoadScene", 70}, {"ShowScene", 90}, {"LoadSplashAd", 100}};
  EXPECT_EQ(stages, boot);
  // The quit hook saves the record.
  auto& last = lines.back();
  EXPECT_EQ(last["event"], "Save");
  EXPECT_EQ(last["key"], "UserDataSave");
  EXPECT_EQ(last["frame"], 600);
  std::ifstream save(dir / "data" / "save.json");
  auto saved = nlohmann::json::parse(save);
  EXPECT_EQ(saved["UserDataSave"]["currentLevel"], 1);
  EXPECT_EQ(saved["UserDataSave"]["listCarPurchased"][0]["carId"], "car_0");
}

TEST(HeadlessRun, ArgumentsAreCheckedWithAOneLineReason) {
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  std::vector<Case> cases = {
      {"--help", 0, "--headless"},
      {"--frames -3 --headless", 2, "--frames"},
      {"--frames many --headless", 2, "--frames"},
      {"--no-such-flag", 2, "no-such-flag"},
      {"--headless --screenshot x.png", 2, "--screenshot"},
      {"--headless --frames 1000000001", 2, "--frames needs a count from 0 to 1000000000"},
      {"--headless --frames 99999999999999999999999", 2, "--frames"},
      {"--headless --frames 1 --data-dir ''", 2, "--data-dir needs a file or folder name"},
      {"--headless --frames 1 --trace ''", 2, "--trace needs a file or folder name"},
      {"--frames 1 --screenshot ''", 2, "--screenshot needs a file or folder name"},
      {"--headless --frames 1 --bench-json x.json", 2, "--bench-json writes the figures of --bench or --bench-window"},
      {"--bench --bench-json ''", 2, "--bench-json needs a file or folder name"},
      {"--bench --bench-window", 2, "give one of them"},
      {"--bench-window --headless", 2, "--bench-window measures the window"},
      {"--headless --frames 1 --level 0", 2, "--level"},
      {"--headless --frames 1 --seed -4", 2, "--seed needs a whole number from 0 to 18446744073709551615"},
      {"--headless --frames 1 --seed 18446744073709551616", 2, "--seed needs a whole number"},  // 2^64
      {"--headless --frames 1 --seed 12abc", 2, "--seed needs a whole number"},
  };
  for (auto& c : cases) {
    auto run = RunGame(c.args);
    EXPECT_EQ(run.exitCode, c.code) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    if (c.code == 2) {
      EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
      EXPECT_LT(run.output.size(), 120u) << "a short line: " << run.output;
    }
  }
}

// An output the run was asked for that cannot be written fails the run with the reason.
TEST(HeadlessRun, FailedTraceAndScreenshotWritesExitNonZero) {
  TempDir dir;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  struct Case {
    std::string args;
    std::string says;
  };
  for (auto& c : std::vector<Case>{{"--headless --frames 30 --trace /dev/full", "cannot write the trace file /dev/full"},
                                   {"--frames 5 --screenshot /dev/full", "cannot write the screenshot /dev/full"},
                                   {"--frames 5 --screenshot /no/such/folder/x.png", "cannot write the screenshot"}}) {
    auto run = RunGame(c.args + " --data-dir " + (dir / "data").string());
    EXPECT_NE(run.exitCode, 0) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}


// Where there is no display (over SSH, DISPLAY unset), SDL would quietly fall back to its offscreen
// driver and the game would run where no one sees it: it says why it stops and how to play
// without a window, in one line, before anything starts.
TEST(WindowRun, WithoutADisplayTheGameSaysSoAndHowToRunHeadless) {
  TempDir dir;
  auto run = RunGame("--frames 5 --data-dir " + (dir / "data").string(),
                     "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::string line =
      "curbside: no display found (DISPLAY and WAYLAND_DISPLAY are unset or cannot be reached); to play without a "
      "window run curbside --headless\n";
  ASSERT_GE(run.output.size(), line.size()) << run.output;
  EXPECT_EQ(run.output.substr(run.output.size() - line.size()), line) << run.output;
  EXPECT_EQ(run.output.find("Window:"), std::string::npos) << "a window was opened: " << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "save.json")) << "the game started before it stopped";
  // Asked for by name, the offscreen driver still renders (CI's screenshots).
  auto offscreen = RunGame("--frames 2 --width 90 --height 160 --screenshot " + (dir / "x.png").string() +
                               " --data-dir " + (dir / "data").string(),
                           "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(offscreen.exitCode, 0) << offscreen.output;
}

TEST(WindowRun, ScreenshotOfTheGameSceneShowsTheStreetTheCarAndStatusText) {
  TempDir dir;
  auto png = (dir / "shot.png").string();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto run = RunGame("--no-splash --frames 30 --screenshot " + png + " --data-dir " + (dir / "data").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto image = engine::ReadImageFile(png);
  ASSERT_TRUE(image.has_value()) << run.output;
  ASSERT_EQ(image->width, 720);
  ASSERT_EQ(image->height, 1280);
  auto pixel = [&](int x, int y) {
    auto p = image->Pixel(x, y);
    return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
  };
  std::set<uint32_t> colours;
  for (int y = 0; y < image->height; y += 16)
    for (int x = 0; x < image->width; x += 16) colours.insert(pixel(x, y));
  EXPECT_GT(colours.size(), 8u);
  // The chase view looks down the street: dark grey asphalt below, and the car's white body where
  // the camera keeps it, a little below the middle.
  auto grey = [](uint32_t c, int lo, int hi) {
    int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return std::abs(r - g) < 20 && std::abs(b - r) < 25 && r >= lo && r <= hi;
  };
  EXPECT_TRUE(grey(pixel(250, 1200), 30, 110)) << std::hex << pixel(250, 1200);
  EXPECT_TRUE(grey(pixel(330, 740), 200, 255)) << std::hex << pixel(330, 740);
  // The game screen's top bar carries light text ("LEVEL") on a dark band.
  int light = 0;
  for (int x = 250; x < 470; ++x)
    for (int y = 60; y < 100; ++y) light += (pixel(x, y) & 0xFF) > 200;
  EXPECT_GT(light, 50);
}

TEST(HeadlessRun, TheSdkStartsLogsItsSessionAndTakesNewRemoteValuesOnTheNextRun) {
  TempDir dir;
  auto data = dir / "data";
  auto run = RunGame("--headless --frames 600 --data-dir " + data.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto events = ReadTrace((data / "analytics.jsonl").string());
  auto has = [&](const std::string& name) {
    for (auto& e : events)
      if (e.value("name", "") == name) return true;
    return false;
  };
  EXPECT_TRUE(has("app_sesion_start"));
  EXPECT_TRUE(has("session_count"));
  EXPECT_NE(run.output.find("RemoteConfig: Initialization failed"), std::string::npos);  // no remote file yet

  std::ofstream(data / "remote_config.json") << R"({"app_perspective_mode": false})";
  run = RunGame("--headless --frames 600 --data-dir " + data.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(data / "prefs.json");
  auto prefs = nlohmann::json::parse(in);
  ASSERT_TRUE(prefs.contains("kv_rc_app_perspective_mode")) << prefs.dump();
  EXPECT_EQ(prefs["kv_user_id"].get<std::string>().size(), 32u);
  events = ReadTrace((data / "analytics.jsonl").string());
  int sessions = 0;
  for (auto& e : events) sessions += e.value("name", "") == "app_sesion_start";
  EXPECT_EQ(sessions, 2);
}

// A seeded headless run replays exactly: twice the same trace, and each run the one recorded.
// The runs differ in seed, level and bot, so a rounding change one route misses shows on another.
// When the simulation changes on purpose, tools/record_trace_digest.py records the new digests.
TEST(HeadlessRun, SeededAutoplayRunsAreDeterministic) {
  std::ifstream recordFile(std::string(CURBSIDE_SOURCE_DIR) + "/tests/app/seeded_trace_digest.json");
  ASSERT_TRUE(recordFile) << "tests/app/seeded_trace_digest.json is missing: run tools/record_trace_digest.py";
  auto record = nlohmann::json::parse(recordFile);
  ASSERT_TRUE(record.contains("runs") && record["runs"].size() >= 2) << "run tools/record_trace_digest.py";
  TempDir dir;
  int n = 0;
  for (const auto& run : record["runs"]) {
    std::string args;
    for (auto& a : run["args"]) args += a.get<std::string>() + " ";
    SCOPED_TRACE(args);
    // The first run is played twice: the same seed must give the same trace within one build.
    std::vector<std::string> traces;
    for (int again = 0; again < (n == 0 ? 2 : 1); ++again) {
      auto trace = (dir / ("trace" + std::to_string(n) + "-" + std::to_string(again) + ".jsonl")).string();
      auto data = dir / ("data" + std::to_string(n) + "-" + std::to_string(again));
      auto r = RunGame(args + "--data-dir " + data.string() + " --trace " + trace);
      ASSERT_EQ(r.exitCode, 0) << r.output;
      std::ifstream in(trace);
      traces.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_GT(traces[0].size(), 200u);
    if (traces.size() == 2) {
      ASSERT_EQ(traces[0], traces[1]) << "two runs with the same seed differ";
    }
    EXPECT_EQ(engine::net::Digest::Sha256Hex(traces[0]), run["sha256"].get<std::string>())
        << "the seeded run no longer plays as recorded; if the simulation changed on purpose, run "
           "tools/record_trace_digest.py and commit the new digests with the change";
    ++n;
  }
}

// --level N plays N without writing N over the saved level; a win there saves as any win does.
TEST(HeadlessRun, StartingAtALevelKeepsTheSavedLevelUntilAWin) {
  TempDir dir;
  auto data = dir / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / "save.json") << R"({"UserDataSave": {"currentLevel": 6, "levelMax": 6, "money": 40}})";
  auto trace = (dir / "trace.jsonl").string();
  auto run = RunGame("--headless --autoplay --level 3 --frames 3000 --seed 3 --data-dir " + data.string() + " --trace " + trace);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  bool won = false;
  int saves = 0, expected = 6;
  for (auto& line : ReadTrace(trace)) {
    if (line["event"] == "LevelAdvanced") {
      won = won || line["fromLevel"] == 3;
      expected = line["toLevel"];
    }
    if (line["event"] != "Save" || line["key"] != "UserDataSave") continue;
    ++saves;
    EXPECT_EQ(line["value"]["currentLevel"], expected) << line.dump();
  }
  EXPECT_TRUE(won) << "the bot should win level 3 within the run";
  EXPECT_GE(saves, 2);

  // Without a win the saved level stays whatever the start level.
  std::ofstream(data / "save.json", std::ios::trunc) << R"({"UserDataSave": {"currentLevel": 6, "levelMax": 6}})";
  run = RunGame("--headless --level 3 --frames 60 --data-dir " + data.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(data / "save.json");
  EXPECT_EQ(nlohmann::json::parse(in)["UserDataSave"]["currentLevel"], 6);
}

// A broken level file is reported with its name and the game keeps running instead of crashing.
TEST(HeadlessRun, ABrokenLevelFileIsReportedAndTheGameRunsOn) {
  TempDir dir;
  auto assets = dir / "assets";
  std::filesystem::copy(std::string(CURBSIDE_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
  std::ofstream(assets / "levels" / "levels.json", std::ios::trunc) << "{ \"levelInfos\": [ { \"segments\": [";
  auto run = RunGame("--headless --autoplay --frames 300 --data-dir " + (dir / "data").string(),
                     "CURBSIDE_ASSETS=" + assets.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("levels.json"), std::string::npos) << run.output;
}

// The bot plays the first five levels from a fresh record: each is won and followed by the next,
// and within each level every delivery happens in order (a guest gets off only after boarding, a
// stack is unloaded only once all its parcels are on it).
TEST(HeadlessRun, AutoplayWinsTheFirstFiveLevelsWithTheirDeliveriesInOrder) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  // The game stands still under each level's interstitial, so the frames include those 5 s.
  auto r = RunGame("--headless --autoplay --frames 10800 --seed 3 --data-dir " + (dir / "data").string() +
                   " --trace " + trace);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  struct Level {
    bool ended = false;
    int boarded = 0, gotOff = 0, stopped = 0, loaded = 0, unloaded = 0;
    std::vector<std::string> faults;
  };
  std::vector<Level> levels(1);
  std::vector<std::pair<int, int>> advances;
  int parcelsOnStack = 0;
  for (auto& e : ReadTrace(trace)) {
    std::string ev = e.value("event", "");
    Level& l = levels.back();
    if (ev == "OnGuestChangeStatus") {
      std::string s = e.value("guestStatus", "");
      if (s == "InCar") ++l.boarded;
      if (s == "GetOff" && ++l.gotOff > l.boarded) l.faults.push_back("a guest got off who never boarded");
      if (s == "Stop" && ++l.stopped > l.gotOff) l.faults.push_back("a guest reached a stop without getting off");
    } else if (ev == "PackageLoaded") {
      ++l.loaded;
      parcelsOnStack = e.value("of", 0);
    } else if (ev == "PackageUnloaded") {
      if (l.loaded < parcelsOnStack || parcelsOnStack == 0) l.faults.push_back("unloaded before the stack was full");
      l.unloaded += e.value("count", 0);
    } else if (ev == "OnChangeStateGame" && e.value("gameState", "") == "End") {
      if (l.ended) l.faults.push_back("ended twice");
      l.ended = true;
    } else if (ev == "LevelAdvanced") {
      advances.emplace_back(e.value("fromLevel", 0), e.value("toLevel", 0));
      if (!l.ended) l.faults.push_back("advanced without ending");
      levels.emplace_back();
      parcelsOnStack = 0;
    }
  }
  ASSERT_GE(advances.size(), 5u) << r.output;
  int parcelLevels = 0;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const Level& l = levels[static_cast<size_t>(n - 1)];
    EXPECT_EQ(advances[static_cast<size_t>(n - 1)], std::make_pair(n, n + 1));
    EXPECT_TRUE(l.ended);
    EXPECT_TRUE(l.faults.empty()) << l.faults.front();
    EXPECT_GT(l.boarded + l.unloaded, 0) << "nothing was delivered";
    EXPECT_EQ(l.gotOff, l.boarded);
    EXPECT_EQ(l.stopped, l.gotOff);
    EXPECT_EQ(l.unloaded, l.loaded);
    parcelLevels += l.unloaded > 0;
  }
  EXPECT_GE(parcelLevels, 1) << "none of the first levels carried parcels";
}

// The shipped settings start the ad break with the SDK: every 90 s of game time it shows the
// interstitial it checked with placement "ad_break", and 30 s after each break the collapsible
// MREC comes up, again 35 s later (5 s shown, 30 s gone) until the next break takes it off.
TEST(HeadlessRun, TheAdBreakComesEveryNinetySecondsOfPlayAndTheCollapsibleBannerAfterIt) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  // The break's own rhythm: no show policy keeps its interstitials apart from the level ends' ones.
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "remote_config.json") << kNoInterstitialCadence;
  // 12000 frames of play, and the frames the game stands still under the level-end interstitials.
  auto r = RunGame("--headless --autoplay --frames 14000 --seed 7 --data-dir " + (dir / "data").string() +
                   " --trace " + trace);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<double> breaks, collapsible;
  int breakAnswers = 0, returnOpenAds = 0;
  for (auto& e : ReadTrace(trace)) {
    const std::string ev = e.value("event", ""), placement = e.value("placement", "");
    if (ev == "ad_request" && placement == "ad_break") {
      EXPECT_EQ(e.value("format", ""), "interstitial");
      breaks.push_back(e.value("time", 0.0));
    } else if (ev == "ad_status" && placement == "ad_break") {
      EXPECT_EQ(e.value("status", ""), "ShowOk");
      ++breakAnswers;
    } else if (ev == "ad_request" && placement == "collapsible") {
      collapsible.push_back(e.value("time", 0.0));
    } else if (ev == "ad_request" && placement == "return_game") {
      ++returnOpenAds;
    }
  }
  ASSERT_EQ(breaks.size(), 2u) << r.output;
  EXPECT_EQ(breakAnswers, 2);
  EXPECT_NEAR(breaks[0], 90, 0.5);
  ASSERT_GE(collapsible.size(), 2u);
  EXPECT_GT(collapsible[0], breaks[0] + 30);
  EXPECT_LT(collapsible[0], breaks[0] + 35);
  EXPECT_NEAR(collapsible[1] - collapsible[0], 35, 0.5);
  for (double t : collapsible) EXPECT_TRUE(t < breaks[1] || t > breaks[1] + 30) << t;
  // The app never left: no ad is a return to it.
  EXPECT_EQ(returnOpenAds, 0);
}

// --bench drives the bot and reports a frame's and a level build's cost against their targets; it
// measures in a folder of its own, so the player's saved game is never advanced by it.
TEST(HeadlessRun, BenchReportsFramesAndLevelBuildsWithoutTouchingTheSavedGame) {
  TempDir dir;
  auto home = dir / "home";
  std::filesystem::create_directories(home);
  const auto json = (dir / "bench.json").string();
  auto run = RunGame("--bench --frames 240 --bench-json " + json, "XDG_DATA_HOME=" + home.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("frames: 240 driven by the bot"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(target 250 us)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("level builds: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(target 2 ms)"), std::string::npos) << run.output;
  // The lines later runs are compared on: the biggest level's frames, each level played with its
  // build, and the slowest frame with what it was doing.
  for (const char* line : {R"(biggest level: level \d+ \(\d+ segments\): 240 frames driven by the bot: mean [\d.]+ us, )"
                           R"(99th percentile [\d.]+ us, slowest [\d.]+ us)",
                           R"(\nlevel 1: \d+ frames: mean [\d.]+ us, 99th percentile [\d.]+ us, slowest [\d.]+ us; )"
                           R"(build [\d.]+ ms\n)",
                           R"(\nslowest frame: [\d.]+ ms \([\d.]+ ms on the CPU\): run [12] frame \d+, level \d+ frame \d+, )"
                           R"(.*mostly [a-z, ]+ \([\d.]+ ms\), \d+ objects made, \d+ freed\n)",
                           R"(\nframes above 4 ms: \d+ of 480 \(target 0\)\n)",
                           R"(\nbiggest level: physics step [\d.]+ us a frame \([\d.]+ steps of [\d.]+ us\), the frame )"
                           R"([\d.]+ times it \(target 2.5\); the bot [\d.]+ us a frame)"})
    EXPECT_TRUE(std::regex_search(run.output, std::regex(line))) << line << "\n" << run.output;
  EXPECT_TRUE(std::filesystem::is_empty(home)) << "the bench wrote into the player's data folder";

  // The same figures for a script: the biggest level's frame against the physics step, the bot's
  // share apart, the builds and the slowest frame, agreeing with the printed lines.
  std::ifstream in(json);
  const auto figures = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(figures.is_object()) << json;
  for (const char* key : {"frame_mean_us", "frame_p99_us", "bullet_step_mean_us", "bot_mean_us", "build_mean_ms",
                          "build_max_ms", "slowest_frame_ms", "frames_over_4ms"})
    EXPECT_TRUE(figures.contains(key) && figures[key].is_number()) << key << ": " << figures.dump();
  EXPECT_GT(figures.value("bullet_step_mean_us", 0.0), 0);
  EXPECT_GT(figures.value("frame_mean_us", 0.0), figures.value("bullet_step_mean_us", 0.0));
  EXPECT_GT(figures.value("frame_mean_us", 0.0), figures.value("bot_mean_us", 0.0));
  EXPECT_GT(figures.value("bot_mean_us", 0.0), 0);
  EXPECT_NEAR(figures.value("bullet_steps_per_frame", 0.0), 200.0 / 240.0, 0.02) << "0.02 s steps in 1/60 s frames";
  std::smatch biggest;
  ASSERT_TRUE(std::regex_search(run.output, biggest, std::regex(R"(biggest level: level (\d+) \(\d+ segments\): 240 frames driven by the bot: mean ([\d.]+) us)")));
  EXPECT_EQ(figures.value("biggest_level", 0), std::stoi(biggest[1]));
  EXPECT_NEAR(figures.value("frame_mean_us", 0.0), std::stod(biggest[2]), 0.051);
  std::smatch over;
  ASSERT_TRUE(std::regex_search(run.output, over, std::regex(R"(frames above 4 ms: (\d+) of)")));
  EXPECT_EQ(figures.value("frames_over_4ms", -1), std::stoi(over[1]));
}

// --bench-window plays in a window and splits the main thread's frame into its parts; its figures
// go to the JSON file as --bench's do. A few frames at a small size here: the measurement itself
// is the 600-frame default.
TEST(WindowRun, BenchWindowSplitsTheMainThreadsFrame) {
  TempDir dir;
  const auto json = (dir / "window.json").string();
  auto run = RunGame("--bench-window --frames 20 --width 180 --height 320 --bench-json " + json,
                     "SDL_VIDEODRIVER=offscreen XDG_DATA_HOME=" + (dir / "home").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(window: 20 frames at 180x320 driven by the bot: [\d.]+ fps)")))
      << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(window frame parts: step [\d.]+ ms \([\d.]+ on the CPU\), )"
                                                       R"(scene build .*, UI build .*, submit .*, GPU wait )")))
      << run.output;
  std::ifstream in(json);
  const auto figures = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(figures.is_object()) << json;
  EXPECT_EQ(figures.value("window_frames", 0), 20);
  for (const char* key : {"window_cpu_ms", "window_frame_p99_ms", "window_step_ms", "window_scene_build_ms",
                          "window_ui_build_ms", "window_submit_ms", "window_gpu_wait_ms"})
    EXPECT_GT(figures.value(key, 0.0), 0) << key << ": " << figures.dump();
  // The CPU part is the four parts outside the wait, on this thread's clock.
  const double parts = figures.value("window_step_cpu_ms", 0.0) + figures.value("window_scene_build_cpu_ms", 0.0) +
                       figures.value("window_ui_build_cpu_ms", 0.0) + figures.value("window_submit_cpu_ms", 0.0);
  EXPECT_NEAR(figures.value("window_cpu_ms", 0.0), parts, 1e-6);
}

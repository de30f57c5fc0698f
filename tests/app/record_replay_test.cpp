// --record and --replay: a recorded run, in the window or headless, replays to the same trace byte
// for byte; a changed press changes the trace from its frame on; a killed run's recording replays
// to the same trace up to the kill; a damaged, foreign or unsafe file is refused with its reason.
#include "app/lib/game_session.h"
#include "app/lib/run_record.h"
#include "app/lib/window_loop.h"
#include "engine/platform/window.h"
#include "game/core/game_manager.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"
#include "test_support/window_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>

using namespace curbside;
namespace fs = std::filesystem;

namespace {

RunRecord ReadRecord(const fs::path& path) {
  RunRecord record;
  std::string error;
  EXPECT_TRUE(ReadRunRecord(path.string(), record, error)) << error;
  return record;
}

void WriteRecord(const fs::path& path, const RunRecord& record) {
  std::string bytes = EncodeRecordHeader(record.header);
  for (size_t i = 0; i < record.frames.size(); ++i) bytes += EncodeRecordFrame(i, record.frames[i]);
  if (record.complete) bytes += EncodeRecordEnd(record.frames.size());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

GameRun Replay(const fs::path& record, const fs::path& trace) {
  return RunGame("--replay " + record.string() + " --trace " + trace.string());
}

int64_t FrameOf(const std::string& traceLine) { return nlohmann::json::parse(traceLine).value("frame", int64_t{-1}); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A short headless recording to take apart.
fs::path HeadlessRecording(const TempDir& dir) {
  auto rec = dir / "headless.rec";
  auto run = RunGame("--headless --autoplay --frames 90 --seed 3 --data-dir " + (dir / "recorded").string() +
                     " --record " + rec.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return rec;
}

}  // namespace

// A windowed autoplay run recorded with the player's click before the bot's first tap (the press
// that starts the level). A wall-clock run would meet the level's hazards at other moments on a
// busy machine, so this one steps 1/60 s a frame, as a screenshot run does, to be sure of the
// crash; the wall clock's own path is the next test.
TEST(RecordReplay, AWindowedRunWithACrashAndAContinueReplaysHeadlessToTheSameTrace) {
  TempDir dir;
  AppOptions o;
  o.autoplay = true;
  o.reckless = true;
  o.level = 11;  // the reckless bot with seed 5 meets a car there about 12 s in
  o.seed = 5;
  o.noSplash = true;
  o.width = 180;
  o.height = 320;
  o.frames = 1500;
  o.screenshot = (dir / "last.png").string();
  o.networkReachable = true;  // as the window tests' session answers
  o.dataDir = (dir / "data").string();
  o.record = (dir / "run.rec").string();
  o.trace = (dir / "window.jsonl").string();
  bool revived = false, continued = false;
  {
    auto session = StartWindowSession(o);
    ASSERT_TRUE(session);
    auto* gm = session->World().Get<GameManager>();
    ASSERT_NE(gm, nullptr);
    int64_t quitAt = -1;
    RunWindowSession(*session, [&](engine::Window& window, int64_t n) {
      if (n == 2) window.SimulatePointer(engine::PointerEventKind::Press, {90, 200});
      if (n == 6) window.SimulatePointer(engine::PointerEventKind::Release, {90, 200});
      auto state = gm->GetCurrentGameState();
      if (state == GameStates::Revive) revived = true;
      if (revived && state == GameStates::Run && quitAt < 0) {
        continued = true;
        quitAt = n + 30;
      }
      if (n == quitAt) window.SimulateSystemEvent(engine::SystemEventKind::Quit);
    });
  }
  ASSERT_TRUE(revived && continued) << "the recorded run had no crash and continue to replay";
  const std::string recorded = ReadFileText(o.trace);
  ASSERT_NE(recorded.find("\"isCrash\":true"), std::string::npos);

  for (const char* name : {"replay1.jsonl", "replay2.jsonl"}) {
    auto run = Replay(o.record, dir / name);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(ReadFileText(dir / name) == recorded) << name << " differs from the recorded run's trace";
  }

  // The player's click moved to the middle of the drive, where lifting the finger takes the
  // bot's hold away for a moment: the trace is the same before that frame and differs from it on.
  RunRecord record = ReadRecord(o.record);
  ASSERT_TRUE(record.complete);
  constexpr size_t kLater = 300;
  size_t pressFrame = record.frames.size();
  std::vector<RecordEvent> click;
  for (size_t i = 0; i < record.frames.size() && i < 20; ++i) {
    auto& events = record.frames[i].events;
    for (auto it = events.begin(); it != events.end();) {
      if (it->kind == RecordEventKind::Press || it->kind == RecordEventKind::Release) {
        if (it->kind == RecordEventKind::Press) pressFrame = std::min(pressFrame, i);
        click.push_back(*it);
        it = events.erase(it);
      } else {
        ++it;
      }
    }
  }
  ASSERT_EQ(click.size(), 2u) << "the player's click was not recorded";
  ASSERT_LT(pressFrame + kLater + 2, record.frames.size());
  record.frames[pressFrame + kLater].events.push_back(click[0]);
  record.frames[pressFrame + kLater + 2].events.push_back(click[1]);
  WriteRecord(dir / "changed.rec", record);
  auto run = Replay(dir / "changed.rec", dir / "changed.jsonl");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto a = Lines(recorded), b = Lines(ReadFileText(dir / "changed.jsonl"));
  size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  ASSERT_FALSE(same == a.size() && same == b.size()) << "the changed press left the trace as it was";
  // Trace frames count from 1: the press recorded in frame i is stepped in trace frame i + 1.
  const std::string& first = same < a.size() ? a[same] : b[same];
  EXPECT_GE(FrameOf(first), static_cast<int64_t>(pressFrame + kLater) + 1) << "differs before the changed press: " << first;
}

// On the wall clock, through the splash: each frame's measured step and clock reading, the
// player's click, and the window losing and regaining focus (a pause and a resume, with frames in between that step
// nothing) all come back in the replay.
TEST(RecordReplay, AWindowedRunOnTheWallClockReplaysToTheSameTrace) {
  TempDir dir;
  AppOptions o;
  o.autoplay = true;
  o.seed = 3;
  o.width = 180;
  o.height = 320;
  o.frames = 150;
  o.networkReachable = true;
  o.dataDir = (dir / "data").string();
  o.record = (dir / "run.rec").string();
  o.trace = (dir / "window.jsonl").string();
  {
    auto session = StartWindowSession(o);
    ASSERT_TRUE(session);
    // A frame in the background does not count: the hook hears its number again.
    int focus = 0;
    RunWindowSession(*session, [&](engine::Window& window, int64_t n) {
      if (n == 2) window.SimulatePointer(engine::PointerEventKind::Press, {90, 200});
      if (n == 6) window.SimulatePointer(engine::PointerEventKind::Release, {90, 200});
      if (n == 60 && focus == 0) window.SimulateSystemEvent(engine::SystemEventKind::FocusLost);
      if (n == 60 && focus == 3) window.SimulateSystemEvent(engine::SystemEventKind::FocusGained);
      if (n == 60) ++focus;
    });
  }
  RunRecord record = ReadRecord(o.record);
  EXPECT_EQ(record.header["realTime"], "recorded");
  bool paused = false, resumed = false, stoodStill = false;
  for (auto& f : record.frames) {
    for (auto& e : f.events) {
      paused = paused || e.kind == RecordEventKind::Pause;
      resumed = resumed || e.kind == RecordEventKind::Resume;
    }
    stoodStill = stoodStill || !f.stepped;
  }
  EXPECT_TRUE(paused && resumed && stoodStill);
  auto run = Replay(o.record, dir / "replay.jsonl");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string recorded = ReadFileText(o.trace);
  // The splash's stages run on the SDK's real-time waits: the frames' clock readings drive them.
  ASSERT_NE(recorded.find("\"event\":\"SplashStage\""), std::string::npos);
  EXPECT_TRUE(ReadFileText(dir / "replay.jsonl") == recorded) << "the replay's trace differs from the recorded run's";
}

TEST(RecordReplay, ARunKilledMidLevelReplaysToTheSameTraceUpToTheKill) {
  TempDir dir;
  const auto rec = dir / "killed.rec", trace = dir / "killed.jsonl";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    const std::string data = (dir / "data").string(), r = rec.string(), t = trace.string();
    execl(CURBSIDE_BINARY, CURBSIDE_BINARY, "--headless", "--autoplay", "--seed", "4", "--frames", "1000000", "--data-dir",
          data.c_str(), "--record", r.c_str(), "--trace", t.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // Killed once the car is on its way: the first checkpoint of the first level is behind it.
  std::string seen;
  char buf[4096];
  ssize_t n;
  while (seen.find("CurrentCheckPoint: 2") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
    seen.append(buf, static_cast<size_t>(n));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed:\n" << seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0);

  RunRecord record = ReadRecord(rec);
  EXPECT_FALSE(record.complete);
  ASSERT_GT(record.frames.size(), 60u);
  auto run = Replay(rec, dir / "replay.jsonl");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("ends without its end record"), std::string::npos) << run.output;
  const std::string killed = ReadFileText(trace), replayed = ReadFileText(dir / "replay.jsonl");
  ASSERT_FALSE(killed.empty());
  ASSERT_GE(replayed.size(), killed.size());
  EXPECT_TRUE(replayed.compare(0, killed.size(), killed) == 0) << "the replay's trace does not begin with the killed run's";
  // Past the kill the replay goes no further than the frames the recording holds (and its quit).
  for (auto& line : Lines(replayed.substr(killed.size())))
    EXPECT_LE(FrameOf(line), static_cast<int64_t>(record.frames.size())) << line;
}

TEST(RecordReplay, ADamagedForeignOrRandomFileIsRefusedWithItsReason) {
  TempDir dir;
  const auto good = HeadlessRecording(dir);
  const std::string bytes = ReadFileText(good);
  ASSERT_GT(bytes.size(), 1000u);
  RunRecord parsed;
  std::string error;
  ASSERT_TRUE(ParseRunRecord(bytes, parsed, error)) << error;
  ASSERT_TRUE(parsed.complete);

  // Cut inside a record: a cut on a record's edge reads as a run killed there.
  size_t cut = bytes.size() / 2;
  while (ParseRunRecord(std::string_view(bytes).substr(0, cut), parsed, error)) --cut;
  RunRecord otherAssets = ReadRecord(good), otherBuild = otherAssets;
  otherAssets.header["assets"] = std::string(64, '0');
  otherBuild.header["version"] = "0.0.1";
  std::string random(4096, '\0');
  std::mt19937 noise(23);
  for (auto& c : random) c = static_cast<char>(noise());
  std::string otherFormat = bytes;
  otherFormat[16] = 9;  // the format number after the magic
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"cut in half", bytes.substr(0, cut), "runs past the end of the file"},
      {"other assets", "", "recorded with other assets"},
      {"other build", "", "recorded by build \"0.0.1\""},
      {"random bytes", random, "not a Curbside recording"},
      {"other format", otherFormat, "recording format 9; this build reads format 1"},
  };
  WriteRecord(dir / "assets.rec", otherAssets);
  WriteRecord(dir / "build.rec", otherBuild);
  cases[1].bytes = ReadFileText(dir / "assets.rec");
  cases[2].bytes = ReadFileText(dir / "build.rec");
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir / "case.rec";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    auto run = Replay(file, dir / "case.jsonl");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("curbside: cannot replay " + file.string() + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  }
  // The damaged piece is named with its frame.
  ASSERT_FALSE(ParseRunRecord(cases[0].bytes, parsed, error));
  EXPECT_NE(error.find("damaged at frame "), std::string::npos) << error;
}

TEST(RecordReplay, UnsafeFramesAreRefusedWithTheFrameAndTheReason) {
  const nlohmann::json header{{"format", 1}};
  const std::string head = EncodeRecordHeader(header);
  RecordFrame ok{.stepped = true, .dt = 1.0 / 60, .realTime = 0.5, .size = {}, .events = {}};
  auto with = [&](auto change) {
    RecordFrame f = ok;
    change(f);
    return head + EncodeRecordFrame(0, ok) + EncodeRecordFrame(1, f);
  };
  // A frame record whose length says more than the file holds, and one whose tag is unknown.
  std::string pastEnd = head + EncodeRecordFrame(0, ok) + EncodeRecordFrame(1, ok);
  uint32_t huge = 60000;
  std::memcpy(pastEnd.data() + head.size() + EncodeRecordFrame(0, ok).size() + 1, &huge, sizeof huge);
  std::string unknownRecord = head + EncodeRecordFrame(0, ok) + "X";
  // An event of an unknown kind, made by changing the kind byte after the writer wrote it.
  RecordFrame pressFrame = ok;
  pressFrame.events.push_back({RecordEventKind::Press, 10, 10, 0});
  std::string unknownEvent = head + EncodeRecordFrame(0, ok) + EncodeRecordFrame(1, pressFrame);
  const size_t kindAt = unknownEvent.size() - 4 - 13;  // before x, y, finger and the checksum
  unknownEvent[kindAt] = 42;
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"negative step", with([](RecordFrame& f) { f.dt = -0.01; }), "damaged at frame 1: time step -0.01 is not from 0 to 0.1 s"},
      {"NaN step", with([](RecordFrame& f) { f.dt = std::nan(""); }), "damaged at frame 1: time step nan"},
      {"huge step", with([](RecordFrame& f) { f.dt = 1e300; }), "damaged at frame 1: time step 1e+300"},
      {"real time going back", with([](RecordFrame& f) { f.realTime = 0.25; }), "damaged at frame 1: real time goes back"},
      {"no screen", with([](RecordFrame& f) { f.size = RecordSize{0, 100, 96}; }), "damaged at frame 1: drawable size 0x100"},
      {"a press far off", with([](RecordFrame& f) { f.events.push_back({RecordEventKind::Press, 1e9f, 0, 0}); }),
       "damaged at frame 1: event 0 is at"},
      {"length past the file", pastEnd, "damaged at frame 1: the record runs past the end of the file"},
      {"unknown record kind", unknownRecord, "damaged at frame 1: unknown record kind 0x58"},
      {"unknown event kind", unknownEvent, "damaged at frame 1: its checksum does not match"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunRecord out;
    std::string error;
    EXPECT_FALSE(ParseRunRecord(c.bytes, out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The checksum catches the changed kind byte above; with the checksum mended as well, the kind
  // itself is refused.
  std::string body = unknownEvent.substr(head.size() + EncodeRecordFrame(0, ok).size() + 5);
  body.resize(body.size() - 4);
  uint32_t sum = 2166136261u;
  for (unsigned char ch : body) sum = (sum ^ ch) * 16777619u;
  std::memcpy(unknownEvent.data() + unknownEvent.size() - 4, &sum, sizeof sum);
  RunRecord out;
  std::string error;
  EXPECT_FALSE(ParseRunRecord(unknownEvent, out, error));
  EXPECT_NE(error.find("damaged at frame 1: event 0 has the unknown kind 42"), std::string::npos) << error;
}

TEST(RecordReplay, AHeadlessRecordingReplaysIntoAFolderOfItsOwn) {
  TempDir dir;
  // A returning player: the recorded folder has a save the replay must start from.
  fs::create_directories(dir / "recorded");
  auto first = RunGame("--headless --no-splash --autoplay --frames 1500 --seed 2 --data-dir " + (dir / "recorded").string());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto run = RunGame("--headless --autoplay --frames 200 --seed 2 --data-dir " + (dir / "recorded").string() +
                     " --record " + (dir / "run.rec").string() + " --trace " + (dir / "run.jsonl").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto folder = [&] {
    std::map<std::string, std::string> files;
    for (auto& f : fs::directory_iterator(dir / "recorded"))
      if (f.is_regular_file()) files[f.path().filename().string()] = ReadFileText(f.path());
    return files;
  };
  const auto recordedFiles = folder();
  // The run went on from the saved level 2: a replay from an empty folder would not match it.
  ASSERT_NE(ReadFileText(dir / "run.jsonl").find("\"currentLevel\":2"), std::string::npos);

  auto replay = Replay(dir / "run.rec", dir / "replay.jsonl");
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  EXPECT_TRUE(ReadFileText(dir / "replay.jsonl") == ReadFileText(dir / "run.jsonl"));
  EXPECT_EQ(folder(), recordedFiles) << "the replay wrote into the recorded folder";

  // Its own folder by --data-dir, never the recorded one.
  auto own = RunGame("--replay " + (dir / "run.rec").string() + " --data-dir " + (dir / "mine").string());
  EXPECT_EQ(own.exitCode, 0) << own.output;
  EXPECT_TRUE(fs::exists(dir / "mine" / "save.json"));
  auto theirs = RunGame("--replay " + (dir / "run.rec").string() + " --data-dir " + (dir / "recorded").string());
  EXPECT_EQ(theirs.exitCode, 1);
  EXPECT_NE(theirs.output.find("is the recorded run's own folder"), std::string::npos) << theirs.output;
  EXPECT_EQ(folder(), recordedFiles);
}

/*
 * Plays a recorded run again and turns the outcome into an exit code. RunReplay reads the
 * recording, rebuilds the run's options from its header, restores the recorded data files into a
 * folder that holds nothing else, and starts a GameSession on it. ReplayFrames then feeds that
 * session the recorded frames, either from a plain loop or, when watching, from the window loop.
 * The order is fixed: the files must be in place before the session's Init opens the folder, and
 * ReplayFrames needs the world that Init creates.
 */
#include "app/lib/replay.h"

#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "game/boot/splash_manager.h"
#include "sdk/mediation/local_mediation_service.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace curbside {
namespace fs = std::filesystem;


// Keeps references to the record and the session, so both must outlive this object, and Init must
// have succeeded because World() dereferences the world.
ReplayFrames::ReplayFrames(const RunRecord& record, GameSession& session) : _record(record), _session(session) {
  auto& header = record.header;
  _recordedRealTime = header.value("realTime", "") == "recorded";
  // The window's clock is what the recorded frames saw, one reading a frame; the SDK's time
  // stamps and the service answers due at a moment follow it.
  if (_recordedRealTime) session.World().GetClock().SetRealTimeSource([this] { return _realTime; });
  if (header.value("interactiveAds", false))
    if (auto* ads = session.Mediation()) ads->SetInteractive(true);
}

// The clock's source captures this object, so it is cleared here; the session lives on after the
// player and would otherwise read a destroyed _realTime.
ReplayFrames::~ReplayFrames() {
  if (_recordedRealTime) _session.World().GetClock().SetRealTimeSource({});
}

// Past the last frame this does nothing. Real time and size are set before the input, and the
// input goes in before the step, so the step sees the state the frame was recorded with.
void ReplayFrames::PlayNext() {
  if (Done()) return;
  const RecordFrame& f = _record.frames[_next++];
  if (_recordedRealTime) _realTime = f.realTime;
  // A frame carries a size only when there is one to set; later frames keep using the last one.
  // Until the first arrives, the size given at Init stands.
  if (f.size) _size = f.size;
  auto& router = _session.World().Router();
  if (_size) {
    // As the window loop does every frame: the SDK and the screens know the size before the
    // frame's presses are routed.
    _session.SetScreen(_size->width, _size->height, _size->dpi);
    if (auto* canvas = _session.World().Get<engine::Canvas>()) canvas->SetScreenSize({_size->width, _size->height});
    // The splash has a canvas of its own, which exists only while the splash does, so it is looked
    // up anew each frame.
    if (auto* splash = SplashManager::Current(_session.World()); splash && splash->GetCanvas())
      splash->GetCanvas()->SetScreenSize({_size->width, _size->height});
  }
  router.BeginFrame();
  for (const auto& e : f.events) {
    switch (e.kind) {
      case RecordEventKind::Press: router.PressAt({e.x, e.y}, e.finger); break;
      case RecordEventKind::Move: router.MoveTo({e.x, e.y}, e.finger); break;
      case RecordEventKind::Release: router.Release(e.finger); break;
      case RecordEventKind::CancelAll: router.CancelAll(); break;
      case RecordEventKind::Pause: _session.Pause(true); break;
      case RecordEventKind::Resume: _session.Pause(false); break;
      case RecordEventKind::LowMemory: _session.LowMemory(); break;
    }
  }
  // A frame without a step still delivers its events above, so a pause or resume recorded in the
  // background is not lost.
  if (f.stepped) _session.Step(f.dt);
}

// Reads with at(), so a missing key or a wrong type throws and ends in the single refusal at the
// bottom. `out` is assigned only after every check has passed.
bool ReplayOptions(const nlohmann::json& header, const AppOptions& cli, AppOptions& out, std::string& error) {
  try {
    AppOptions o;
    const auto& opts = header.at("options");
    std::string seed = header.at("seed").get<std::string>();
    // The whole text must be consumed: "12x" stops at the x and is refused, as is a number too
    // large for the seed's type.
    auto [at, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), o.seed);
    if (seed.empty() || ec != std::errc() || at != seed.data() + seed.size()) {
      error = fmt::format("the header's seed \"{}\" is not a number", seed);
      return false;
    }
    o.level = header.at("level").get<int>();
    std::string bot = header.at("bot").get<std::string>();
    if (bot != "none" && bot != "careful" && bot != "reckless") {
      error = fmt::format("the header names the unknown bot \"{}\"", bot);
      return false;
    }
    // "careful" gives autoplay alone, "reckless" gives both flags and "none" gives neither.
    o.autoplay = bot != "none";
    o.reckless = bot == "reckless";
    o.width = opts.at("width").get<int>();
    o.height = opts.at("height").get<int>();
    if (o.level < 0 || o.level > 100000 || o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192) {
      error = "the header's level or screen size is out of range";
      return false;
    }
    // Setting this, even to false, makes Init use the recorded answer instead of its headless
    // default.
    o.networkReachable = header.at("network").get<bool>();
    (void)opts.at("headless").get<bool>();
    o.noSplash = !opts.at("splash").get<bool>();
    o.networkCheck = opts.at("networkCheck").get<std::string>();
    (void)header.at("dataFiles");
    // Checked here because ReplayFrames only compares with "recorded" and would take any other
    // word for "unscaled".
    if (header.at("realTime").get<std::string>() != "recorded" && header.at("realTime").get<std::string>() != "unscaled") {
      error = "the header's real-time mode is unknown";
      return false;
    }
    // How the replay is shown and where it writes come from its own command line; the recorded
    // headless flag is only checked for its type.
    o.headless = !cli.watch;
    o.trace = cli.trace;
    o.dataDir = cli.dataDir;
    o.replay = cli.replay;
    o.watch = cli.watch;
    out = o;
    return true;
  } catch (const nlohmann::json::exception&) {
    error = "the header lacks the recorded options or holds the wrong kind of value";
    return false;
  }
}

namespace {

// A folder of the replay's own, removed when the replay is over.
struct ReplayDataFolder {
  // Stays empty when the user named the folder, and then the destructor removes nothing.
  fs::path path;
  ~ReplayDataFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

int Refuse(const AppOptions& cli, const std::string& why) {
  std::fprintf(stderr, "curbside: cannot replay %s: %s\n", cli.replay.c_str(), why.c_str());
  return 2;
}

}  // namespace

int RunReplay(const AppOptions& cli) {
  RunRecord record;
  std::string error;
  if (!ReadRunRecord(cli.replay, record, error) || !CheckRecordMatchesBuild(record.header, error)) return Refuse(cli, error);
  AppOptions options;
  if (!ReplayOptions(record.header, cli, options, error)) return Refuse(cli, error);
  // Asked before any folder is made, so a missing display leaves nothing behind.
  if (std::string why; options.watch && !engine::Window::FindDisplay(&why)) {
    std::fprintf(stderr, "curbside: %s; without --watch the replay runs headless\n", why.c_str());
    return 1;
  }
  if (!record.complete)
    engine::Log::Warning("Replay: {} ends without its end record (the run was cut off); replaying its {} frames",
                         cli.replay, record.frames.size());

  // The replay never writes into the recorded run's folder: it gets one of its own.
  ReplayDataFolder scratch;
  std::error_code ec;
  if (options.dataDir.empty()) {
    std::string pattern = (fs::temp_directory_path(ec) / "curbside-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real folder name.
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "curbside: cannot make a data folder for the replay\n");
      return 1;
    }
    scratch.path = pattern;
    options.dataDir = pattern;
  } else {
    auto recorded = record.header.value("dataDir", "");
    // equivalent() compares the folders themselves, so another spelling of the path or a symbolic
    // link to the recorded folder is caught too.
    if (!recorded.empty() && fs::exists(options.dataDir, ec) && fs::equivalent(options.dataDir, recorded, ec)) {
      std::fprintf(stderr, "curbside: --data-dir %s is the recorded run's own folder; a replay must not write there\n",
                   options.dataDir.c_str());
      return 1;
    }
    if (fs::exists(options.dataDir, ec) && !fs::is_empty(options.dataDir, ec)) {
      std::fprintf(stderr, "curbside: --data-dir %s is not empty; a replay starts from the recorded files only\n",
                   options.dataDir.c_str());
      return 1;
    }
    fs::create_directories(options.dataDir, ec);
  }
  // ReplayOptions has already made sure that the header has "dataFiles".
  if (!RestoreDataFolder(record.header["dataFiles"], options.dataDir, error)) return Refuse(cli, error);

  GameSession session(options);
  if (!session.Init(error)) {
    std::fprintf(stderr, "curbside: %s\n", error.c_str());
    return 1;
  }
  ReplayFrames frames(record, session);
  if (options.watch) {
    if (!RunWindowLoop(session, error, {}, {}, &frames)) {
      std::fprintf(stderr, "curbside: %s\n", error.c_str());
      return 1;
    }
  } else {
    while (!frames.Done()) frames.PlayNext();
  }
  // Quit writes out the data and is where a failed trace file is reported, so a replay that played
  // every frame can still return 1 here.
  if (!session.Quit(error)) {
    std::fprintf(stderr, "curbside: %s\n", error.c_str());
    return 1;
  }
  engine::Log::Info("Replay: {} frames of {} played", frames.Next(), cli.replay);
  return 0;
}

}  // namespace curbside

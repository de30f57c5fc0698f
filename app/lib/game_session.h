#pragma once
// Everything one run of the game owns: the data folder, the world, the game scene's objects and
// the trace. The headless loop and the window loop both drive one of these a frame at a time.
#include "app/lib/app_options.h"
#include "app/lib/trace_writer.h"
#include "engine/scene/world.h"

#include "engine/store/folder_lock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace Tavrix {
class DesktopDevice;
class LocalMediationService;
}

namespace curbside {

class RecordWriter;

// Build indices of the scenes the world can load: the splash loads the game scene.
inline constexpr int kSplashSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

class GameSession {
 public:
  explicit GameSession(AppOptions options);
  ~GameSession();

  // Opens the world's data folder, seeds its random source and loads the splash scene (which loads
  // the game scene itself), or with `noSplash` the game scene at once. False with a
  // one-line reason when the run cannot start.
  bool Init(std::string& error);
  // One frame of `dt` seconds of unscaled time. While a full-screen ad shows, the game's time
  // stands still (its scale is held at 0) and real time runs on.
  void Step(double dt);
  // The application is closing: quit hooks run (they save the player record), prefs are written.
  // False with a one-line reason when an output the run was asked for (the trace) failed.
  bool Quit(std::string& error);
  void Quit() {
    std::string ignored;
    Quit(ignored);
  }
  // The application went to the background (minimised, left, a phone's home button) or came back.
  // Every component hears it (the player record is saved on pause, the SDK starts a new session
  // after a long absence); a second pause or resume in a row is ignored.
  void Pause(bool paused);
  bool Paused() const { return _paused; }
  // The platform is short of memory: the SDK hears it.
  void LowMemory();
  // The device facts the SDK reads: the window's pixels and density (0 when headless).
  void SetScreen(int width, int height, float dpi);
  engine::World& World() { return *_world; }
  // The local mediation service behind the ads: the window draws its ads; presses reach it through
  // the world's input router.
  Tavrix::LocalMediationService* Mediation() const { return _mediation.get(); }
  const AppOptions& Options() const { return _options; }
  // Why the level could not be built, for the screen; empty when all is well.
  std::string ErrorText() const;
  // With --record: the loop writes each frame here before it steps it.
  RecordWriter* Recorder() const { return _recorder.get(); }

 private:
  void TraceAds();
  void HoldGameUnderFullScreenAd();
  // The recording's header: the build, the assets, the options and the data folder as the run
  // found it (app/lib/session_record.cpp).
  bool StartRecording(const std::filesystem::path& dir, std::string& error);
  AppOptions _options;
  // Held for as long as the world writes into the folder: declared first, let go last.
  std::unique_ptr<engine::FolderLock> _folderLock;
  std::unique_ptr<engine::World> _world;
  std::unique_ptr<TraceWriter> _trace;
  std::unique_ptr<RecordWriter> _recorder;
  bool _quit = false;
  bool _paused = false;
  std::shared_ptr<Tavrix::DesktopDevice> _device;
  std::shared_ptr<Tavrix::LocalMediationService> _mediation;
  std::vector<std::function<void()>> _adTraceHooks;
};

}  // namespace curbside

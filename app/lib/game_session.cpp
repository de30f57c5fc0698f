#include "app/lib/game_session.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/shape.h"
#include "engine/platform/asset_package.h"
#include "engine/store/data_folder.h"
#include "engine/physics/physics_scene.h"
#include "engine/platform/url_opener.h"
#include "app/lib/audio_output.h"
#include "app/lib/game_scene.h"
#include "app/lib/splash_scene.h"
#include "game/boot/splash_manager.h"
#include "app/lib/run_record.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"
#include "game/vehicle/car_controller.h"
#include "game/data/game_user_data.h"
#include "game/ui/sdk_game_ads.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/device.h"
#include "sdk/services/internet_checker.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/ads/ads_module.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/game_pause.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/core/tavrix_sdk.h"

#include <fmt/format.h>

namespace curbside {

GameSession::GameSession(AppOptions options) : _options(std::move(options)) {}

GameSession::~GameSession() {
  if (!_quit && _world) Quit();
  // The ads and the SDK's screens leave the router before it goes with the world.
  if (_world) {
    if (_mediation) _mediation->BindRouter(nullptr);
    // The SDK is one per process: a later session may have bound its pieces to its own router.
    if (Tavrix::SdkCanvas::BoundRouter() == &_world->Router()) Tavrix::SdkCanvas::BindRouter(nullptr);
    Tavrix::GamePause::Release(_world->GetClock(), this);
  }
  _world.reset();
  _trace.reset();
  if (_device) Tavrix::Device::Set(nullptr);
  for (auto& remove : _adTraceHooks) remove();
  Tavrix::TavrixSDK::SetAdsModule(nullptr);
}

// Every ad request and the one status it ends with go to the trace, so a headless run shows
// what the placements asked for and what they got.
void GameSession::TraceAds() {
  if (!_trace) return;
  TraceWriter* trace = _trace.get();
  auto hook = [this, trace](auto& events, const char* format) {
    int a = events.OnDisplayEvent.Add([trace, format](const Tavrix::AdData& d) {
      trace->Write("ad_request", {{"format", format}, {"placement", d.Placement}});
    });
    int b = events.OnDisplayCompletedEvent.Add([trace, format](const Tavrix::AdData& d, Tavrix::AdShowStatus s, auto... earned) {
      nlohmann::json fields{{"format", format}, {"placement", d.Placement}, {"status", Tavrix::ToString(s)}};
      ((fields["earned"] = earned), ...);
      trace->Write("ad_status", fields);
    });
    _adTraceHooks.push_back([&events, a, b] {
      events.OnDisplayEvent.Remove(a);
      events.OnDisplayCompletedEvent.Remove(b);
    });
  };
  hook(Tavrix::AdsManagerCallbacks::Banner, "banner");
  hook(Tavrix::AdsManagerCallbacks::Interstitial, "interstitial");
  hook(Tavrix::AdsManagerCallbacks::Rewarded, "rewarded");
  hook(Tavrix::AdsManagerCallbacks::OpenAd, "open_ad");
}

bool GameSession::Init(std::string& error) {
  auto dir = _options.dataDir.empty() ? engine::PlatformDataFolder() : std::filesystem::path(_options.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "cannot use the data folder " + dir.string() + (ec ? ": " + ec.message() : "");
    return false;
  }

  // A second game on the same folder would write over this one's save: it stops here instead.
  std::string busy;
  _folderLock = engine::FolderLock::Acquire(dir, busy);
  if (!_folderLock) {
    error = busy + "; close the other game or start this one with --data-dir FOLDER";
    return false;
  }
  // Before the world touches the folder: the recording holds the files as the run found them.
  if (!_options.record.empty() && !StartRecording(dir, error)) return false;
  _world = std::make_unique<engine::World>();
  _world->OpenData(dir, /*exclusive=*/true);
  _world->GetRandom().Seed(_options.seed);
  if (!_options.trace.empty()) {
    _trace = std::make_unique<TraceWriter>(_options.trace, *_world);
    if (!_trace->Ok()) {
      error = "cannot write the trace file " + _options.trace;
      return false;
    }
  }
  PublishAudioOutput(*_world, _options.headless, _trace.get(), !_options.record.empty() || !_options.replay.empty());
  // The SDK reads the device's facts from its first frame; the window fills in the screen.
  _device = std::make_shared<Tavrix::DesktopDevice>();
  _device->SetApplicationVersion(CURBSIDE_VERSION);
  // Ads come from a local service: a headless run must not depend on this machine's network.
  // A recorded run holds the answer it started with, so its replay hears the same.
  if (_options.networkReachable) _device->SetNetworkReachable(*_options.networkReachable);
  else if (_options.headless) _device->SetNetworkReachable(true);
  // Store pages and other games' links open in the desktop's browser; a headless run only logs them.
  if (!_options.headless) _device->SetUrlOpener(&engine::OpenUrlInBrowser);
  if (_options.networkCheck)
    Tavrix::InternetChecker::SetProbeUrlOverride(*_options.networkCheck == "off" ? "" : *_options.networkCheck);
  else if (_options.headless)
    Tavrix::InternetChecker::SetProbeUrlOverride("");
  // The screen is the size the window opens at (headless too), so the splash's canvas matches the
  // screen's shape from its first frame and the ads and the SDK's screens lie where they would in
  // the window and cover what they would cover there. The window sets its own from its first frame.
  _device->SetScreen(_options.width, _options.height, 0);
  Tavrix::Device::Set(_device);
  auto& scene = _world->GetScene();
  _world->EnablePhysics();
  // Ads come from the local mediation service, scripted by a file in the data folder and seeded
  // like the game, so a headless run answers the same every time.
  _mediation = Tavrix::AdsModule::MakeLocalService(Tavrix::SdkSettings::LoadFromResources(), dir, _options.seed);
  Tavrix::TavrixSDK::SetAdsModule(Tavrix::AdsModule::Installer(_mediation));
  // Every press, the window's and the bot's, meets the ads first, then the SDK's screens.
  _mediation->BindRouter(&_world->Router());
  Tavrix::SdkCanvas::BindRouter(&_world->Router());
  TraceAds();
  // The screens' ads go to the SDK's facade.
  _world->Publish<GameAds>(std::shared_ptr<GameAds>(std::make_shared<SdkGameAds>()));
  GameUserData(*_world).SetRemoteBoolSource(&Tavrix::RemoteConfigManager::GetBoolean);
  GameSceneOptions sceneOptions{_options.autoplay, _options.level, _options.reckless};
  _world->AddSceneBuilder(kGameSceneIndex, [sceneOptions](engine::World& world, engine::SceneBuild& build) {
    build.Step([&world, sceneOptions] { BuildGameScene(world.GetScene(), sceneOptions); });
  });
  if (!_options.noSplash) {
    // The game starts at the splash, which holds the SDK object and loads the game scene itself.
    _world->AddSceneBuilder(kSplashSceneIndex, [](engine::World& world, engine::SceneBuild& build) {
      build.Step([&world] { BuildSplashScene(world.GetScene()); });
    });
    _world->LoadScene(kSplashSceneIndex);
    if (SplashManager::Current(*_world)) {
      engine::Log::Info("Curbside: starting at the splash; data in {}", dir.string());
      return true;
    }
    engine::Log::Error("Curbside: no splash; the game scene loads at once");
  } else {
    // The SDK object comes first and outlives scene loads; the game reads remote values through it.
    Tavrix::TavrixSDK::CreateInScene(scene);
  }
  // What the splash does at its end, for a run without it: the loading overlay for the
  // return-to-app open ad, which it then allows.
  Tavrix::DataSdkManager::PreloadTemplateResources();
  Tavrix::AdsManager::IsCanShowBackOpenAd = true;
  _world->LoadScene(kGameSceneIndex);
  auto* gmFound = _world->Get<GameManager>();
  if (!gmFound) {
    error = "the game scene has no game manager";
    return false;
  }
  auto& gm = *gmFound;
  engine::Log::Info("Curbside: level {} with {} cash; data in {}", gm.GetPlayerData().currentLevel,
                    gm.GetPlayerData().money, dir.string());
  return true;
}

void GameSession::Step(double dt) {
  HoldGameUnderFullScreenAd();
  _world->Step(dt);
  // Preferences changed this frame go to the writer now, so a kill loses at most the frame or two
  // a write takes; a failed write is learnt here and tried again.
  _world->Data().Poll(_world->GetClock().UnscaledTime());
}


// As a phone does, a full-screen ad stops the game under it: its scaled time stands still (the car
// coasts nowhere, the level's waits wait) and the fingers that held the game are cut off, while the
// loop goes on drawing the ad and routing presses to it and real time runs on so that it can end.
// The window loop's own background pause would stop the drawing and the presses too.
void GameSession::HoldGameUnderFullScreenAd() {
  const bool showing = _mediation && _mediation->IsShowingFullScreen();
  auto& clock = _world->GetClock();
  if (showing == Tavrix::GamePause::IsHeldBy(clock, this)) return;
  if (showing) {
    _world->Router().CancelAll();
    Tavrix::GamePause::Hold(clock, this);
  } else {
    Tavrix::GamePause::Release(clock, this);
  }
}

void GameSession::Pause(bool paused) {
  if (!_world || _quit || paused == _paused) return;
  _paused = paused;
  engine::Log::Info("Curbside: application {}", paused ? "paused" : "resumed");
  _world->GetScene().BroadcastApplicationPause(paused);
  // The platform may end a paused application without a word: all of it on disk first.
  if (paused && _world->HasData()) _world->Data().Flush();
}

void GameSession::LowMemory() {
  engine::Log::Warning("Curbside: the platform is low on memory");
  Tavrix::Device::NotifyLowMemory();
}

void GameSession::SetScreen(int width, int height, float dpi) {
  if (_device) _device->SetScreen(width, height, dpi);
}

bool GameSession::Quit(std::string& error) {
  if (!_quit && _world) {
    _quit = true;
    _world->GetScene().BroadcastApplicationQuit();
    if (_world->HasData()) _world->Data().Flush();
    if (_recorder) _recorder->Finish();
  }
  if (_trace && !_trace->Ok()) {
    error = "cannot write the trace file " + _options.trace;
    return false;
  }
  if (_recorder && !_recorder->Ok()) {
    error = "cannot write the recording " + _options.record;
    return false;
  }
  return true;
}

std::string GameSession::ErrorText() const {
  auto* level = _world->Get<LevelController>();
  return level ? level->LastError() : std::string();
}


}  // namespace curbside

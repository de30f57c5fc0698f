#pragma once
// The local stand-in for the ad-mediation SDK on desktop and in headless runs. What each ad unit
// does is scripted by a data file in the data folder (LOCAL_MEDIATION_SCRIPT, by default
// "local_mediation.json"; missing means every unit fills at once):
//
//   { "init_delay": 0.5, "country_code": "US",
//     "default": { "fill_rate": 1, "latency": [0.2, 0.8] },
//     "units": { "<ad unit id>": { "fill_rate": 0.5, "failure": "No fill", "never_answers": false,
//                                  "display_failure_rate": 0, "display_failure": "Display failed",
//                                  "ready_lost_after": -1, "reward": "before", "length": 5,
//                                  "revenue": 0.002, "network": "LocalMediation" } } }
//
// "reward" is "before" (the reward callback comes before the hidden callback), "after_0.3",
// "after_0.7" (seconds after it) or "never"; "init_delay" below 0 never answers. Unknown keys are
// logged and ignored.
//
// Answers come from its worker thread on the game's real-time clock (BackendClock), and every
// random draw (fill, latency, display failure) comes from its own seeded generator when the call is
// made, so a run of N frames answers the same every time. A full-screen ad closes by itself after
// its length, unless the window made the service interactive: then it stays until the player
// presses its close button (a rewarded ad pays only when watched to its end). Its views are drawn
// into the window's overlay by Draw; bound to a world's input router, the full-screen ad and the
// views are the router's top layers, so the game never hears a touch on them.
#include "engine/input/input_router.h"
#include "engine/view/overlay.h"
#include "sdk/core/service_thread.h"
#include "sdk/mediation/mediation_sdk.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Tavrix {

struct LocalAdScript {
  double fillRate = 1.0;
  double latencyMin = 0.2, latencyMax = 0.8;  // seconds
  std::string failure = "No fill";
  bool neverAnswers = false;
  double displayFailureRate = 0;
  std::string displayFailure = "Display failed";
  double readyLostAfter = -1;  // seconds after the load; below 0 never
  enum class Reward { Before, After03, After07, Never } reward = Reward::Before;
  double length = 5;  // seconds a full-screen ad stays up
  double revenue = 0;
  std::string network = "LocalMediation";
};

struct LocalMediationScript {
  double initDelay = 0.5;  // below 0: never
  std::string countryCode = "US";
  LocalAdScript defaults;
  std::map<std::string, LocalAdScript> units;

  const LocalAdScript& For(const std::string& adUnitId) const;
  // `source` names the file in log lines. Not an object: all defaults, logged.
  static LocalMediationScript FromJson(const nlohmann::json& json, const std::string& source);
  // A missing file is the defaults (logged at info); a broken one is logged as an error.
  static LocalMediationScript Load(const std::filesystem::path& file);
};

class LocalMediationService : public IMediationSdk {
 public:
  LocalMediationService(LocalMediationScript script, uint64_t seed);
  ~LocalMediationService() override;

  // Full-screen ads pause the application while they show, as on a phone: `hook(true)` when one
  // opens, `hook(false)` before its hidden callback. Called on the worker thread.
  void SetAppPauseHook(std::function<void(bool paused)> hook);
  // The window: full-screen ads wait for the player's close button instead of closing by themselves.
  void SetInteractive(bool interactive);

  void Initialize(std::function<void(const MediationConfiguration&)> onInitialized) override;
  void SetCallbacks(MediationFormat format, MediationCallbacks callbacks) override;
  void ShowMediationDebugger() override;
  float ScreenDensity() const override;
  void LoadAppOpenAd(const std::string& id) override { LoadFullScreen(MediationFormat::AppOpen, id); }
  bool IsAppOpenAdReady(const std::string& id) const override { return IsReady(MediationFormat::AppOpen, id); }
  void ShowAppOpenAd(const std::string& id) override { ShowFullScreen(MediationFormat::AppOpen, id); }
  void LoadInterstitial(const std::string& id) override { LoadFullScreen(MediationFormat::Interstitial, id); }
  bool IsInterstitialReady(const std::string& id) const override { return IsReady(MediationFormat::Interstitial, id); }
  void ShowInterstitial(const std::string& id) override { ShowFullScreen(MediationFormat::Interstitial, id); }
  void LoadRewardedAd(const std::string& id) override { LoadFullScreen(MediationFormat::Rewarded, id); }
  bool IsRewardedAdReady(const std::string& id) const override { return IsReady(MediationFormat::Rewarded, id); }
  void ShowRewardedAd(const std::string& id) override { ShowFullScreen(MediationFormat::Rewarded, id); }
  float GetAdaptiveBannerHeight(float width) const override;
  void CreateBanner(const std::string& id, MediationPosition position) override;
  void SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) override;
  void ShowBanner(const std::string& id) override { SetViewShown(MediationFormat::Banner, id, true); }
  void HideBanner(const std::string& id) override { SetViewShown(MediationFormat::Banner, id, false); }
  void DestroyBanner(const std::string& id) override { DestroyView(MediationFormat::Banner, id); }
  void CreateMRec(const std::string& id, MediationPosition position) override;
  void CreateMRec(const std::string& id, float x, float y) override;
  void ShowMRec(const std::string& id) override { SetViewShown(MediationFormat::MRec, id, true); }
  void HideMRec(const std::string& id) override { SetViewShown(MediationFormat::MRec, id, false); }
  void DestroyMRec(const std::string& id) override { DestroyView(MediationFormat::MRec, id); }

  // The window's side, main thread. Draws the shown views and a full-screen ad over everything.
  void Draw(engine::Overlay& overlay, float screenWidth, float screenHeight) const;
  // A press at a point: true when an ad took it (a full-screen ad takes every press).
  bool Press(float x, float y);
  // Whether a touch at the point lands on an ad rather than on the game.
  bool BlocksInput(float x, float y) const;
  // Whether a touch at the point lands on a shown banner or MREC view, as drawn now.
  bool ViewAt(float x, float y) const;
  // Makes the ads two layers of `router`: "FullScreenAd" over everything, taking every press
  // while one shows, and "AdViews", taking presses inside a shown view's drawn rectangle (each
  // an ad click). Null takes them out of the router bound before; whoever owns the router unbinds
  // before it goes. Main thread.
  void BindRouter(engine::InputRouter* router);
  bool IsShowingFullScreen() const;
  // Whether the banner or MREC view of the unit is on screen (created, filled and shown).
  bool IsViewVisible(const std::string& adUnitId) const;
  // The banner and MREC views on screen, where Draw draws them on a screen of that size: pixels
  // from the top-left corner.
  struct DrawnView {
    std::string adUnitId;
    bool mrec = false;
    float x = 0, y = 0, width = 0, height = 0;
  };
  std::vector<DrawnView> DrawnViews(float screenWidth, float screenHeight) const;
  // Replaces what one unit does from now on.
  void ScriptUnit(const std::string& adUnitId, LocalAdScript script);

  // Counts for tests and the soak: requests made and callbacks delivered.
  struct Stats {
    int loads = 0, shows = 0, loaded = 0, loadFailed = 0, displayed = 0, displayFailed = 0, hidden = 0,
        rewards = 0, revenue = 0;
    int clicks = 0;  // presses on a shown banner or MREC view
  };
  Stats GetStats() const;

 private:
  struct FullScreenState {
    bool loading = false, loaded = false;
    double loadedAt = 0;
    int generation = 0;  // bumps on every load and show; a stale answer is dropped
  };
  struct ViewState {
    bool created = false, loaded = false, shown = false, mrec = false, adaptive = false, custom = false;
    MediationPosition position = MediationPosition::BottomCenter;
    float x = 0, y = 0;  // dp, custom MREC point
    int generation = 0;
  };
  struct Showing {
    MediationFormat format;
    std::string id;
    double endsAt = 0;
    bool watched = false;
    bool closing = false;
    int generation = 0;
  };
  struct Rect {
    float x, y, w, h;
    bool Contains(float px, float py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
  };

  void LoadFullScreen(MediationFormat format, const std::string& id);
  bool IsReady(MediationFormat format, const std::string& id) const;
  void ShowFullScreen(MediationFormat format, const std::string& id);
  void CreateView(MediationFormat format, const std::string& id, ViewState view);
  void SetViewShown(MediationFormat format, const std::string& id, bool shown);
  void DestroyView(MediationFormat format, const std::string& id);
  void Close(std::unique_lock<std::mutex>& lock);
  void Deliver(double delay, std::function<void(const MediationCallbacks&)> call, MediationFormat format);
  MediationAdInfo Info(const std::string& id) const;
  double Draw01();
  double Latency(const LocalAdScript& s);
  std::optional<Rect> ViewRect(const ViewState& v, float screenW, float screenH) const;
  Rect CloseButton(float screenW, float screenH) const;
  static int Key(MediationFormat f) { return static_cast<int>(f); }

  LocalMediationScript _script;
  mutable std::mutex _mutex;
  std::mt19937_64 _random;
  std::map<std::pair<int, std::string>, FullScreenState> _fullScreen;
  std::map<std::pair<int, std::string>, ViewState> _views;
  std::map<int, MediationCallbacks> _callbacks;
  std::optional<Showing> _showing;
  std::function<void(bool)> _appPause;
  bool _interactive = false;
  bool _initStarted = false;
  engine::InputRouter* _router = nullptr;
  int _fullScreenLayer = 0, _viewsLayer = 0;
  bool _lastPressActed = false;  // main thread, between a routed press and its lift
  Stats _stats;
  ServiceThread _worker{"LocalMediationService"};  // last: stops before the fields above go
};

}  // namespace Tavrix

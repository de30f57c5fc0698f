#include "game/boot/splash_manager.h"

#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace curbside {

namespace {
// Above the game's screens, below the SDK's screens and the ad views (the MREC on the splash takes
// its own presses).
constexpr int kSplashPressOrder = 1000;
}  // namespace

SplashManager* SplashManager::Current(engine::World& world) { return world.Get<SplashManager>(); }

SplashSdk& SplashManager::Sdk() {
  // The world keeps it: a late ad callback may still reach the SDK after the splash has gone.
  if (!_sdk) _sdk = GetWorld().Get<SplashSdk>();
  if (!_sdk) {
    GetWorld().Publish<SplashSdk>(MakeTavrixSplashSdk());
    _sdk = GetWorld().Get<SplashSdk>();
  }
  return *_sdk;
}

void SplashManager::Awake() {
  auto& world = GetWorld();
  world.Register(this);
  // It outlives the load of the game scene and removes itself at its end.
  gameObject().GetScene().DontDestroyOnLoad(gameObject());
  world.GetClock().SetTargetFrameRate(kSplashFrameRate);
  auto find = [this](const std::string& path) -> engine::GameObject* {
    if (path.empty()) return nullptr;
    auto* t = transform().Find(path);
    if (!t) engine::Log::Error("SplashManager: part \"{}\" is missing", path);
    return t ? &t->gameObject() : nullptr;
  };
  _canvasScaler = gameObject().GetComponent<engine::Canvas>();
  if (auto* bar = find(loadingBarPath)) _loadingBar = bar->GetComponent<engine::Image>();
  if (auto* dots = find(loadingTextPath)) _loadingText = dots->GetComponent<engine::Text>();
  if (auto* percent = find(percentTextPath)) _percentText = percent->GetComponent<engine::Text>();
  // A tablet's wider screen matches the canvas's height, so the splash is not cut at the sides.
  if (_canvasScaler) _canvasScaler->matchWidthOrHeight = Sdk().IsTablet() ? 1.0f : 0.0f;
  _dotsBuilder.reserve(3);
  ResetUI();

  // Every press on the splash stops here: the car under it must not start.
  auto life = GetHandle();
  engine::InputLayer layer;
  layer.name = "Splash";
  layer.band = engine::InputBand::GameScreens;
  layer.order = kSplashPressOrder;
  layer.takes = [life](glm::vec2) { return static_cast<bool>(life); };
  layer.press = [](glm::vec2, int) {};
  layer.release = [](glm::vec2, int, bool) { return false; };
  _pressLayer = world.Router().Add(std::move(layer));
}

void SplashManager::OnDestroy() {
  auto& world = GetWorld();
  world.Router().Remove(_pressLayer);
  world.Unregister(this);
  // A popup still up (the splash went with it) is hidden; its late callback reaches only the
  // closure it was given.
  if (_popupAgeConsent) _popupAgeConsent->Hide();
  _popupAgeConsent.reset();
}

void SplashManager::Start() { StartRoutine(StartLoading(), "SplashManager.StartLoading"); }

void SplashManager::Update() {
  _timeUpdating += static_cast<float>(GetWorld().GetClock().DeltaTime());
  if (_timeUpdating > timeUpdateLoadingText) {
    UpdateTextDots();
    _timeUpdating = 0;
  }
}

void SplashManager::ResetUI() {
  _dotsBuilder.clear();
  if (_loadingText) _loadingText->text = _dotsBuilder;
  UpdateLoading(0);
}

void SplashManager::UpdateLoading(float percent) {
  _barFill = percent;
  // In single precision the shares add up to whole hundredths: 0.3f + 0.1f + 0.3f + 0.2f reads 90.
  _percentShown = fmt::format("{}%", static_cast<int>(percent * 100.0f));
  if (_percentText) _percentText->text = _percentShown;
  if (_loadingBar) _loadingBar->fillAmount = percent;
}

void SplashManager::UpdateTextDots() {
  if (_curNumDots <= 0) {
    _curNumDots = 0;
    _dotsBuilder.clear();
  } else {
    _dotsBuilder.assign(static_cast<size_t>(_curNumDots), '.');
  }
  if (_loadingText) _loadingText->text = _dotsBuilder;
  ++_curNumDots;
  if (_curNumDots > 3) _curNumDots = 0;
}

void SplashManager::Fill(float share, float limit) {
  float part = limit > 0 ? std::min(1.0f, _timeStepLoading / limit) : 1.0f;
  UpdateLoading(_curPercent + share * part);
}

void SplashManager::EndStage(const char* stage, float share) {
  _curPercent += share;
  UpdateLoading(_curPercent);
  SplashStage ended{stage, static_cast<int>(_curPercent * 100.0f), GetWorld().GetClock().UnscaledTime()};
  engine::Log::Info("SplashManager: {} ended at {}% after {:.2f} s", stage, ended.percent, ended.unscaledTime);
  _stagesEnded.push_back(ended);
  GetWorld().Bus().Raise(ended);
}

void SplashManager::StageFailed(const char* stage, const std::exception& e) {
  engine::Log::Error("SplashManager: {}: {}", stage, e.what());
}

engine::Routine SplashManager::StartLoading() {
  auto& clock = GetWorld().GetClock();
  _timeStartLoading = clock.RealtimeSinceStartup();
  _curPercent = 0;
  _timeStepLoading = 0;
  try {
    Sdk().SetCanShowBackOpenAd(false);
    if (auto* services = GetWorld().Get<SplashServices>(); services && services->startConnectivityCheck)
      services->startConnectivityCheck(kConnectivityDelay);
  } catch (const std::exception& e) {
    StageFailed("Start", e);
  }
  // Each stage catches what it throws and ends there, so one failure costs its stage and no more:
  // the bar still reaches 100 % and the game still gets its banner and frame rate.
  co_await StageSdk();
  EndStage("LoadSDK", kShareSdk);
  co_await engine::WaitFrames{1};
  co_await StageMRec();
  EndStage("LoadMRec", kShareMRec);
  co_await engine::WaitFrames{1};
  co_await StageLoadScene();
  EndStage("LoadScene", kShareLoadScene);
  co_await engine::WaitFrames{1};
  co_await StageShowScene();
  EndStage("ShowScene", kShareShowScene);
  co_await engine::WaitFrames{1};
  co_await StageLoadSplashAd();
  EndStage("LoadSplashAd", kShareSplashAd);
  try {
    Sdk().PreloadAdsManually();
  } catch (const std::exception& e) {
    StageFailed("PreloadAdsManually", e);
  }
  co_await StageAgeGate();
  co_await StageShowSplashAd();
  Finish();
}

engine::Routine SplashManager::StageSdk() {
  auto& clock = GetWorld().GetClock();
  _timeStepLoading = 0;
  try {
    for (;;) {
      if (_timeStepLoading >= kMaxTimeLoadSdk) break;
      if (Sdk().AdsInitialized().has_value() && Sdk().RemoteConfigInitialized().has_value()) break;
      co_await engine::WaitFrames{1};
      _timeStepLoading += static_cast<float>(clock.DeltaTime());
      Fill(kShareSdk, kMaxTimeLoadSdk);
    }
  } catch (const std::exception& e) {
    StageFailed("LoadSDK", e);
  }
}

engine::Routine SplashManager::StageMRec() {
  auto& clock = GetWorld().GetClock();
  _timeStepLoading = 0;
  try {
    _splashMRecAdName = Sdk().SplashMRecAdName();
    if (Sdk().HasMRec(_splashMRecAdName)) {
      Sdk().PlaceMRecAtBottom(_splashMRecAdName, kMRecOffsetY);
      _isLoadingMrec = false;
      // The whole wait, even once the MREC has loaded: it is the time the MREC is seen.
      while (_timeStepLoading < kMaxTimeLoadMRec) {
        if (!_isLoadingMrec && Sdk().AdsInitialized() == true) {
          Sdk().LoadMRec(_splashMRecAdName);
          _isLoadingMrec = true;
        }
        co_await engine::WaitFrames{1};
        _timeStepLoading += static_cast<float>(clock.DeltaTime());
        Fill(kShareMRec, kMaxTimeLoadMRec);
      }
    }
    Sdk().ShowMRec("splash_ad", _splashMRecAdName);
    co_await engine::WaitSeconds{kWaitAfterMRecShow};
  } catch (const std::exception& e) {
    StageFailed("LoadMRec", e);
  }
}

engine::Routine SplashManager::StageLoadScene() {
  auto& world = GetWorld();
  try {
    _asyncLoad = world.LoadSceneAsync(kGameSceneIndex);
    while (!_asyncLoad->IsDone()) {
      // A load's progress runs to 1 here, where the splash was written for one that stops at 0.9
      // until the scene activates: capped, the bar never passes the stage's share nor goes back.
      UpdateLoading(_curPercent + std::min(1.0f, _asyncLoad->Progress() / 0.9f) * kShareLoadScene);
      co_await engine::WaitFrames{1};
      // The game's launch asks for 60 frames a second as its scene is built; the splash keeps its
      // 30 to its end (one frame may pass at 60 first).
      world.GetClock().SetTargetFrameRate(kSplashFrameRate);
    }
    if (_asyncLoad->Failed()) engine::Log::Error("SplashManager: the game scene (build index {}) did not load", kGameSceneIndex);
    Sdk().PreloadTemplateResources();
  } catch (const std::exception& e) {
    StageFailed("LoadScene", e);
  }
  _asyncLoad.reset();
}

engine::Routine SplashManager::StageShowScene() {
  auto& clock = GetWorld().GetClock();
  _timeStepLoading = 0;
  // On real time: an ad that stops the game's clock must not hold the splash.
  do {
    co_await engine::WaitFrames{1};
    _timeStepLoading += static_cast<float>(clock.UnscaledDeltaTime());
    Fill(kShareShowScene, kMaxTimeShowScene);
  } while (_timeStepLoading < kMaxTimeShowScene);
}

engine::Routine SplashManager::StageLoadSplashAd() {
  auto& clock = GetWorld().GetClock();
  _timeStepLoading = 0;
  _splashOpenAd = _splashInterAd = false;
  _isShowSplashAd = false;
  try {
    int adType = 0;
    _isShowSplashAd = Sdk().IsShowSplashAd(adType, _adSplashName);
    bool loading = false;
    if (_isShowSplashAd && Sdk().AdsInitialized() == true) {
      if (adType == 0) _splashOpenAd = Sdk().HasOpenAd(_adSplashName);
      else if (adType == 2) _splashInterAd = Sdk().HasInterstitial(_adSplashName);
      if (_splashOpenAd) {
        Sdk().LoadOpenAd(_adSplashName);
        loading = true;
      } else if (_splashInterAd) {
        Sdk().LoadInterstitial(_adSplashName);
        loading = true;
      }
    }
    auto ready = [this] {
      return (_splashOpenAd && Sdk().IsOpenAdReady(_adSplashName)) ||
             (_splashInterAd && Sdk().IsInterstitialReady(_adSplashName));
    };
    while (loading && _timeStepLoading < kMaxTimeLoadSplashAd && !ready()) {
      co_await engine::WaitFrames{1};
      _timeStepLoading += static_cast<float>(clock.DeltaTime());
      Fill(kShareSplashAd, kMaxTimeLoadSplashAd);
    }
  } catch (const std::exception& e) {
    StageFailed("LoadSplashAd", e);
  }
}

engine::Routine SplashManager::StageAgeGate() {
  try {
    auto* services = GetWorld().Get<SplashServices>();
    if (!Sdk().IsAgeConsentSubmitted() && Sdk().GetRemoteBool("app_age_consent_active", true) && services &&
        services->makeAgeGate && !popupAgeConsentPath.empty())
      _popupAgeConsent = services->makeAgeGate(gameObject(), popupAgeConsentPath);
    if (_popupAgeConsent) {
      Sdk().ShowMRec("splash_ad", _splashMRecAdName);
      // The popup's callback has its own closure: a late one cannot end the splash ad's wait.
      auto closure = std::make_shared<ShowDone>();
      if (_popupAgeConsent->Show([closure] { closure->isShowDone = true; })) {
        // No limit: the player must give an age.
        while (!closure->isShowDone) co_await engine::WaitFrames{1};
        _popupAgeConsent->Hide();
      }
      _popupAgeConsent.reset();
    }
  } catch (const std::exception& e) {
    StageFailed("AgeGate", e);
    _popupAgeConsent.reset();
  }
  try {
    Sdk().HideMRec(_splashMRecAdName);
    Sdk().ResetAdViewMRec(_splashMRecAdName);
  } catch (const std::exception& e) {
    StageFailed("HideMRec", e);
  }
  co_await engine::WaitFrames{1};
}

engine::Routine SplashManager::StageShowSplashAd() {
  if (!_isShowSplashAd) co_return;
  auto& clock = GetWorld().GetClock();
  auto closure = std::make_shared<ShowDone>();
  try {
    auto done = [closure] { closure->isShowDone = true; };
    if (_splashOpenAd && Sdk().IsOpenAdReady(_adSplashName)) Sdk().ShowOpenAd("splash_loading", _adSplashName, done);
    else if (_splashInterAd && Sdk().IsInterstitialReady(_adSplashName))
      Sdk().ShowInterstitialImmediately("splash_loading", _adSplashName, done);
  } catch (const std::exception& e) {
    StageFailed("ShowSplashAd", e);
  }
  // On real time: the ad stops the game's clock while it shows.
  float showTimeOut = kShowTimeOut;
  while (!closure->isShowDone && showTimeOut > 0) {
    co_await engine::WaitFrames{1};
    showTimeOut -= static_cast<float>(clock.UnscaledDeltaTime());
  }
}

void SplashManager::Finish() {
  auto& world = GetWorld();
  auto& clock = world.GetClock();
  auto step = [](const char* what, auto&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error("SplashManager: Finish: {}: {}", what, e.what());
    }
  };
  const auto duration = static_cast<int64_t>(clock.RealtimeSinceStartup() - _timeStartLoading);
  step("splash_loading_end", [&] { Sdk().LogEventToAll("splash_loading_end", "duration", duration); });
  step("IsCanShowBackOpenAd", [&] { Sdk().SetCanShowBackOpenAd(true); });
  step("ShowBanner", [&] { Sdk().ShowBanner("main"); });
  clock.SetTargetFrameRate(kGameFrameRate);
  // Looked up, never made: a game without its HUD has no banner to allow.
  if (auto* ui = GameUI::Current(world)) {
    if (auto it = ui->Elements.find(std::type_index(typeid(UIManager))); it != ui->Elements.end())
      if (auto* hud = dynamic_cast<UIManager*>(it->second)) hud->IsCanShowBanner = true;
  }
  engine::Log::Info("SplashManager: done after {} s", duration);
  _finished = true;
  gameObject().SetActive(false);
  gameObject().GetScene().Destroy(gameObject());
}

void RegisterBootComponents(engine::ComponentRegistry& registry) {
  registry.Register("SplashManager", [](const nlohmann::json& f, engine::TemplateContext&) {
    auto s = std::make_unique<SplashManager>();
    s->loadingBarPath = f.value("loadingBar", s->loadingBarPath);
    s->loadingTextPath = f.value("loadingText", s->loadingTextPath);
    s->percentTextPath = f.value("percentText", s->percentTextPath);
    s->popupAgeConsentPath = f.value("popupAgeConsentPath", s->popupAgeConsentPath);
    s->timeUpdateLoadingText = f.value("timeUpdateLoadingText", s->timeUpdateLoadingText);
    return s;
  });
}

}  // namespace curbside

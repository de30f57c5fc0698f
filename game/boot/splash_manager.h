#pragma once
// The splash: the first scene's canvas, which covers the start of the game. It shows a bar, a
// percentage and cycling dots while it waits, stage by stage and each stage with a time limit,
// for the SDK to initialise, for the splash MREC, for the game scene (build index 1) to load in
// the background and settle, for the age gate and for a splash ad; then it turns the banner on,
// raises the frame rate to 60 and removes itself. The bar follows time, not work: each stage
// fills its share in proportion to its wait against its limit and adds the whole share when it
// ends, early, on time or at its limit.
//
// It survives the load of the game scene (DontDestroyOnLoad) and, while it is up, takes every
// press: a tap on the splash never reaches the car under it. The SDK's answers come from the
// world's SplashSdk (the SDK's facades unless one is published), the connectivity check and the
// age gate from its SplashServices. Main thread only.
#include "engine/scene/component.h"
#include "game/boot/splash_sdk.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class Image;
class Text;
class SceneLoad;
}  // namespace engine

namespace curbside {

// A splash stage has ended: its name, the bar's percentage then and the seconds of unscaled time
// since start-up. Raised on the bus, so the trace shows the boot.
struct SplashStage {
  static constexpr std::string_view kName = "SplashStage";
  std::string stage;
  int percent = 0;
  double unscaledTime = 0;
  void ToJson(nlohmann::json& j) const {
    j["stage"] = stage;
    j["percent"] = percent;
    j["unscaledTime"] = unscaledTime;
  }
};

class SplashManager : public engine::Component {
 public:
  // The shares of the bar (they sum to 1 in single precision: 30, 40, 70, 90 and 100 %) and the
  // limits of the stages, in seconds.
  static constexpr float kShareSdk = 0.3f, kShareMRec = 0.1f, kShareLoadScene = 0.3f, kShareShowScene = 0.2f,
                         kShareSplashAd = 0.1f;
  static constexpr float kMaxTimeLoadSdk = 15, kMaxTimeLoadMRec = 3, kWaitAfterMRecShow = 2, kMaxTimeShowScene = 3,
                         kMaxTimeLoadSplashAd = 5, kShowTimeOut = 5;
  static constexpr float kMRecOffsetY = -25;
  static constexpr int kSplashFrameRate = 30, kGameFrameRate = 60;
  static constexpr int kGameSceneIndex = 1;
  static constexpr float kConnectivityDelay = 4;

  // The parts, found below the splash's object by these paths when it wakes; a missing one is
  // logged and skipped. The canvas is the object's own.
  std::string loadingBarPath = "Bar/Fill";
  std::string loadingTextPath = "Dots";
  std::string percentTextPath = "Percent";
  // The age-consent popup's template; empty or missing skips the age gate.
  std::string popupAgeConsentPath;
  float timeUpdateLoadingText = 0.5f;

  // The world's splash while it is up, or nullptr.
  static SplashManager* Current(engine::World& world);

  // Dots empty, then UpdateLoading(0).
  void ResetUI();
  // "{0}%" with percent x 100 truncated toward zero; the bar's fill is `percent`.
  void UpdateLoading(float percent);
  // One step of the dots: empty, ".", "..", "...", empty, ...
  void UpdateTextDots();

  engine::Canvas* GetCanvas() const { return _canvasScaler; }
  float BarFill() const { return _barFill; }
  const std::string& PercentText() const { return _percentShown; }
  const std::string& DotsText() const { return _dotsBuilder; }
  // The stages that ended so far, in order.
  const std::vector<SplashStage>& StagesEnded() const { return _stagesEnded; }
  // The routine reached its finish (the object is destroyed at the end of that frame).
  bool Finished() const { return _finished; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // What a callback may still reach after the splash has gone: only this, never the splash.
  struct ShowDone {
    bool isShowDone = false;
  };
  engine::Routine StartLoading();
  engine::Routine StageSdk();
  engine::Routine StageMRec();
  engine::Routine StageLoadScene();
  engine::Routine StageShowScene();
  engine::Routine StageLoadSplashAd();
  engine::Routine StageAgeGate();
  engine::Routine StageShowSplashAd();
  void Finish();
  // Adds the stage's share, shows it and records the stage's end.
  void EndStage(const char* stage, float share);
  // curPercent + share x the part of the limit waited, never past the share.
  void Fill(float share, float limit);
  // Logs an exception that ended a stage early; the sequence goes on.
  void StageFailed(const char* stage, const std::exception& e);
  SplashSdk& Sdk();

  engine::Canvas* _canvasScaler = nullptr;
  engine::Image* _loadingBar = nullptr;
  engine::Text* _loadingText = nullptr;
  engine::Text* _percentText = nullptr;
  float _timeUpdating = 0;
  std::string _dotsBuilder;
  int _curNumDots = 0;
  float _barFill = 0;
  std::string _percentShown;
  int _pressLayer = 0;

  // The loading routine's state.
  SplashSdk* _sdk = nullptr;
  double _timeStartLoading = 0;
  float _curPercent = 0;
  float _timeStepLoading = 0;
  std::string _splashMRecAdName;
  std::shared_ptr<engine::SceneLoad> _asyncLoad;
  std::string _adSplashName;
  bool _isShowSplashAd = false;
  bool _splashOpenAd = false;
  bool _splashInterAd = false;
  bool _isLoadingMrec = false;
  std::unique_ptr<AgeGate> _popupAgeConsent;
  std::vector<SplashStage> _stagesEnded;
  bool _finished = false;
};

// The splash's component type for templates ("SplashManager"), with its part paths and the
// age-consent template as fields.
void RegisterBootComponents(engine::ComponentRegistry& registry);

}  // namespace curbside

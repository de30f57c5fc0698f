#pragma once
// The SDK's full-screen loading overlay: covers the game while the return-to-app open ad is
// fetched. It holds the game paused (GamePause), fills a bar and a percentage from 0 to 100 % over
// the given time in real time, and cycles a row of dots. Its template (SPLASH_LOADING_LITE_TEMPLATE)
// says which of the bar, dots and percentage it has.
#include "engine/scene/component.h"

#include <string>

namespace Tavrix {

class SplashLoadingLite : public engine::Component {
 public:
  static constexpr int MaxDots = 3;
  // Which elements the template has; missing ones are skipped.
  bool hasProgressBar = true;
  bool hasLoadingText = true;
  bool hasPercentText = true;
  float matchSizePhone = 0;
  float matchSizeTablet = 1;

  void Show(float maxLoadTime);
  void Hide();

  bool IsShown() const;
  float Progress() const { return _progress; }
  const std::string& PercentText() const { return _percentText; }
  const std::string& DotsText() const { return _dotsText; }
  // The width/height match the canvas scaler got (negative: left alone).
  float CanvasMatch() const { return _canvasMatch; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine CoProgress(float maxLoadTime);
  void ShowProgress(float p);
  void ShowDots(int n);
  engine::RoutineId _coProgress = 0;
  float _progress = 0;
  std::string _percentText, _dotsText;
  float _canvasMatch = -1;
  int _canvasItem = 0;
  engine::GameObject* _root = nullptr;
};

}  // namespace Tavrix

#pragma once
// The automatic ad break: at a fixed interval of game time it freezes the game, counts 3, 2, 1 on
// an overlay in real time and shows the interstitial it checked.
#include "engine/scene/component.h"

#include <string>

namespace Tavrix {

// The countdown overlay (its template is ADBREAK_TEMPLATE); shown while its object is active.
class AdBreakObject : public engine::Component {
 public:
  void SetCountText(const std::string& countText) { _textCount = countText; }
  const std::string& CountText() const { return _textCount; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string _textCount;
  int _canvasItem = 0;
};

class AdBreak : public engine::Component {
 public:
  static bool IsActive();
  void StartAutoAd();
  void StopAutoAd();
  bool IsRunning() const { return _coMain != 0; }
  AdBreakObject* Overlay() const { return _adBreak; }
  bool IsPaused = false;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine CoAdBreak();
  void HideOverlay();
  AdBreakObject* _adBreak = nullptr;
  engine::RoutineId _coMain = 0;
};

}  // namespace Tavrix

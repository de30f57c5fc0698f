#pragma once
// The SDK's age gate: the player picks an age with previous/next buttons and submits it; with no
// input it closes itself 5 s after the last change (6 s after it opened) and stores nothing, so it
// comes back at the next start. A submitted age is remembered ("kv_age_consent_submited" = 1) and
// the gate never shows again on this installation. It draws on the SDK's screen layer and takes
// every touch while shown. Main thread only.
//
// The splash shows it once per start through ShowGate (template AGE_CONSENT_TEMPLATE), waits for
// the callback, then calls Hide, which removes it (`_isAutoHideAndDestroy`, on in the template).
#include "engine/scene/component.h"

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Scene;
}

namespace Tavrix {

class PopupAgeConsent : public engine::Component {
 public:
  static constexpr float TimeAutoClose = 5.0f;
  static constexpr int StartAge = 20;
  static constexpr int MinAge = 12;
  static constexpr int MaxAge = 35;
  static constexpr float TimeInterval = 0.5f;

  // What the template sets before the gate wakes.
  struct Config {
    float timeStartShowSubmit = 0;  // seconds, when the remote value is absent (negative)
    bool isAutoHideAndDestroy = true;
    // The card's lower anchor when banners are removed (see Show), or else its upper one.
    float minAnchorLeftBottom = 0.1f;
    float minAnchorRightTop = -1;
    float matchSizePhone = 0;
    float matchSizeTablet = 1;
  };
  void Configure(const Config& config) {
    _timeStartShowSubmit = config.timeStartShowSubmit;
    _isAutoHideAndDestroy = config.isAutoHideAndDestroy;
    _minAnchorLeftBottom = config.minAnchorLeftBottom;
    _minAnchorRightTop = config.minAnchorRightTop;
    matchSizePhone = config.matchSizePhone;
    matchSizeTablet = config.matchSizeTablet;
  }

  // Opens the gate unless an age was submitted before or "app_age_consent_active" is off; nullptr
  // then (and when the template is missing, logged), and `onDismissed` is not called.
  static PopupAgeConsent* ShowGate(engine::Scene& scene, std::function<void()> onDismissed);

  void Show(std::function<void()> onDismissed);
  void Hide();
  void OnSubmitClick();
  void OnNextAgeClick();
  void OnPrevAgeClick();

  int Age() const { return _ageUser; }
  const std::string& AgeText() const { return _ageText; }
  const std::string& CountDownText() const { return _countDownText; }
  bool IsSubmitShown() const { return _submitShown; }
  bool IsSubmitInteractable() const { return _submitInteractable; }
  bool IsShown() const;
  float CanvasMatch() const { return _canvasMatch; }
  // The card's anchors (fractions of the screen, min and max corner, y up).
  glm::vec2 AnchorMin() const { return _anchorMin; }
  glm::vec2 AnchorMax() const { return _anchorMax; }

  struct Layout {
    glm::vec4 card, prev, next, submit;  // x, y, width, height in pixels, y down
  };
  Layout LayoutFor(glm::vec2 screen) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowAge();
  void RefreshCountDown();
  void RestartCountDown();
  void StartShowSubmit();
  engine::Routine CoShowSubmit(double delay);
  engine::Routine CoStartCount();
  void SubmitAge(bool isSubmited);

  float _timeStartShowSubmit = 0;
  bool _isAutoHideAndDestroy = true;
  float _minAnchorLeftBottom = 0.1f;
  float _minAnchorRightTop = -1;
  float matchSizePhone = 0;
  float matchSizeTablet = 1;
  std::function<void()> _onDismissed;
  float _timeCountDown = TimeAutoClose;
  float _timeNextUpdate = TimeInterval;
  int _ageUser = StartAge;
  bool _isStartCount = false;
  bool _isCoShowSubmitButtonStarted = false;
  bool _submitShown = false;
  bool _submitInteractable = true;
  std::string _ageText, _countDownText;
  glm::vec2 _anchorMinOrg{0.1f, 0.3f}, _anchorMaxOrg{0.9f, 0.7f};
  glm::vec2 _anchorMin{0.1f, 0.3f}, _anchorMax{0.9f, 0.7f};
  float _canvasMatch = -1;
  int _canvasItem = 0;
};

}  // namespace Tavrix

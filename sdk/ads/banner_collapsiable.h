#pragma once
// The collapsible banner: at a fixed interval of game time an MREC pops up over a half-screen
// backdrop for a few seconds, with a close button, while the ordinary banners are taken off.
#include "engine/scene/component.h"
#include "sdk/core/sdk_settings.h"

#include <glm/glm.hpp>
#include <string>

namespace Tavrix {

class BannerCollapsiable : public engine::Component {
 public:
  static bool IsActive();
  bool IsShowing() const { return _bgVisible; }
  void StartAd(float timeDelayShow);
  void StopAd();
  void ShowAd();
  void HideAd();

  const std::string& MRecName() const { return _adMrecName; }
  bool BackdropOnTop() const { return _topHalf; }
  // The backdrop's rectangle (x, y, width, height) in pixels from the top-left, for a screen of
  // that size, whether shown or not.
  glm::vec4 BackdropRect(glm::vec2 screen) const;
  // Whether a press at the point lands on the backdrop's half (or its close button) as drawn now.
  bool TakesPressAt(glm::vec2 point, glm::vec2 screen) const;
  // The close button's rectangle in pixels from the top-left, for a screen of that size.
  glm::vec4 CloseButtonRect(glm::vec2 screen) const;
  float VisibleTime() const { return _waitHide; }
  float GapTime() const { return _waitShow; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine CoAdControl(float timeDelayShow);
  std::string _adMrecName;
  bool _isActived = false;
  engine::RoutineId _coAdControl = 0;
  float _waitHide = 5, _waitShow = 30;
  bool _bgVisible = false;
  bool _topHalf = false;
  Color _bgColor, _adIcColor, _closeIcColor;
  int _canvasItem = 0;
};

}  // namespace Tavrix

#pragma once
// The solid cover drawn under a shown banner so the banner never sits over the game's picture:
// the screen's width by the banner's height plus the safe-area inset on its side, at the top or
// the bottom. It draws on the SDK canvas at BANNER_COVER_CANVAS_ORDER, under the SDK overlay.
#include "engine/scene/component.h"
#include "sdk/ads/ad_types.h"
#include "sdk/core/sdk_settings.h"

#include <glm/glm.hpp>

namespace Tavrix {

class BannerBackground : public engine::Component {
 public:
  void Show(AdUnitSize adBannerSize, AdUnitPosition adPosition);
  void Show();
  void Hide();

  bool IsShowing() const { return _isShowing; }
  // The cover's rectangle in pixels from the top-left of the screen.
  glm::vec4 Rect() const { return _rect; }
  int LayoutCount() const { return _layouts; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  AdUnitSize _curAdBannerSize = AdUnitSize::None;
  AdUnitPosition _curAdPosition = AdUnitPosition::Bottom;
  bool _hasLayout = false;
  bool _isShowing = false;
  glm::vec4 _rect{0};
  Color _color;
  int _order = 499;
  int _layouts = 0;
  int _canvasItem = 0;
  glm::ivec2 _layoutScreen{0};  // the screen's size the rectangle was laid out for

  void Layout();
  void FollowScreen();
};

}  // namespace Tavrix

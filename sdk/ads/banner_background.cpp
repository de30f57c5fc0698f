/*
 * Keeps a solid strip behind the banner as one canvas item, whose draw and blocks callbacks share
 * a single rectangle. Showing with a size and position lays the strip out when either differs from
 * the last layout; the other calls only flip visibility. Both callbacks compare the screen size
 * first, so drawing and hit testing agree after a resize.
 */
#include "sdk/ads/banner_background.h"

#include "sdk/ads/ads_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_canvas.h"

namespace Tavrix {

void BannerBackground::Awake() {
  _color = DataSdkManager::IaaSettings::BannerCoverColor();
  _order = DataSdkManager::IaaSettings::BannerCoverCanvasOrder();
  _isShowing = false;
  SdkCanvas::Item item;
  item.name = "BannerBackground";
  item.order = _order;
  item.draw = [this](engine::Overlay& overlay, glm::vec2) {
    FollowScreen();
    if (_isShowing) overlay.AddRect({_rect.x, _rect.y, _rect.z, _rect.w}, {_color.r, _color.g, _color.b, _color.a});
  };
  item.blocks = [this](glm::vec2 p, glm::vec2) {
    FollowScreen();
    return _isShowing && p.x >= _rect.x && p.y >= _rect.y && p.x <= _rect.x + _rect.z && p.y <= _rect.y + _rect.w;
  };
  _canvasItem = SdkCanvas::Add(std::move(item));
}

// The item's callbacks capture this, so the item must not outlive the component.
void BannerBackground::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

void BannerBackground::Show(AdUnitSize size, AdUnitPosition position) {
  // A disabled cover or removed banners also take down a strip that is already up.
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) return Hide();
  if (!_hasLayout || size != _curAdBannerSize || position != _curAdPosition) {
    _curAdBannerSize = size;
    _curAdPosition = position;
    Layout();
  }
  _isShowing = true;
}

void BannerBackground::Layout() {
  const auto& device = Device::Current();
  float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
  float h = AdsManager::GetBannerHeightInPx(_curAdBannerSize, _curAdPosition, false);
  // On a 1080x1920 screen with h = 150, a bottom strip is (0, 1770, 1080, 150) and a top one (0,
  // 0, 1080, 150).
  _rect = IsTopPosition(_curAdPosition) ? glm::vec4(0, 0, W, h) : glm::vec4(0, H - h, W, h);
  _layoutScreen = {device.ScreenWidth(), device.ScreenHeight()};
  _hasLayout = true;
  ++_layouts;
}

void BannerBackground::FollowScreen() {
  // A phone's screen keeps its size, a desktop window does not (a resize, full screen): a cover
  // laid out for the old size would leave a band across the game.
  const auto& device = Device::Current();
  if (_hasLayout && glm::ivec2(device.ScreenWidth(), device.ScreenHeight()) != _layoutScreen) Layout();
}

// Reuses the last layout; before the first one the rectangle is still zero-sized.
void BannerBackground::Show() {
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) return Hide();
  _isShowing = true;
}

void BannerBackground::Hide() { _isShowing = false; }

}  // namespace Tavrix

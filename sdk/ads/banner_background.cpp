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
    if (_isShowing) overlay.AddRect({_rect.x, _rect.y, _rect.z, _rect.w}, {_color.r, _color.g, _color.b, _color.a});
  };
  item.blocks = [this](glm::vec2 p, glm::vec2) {
    return _isShowing && p.x >= _rect.x && p.y >= _rect.y && p.x <= _rect.x + _rect.z && p.y <= _rect.y + _rect.w;
  };
  _canvasItem = SdkCanvas::Add(std::move(item));
}

void BannerBackground::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

void BannerBackground::Show(AdUnitSize size, AdUnitPosition position) {
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) return Hide();
  if (!_hasLayout || size != _curAdBannerSize || position != _curAdPosition) {
    const auto& device = Device::Current();
    float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
    float h = AdsManager::GetBannerHeightInPx(size, position, false);
    _rect = IsTopPosition(position) ? glm::vec4(0, 0, W, h) : glm::vec4(0, H - h, W, h);
    _curAdBannerSize = size;
    _curAdPosition = position;
    _hasLayout = true;
    ++_layouts;
  }
  _isShowing = true;
}

void BannerBackground::Show() {
  if (!DataSdkManager::IaaSettings::IsBannerCoverEnable() || DataSdkManager::IsRemoveBanner()) return Hide();
  _isShowing = true;
}

void BannerBackground::Hide() { _isShowing = false; }

}  // namespace Tavrix

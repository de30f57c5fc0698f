/*
 * Alternates an MREC on a half-screen backdrop with a gap in which the other banners return. Start
 * resolves the ad unit, its half of the screen and the timings; StartAd then launches a coroutine
 * that calls ShowAd and HideAd in turn until StopAd ends it. The canvas callbacks and the
 * coroutine share _bgVisible, so the close button can hide the ad while the coroutine is waiting.
 */
#include "sdk/ads/banner_collapsiable.h"

#include "sdk/ads/abstract_network_manager.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {
using Iaa = DataSdkManager::IaaSettings;
void CollapsibleDebugLine(const std::string& line) {
  if (Iaa::IsDebugLogEnabled()) TavrixLogger::Log(line);
}
}  // namespace

bool BannerCollapsiable::IsActive() {
  return Iaa::BannerCollEnable() && RemoteConfigManager::GetBoolean("ad_banner_collapsible_active", true) &&
         !DataSdkManager::IsRemoveBanner();
}

void BannerCollapsiable::Awake() {
  SdkCanvas::Item item;
  item.name = "BannerCollapsiable";
  item.order = Iaa::OverlayCanvasOrder();
  item.draw = [this](engine::Overlay& overlay, glm::vec2 screen) {
    if (!_bgVisible) return;
    glm::vec4 b = BackdropRect(screen);
    overlay.AddRect({b.x, b.y, b.z, b.w}, {_bgColor.r, _bgColor.g, _bgColor.b, _bgColor.a});
    glm::vec4 c = CloseButtonRect(screen);
    overlay.AddText({c.x + c.z / 2, c.y + c.w * 0.15f}, c.w * 0.7f,
                    {_closeIcColor.r, _closeIcColor.g, _closeIcColor.b, _closeIcColor.a}, "X",
                    engine::TextAlign::Center);
    float marker = c.w * 0.5f;
    overlay.AddText({marker * 0.4f, c.y + c.w * 0.25f}, marker, {_adIcColor.r, _adIcColor.g, _adIcColor.b, _adIcColor.a},
                    "AD");
  };
  // It takes what it covers, its half of the screen (the close button lies inside it); the other
  // half stays the game's.
  item.blocks = [this](glm::vec2 p, glm::vec2 screen) { return TakesPressAt(p, screen); };
  // Only a hit on the close button is handled here. Elsewhere on the backdrop this returns false,
  // while blocks still claims the point.
  item.press = [this](glm::vec2 p, glm::vec2 screen) {
    if (!TakesPressAt(p, screen)) return false;
    glm::vec4 c = CloseButtonRect(screen);
    if (p.x < c.x || p.y < c.y || p.x > c.x + c.z || p.y > c.y + c.w) return false;
    HideAd();
    return true;
  };
  _canvasItem = SdkCanvas::Add(std::move(item));
}

void BannerCollapsiable::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

glm::vec4 BannerCollapsiable::BackdropRect(glm::vec2 screen) const {
  return {0, _topHalf ? 0 : screen.y / 2, screen.x, screen.y / 2};
}

bool BannerCollapsiable::TakesPressAt(glm::vec2 p, glm::vec2 screen) const {
  if (!_bgVisible || screen.x <= 0 || screen.y <= 0) return false;
  glm::vec4 b = BackdropRect(screen);
  return p.x >= b.x && p.y >= b.y && p.x <= b.x + b.z && p.y <= b.y + b.w;
}

glm::vec4 BannerCollapsiable::CloseButtonRect(glm::vec2 screen) const {
  // 8% of the shorter side, but at least 40 px: 1080x1920 gives 86.4, so the button starts at x =
  // 993.6 and at y = 873.6 (top half) or 960 (bottom half); 480x320 would give 25.6 and gets 40.
  float size = std::max(40.0f, std::min(screen.x, screen.y) * 0.08f);
  // Top half: the lower right corner of the backdrop; bottom half: its upper right corner.
  float y = _topHalf ? screen.y / 2 - size : screen.y / 2;
  return {screen.x - size, y, size, size};
}

void BannerCollapsiable::Start() {
  _bgColor = Iaa::BannerCollBgColor();
  _closeIcColor = Iaa::BannerCollCloseIcColor();
  _adIcColor = Iaa::BannerCollAdIcColor();
  if (IsActive()) {
    const std::string name = Iaa::BannerCollAdName();
    AbstractBanner* unit = AdsManager::GetMRecByName(name);
    if (!unit) unit = AdsManager::GetBannerByName(name);
    // With a name configured, a unit of another name is refused; with an empty name, whichever
    // unit the lookup returns is accepted.
    if (!unit || (!name.empty() && unit->Config.Name != name)) {
      TavrixLogger::LogError("BannerCollapsiable: " + name + " was not found.");
    } else if (unit->Config.Size != AdUnitSize::MREC) {
      TavrixLogger::LogError("BannerCollapsiable: " +
                             fmt::format("{0} {1} wrong format.", name, ToString(unit->Config.Size)));
    } else {
      _adMrecName = name;
      _topHalf = IsTopPosition(unit->Config.Position);
    }
  }
  _bgVisible = false;
  // A remote value below 1, including the default 0 for an absent key, falls back to the setting:
  // 0.5 is ignored, 8 is used.
  float hide = static_cast<float>(RemoteConfigManager::GetDouble("ad_banner_coll_time_hide", 0));
  _waitHide = hide < 1 ? Iaa::BannerCollTimeHide() : hide;
  float show = static_cast<float>(RemoteConfigManager::GetDouble("ad_banner_coll_time_show", 0));
  _waitShow = show < 1 ? Iaa::BannerCollTimeShow() : show;
}

void BannerCollapsiable::StartAd(float timeDelayShow) {
  // Checked once per start; the coroutine does not ask IsActive() again. If the answer is no, a
  // coroutine already running ends when it next tests _isActived.
  _isActived = IsActive();
  if (!_isActived) return;
  // Stopping the old coroutine keeps two from alternating at once. A backdrop it left up stays,
  // and the new one then skips its first ShowAd.
  if (_coAdControl) StopRoutine(_coAdControl);
  _coAdControl = StartRoutine(CoAdControl(timeDelayShow), "BannerCollapsible");
}

void BannerCollapsiable::StopAd() {
  CollapsibleDebugLine("BannerCollapsible: Stop");
  _bgVisible = false;
  if (_isActived) {
    if (_coAdControl) StopRoutine(_coAdControl);
    _coAdControl = 0;
    _isActived = false;
    // Runs even during the gap, so stopping a started cycle ends with the MREC hidden and the
    // banners restored.
    HideAd();
  }
}

void BannerCollapsiable::ShowAd() {
  CollapsibleDebugLine("BannerCollapsible: ShowAd");
  // Dismissing comes first so that it acts on the ads already up and not on the MREC shown below;
  // HideAd undoes the two steps in reverse order.
  AdsManager::DismissBannerMRecs();
  _bgVisible = true;
  AdsManager::ShowMRec("collapsible", _adMrecName);
}

void BannerCollapsiable::HideAd() {
  CollapsibleDebugLine("BannerCollapsible: HideAd");
  _bgVisible = false;
  AdsManager::HideMRec(_adMrecName);
  AdsManager::RestoreBannerMRecs();
}

engine::Routine BannerCollapsiable::CoAdControl(float timeDelayShow) {
  CollapsibleDebugLine("BannerCollapsible: Start");
  if (timeDelayShow > 0) {
    CollapsibleDebugLine(fmt::format("BannerCollapsible: Delay {0}s", timeDelayShow));
    co_await engine::WaitSeconds{timeDelayShow};
  }
  for (;;) {
    if (!_isActived) co_return;
    if (!_bgVisible) ShowAd();
    co_await engine::WaitSeconds{_waitHide};
    // The close button may have hidden the ad already, and closing early does not shorten the
    // cycle: with 5 s shown and a 30 s gap, an ad closed after 2 s is followed by the next one 33
    // s later.
    if (_bgVisible) HideAd();
    co_await engine::WaitSeconds{_waitShow};
  }
}

}  // namespace Tavrix

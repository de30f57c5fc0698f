/*
 * Holds the state logic that back-ends' ad units share: giving up overdue loads, measuring load
 * time, describing the unit for events and placing an MREC on screen. Full-screen ads and banners
 * keep parallel copies of the timing logic, under Status and LoadStatus, so a change to one
 * usually belongs in the other. Times come from the owner's clock through Now(), and Never marks a
 * time that is not set.
 */
#include "sdk/ads/ad_units.h"

#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"

#include <algorithm>

namespace Tavrix {

bool AbstractFullScreenAd::UpdateStatusLoading() {
  // The limit itself still counts as loading: with the default of 120, a load is given up past 120
  // s. The status changes here, so a second call returns false until a new load starts.
  if (Status == AdStatus::Loading && Now() - RequestTime > TimeOutLoadSec()) {
    Status = AdStatus::NotLoaded;
    return true;
  }
  return false;
}

double AbstractFullScreenAd::GetLoadedDuration(double timeLoadAdNetwork) const {
  if (RequestTime == Never) return timeLoadAdNetwork;
  double d = Now() - RequestTime;
  // Without a clock Now() stays at 0, so a difference of 0 or less falls back to the duration the
  // network reported.
  return d > 0 ? d : timeLoadAdNetwork;
}

AdData AbstractFullScreenAd::GetAdData() const {
  return {Placement, Config.AdUnitIdAndroid, static_cast<int>(Config.Type), AdSourceName};
}

void AbstractFullScreenAd::Reset() {
  // Placement and the retry fields survive a reset. The state is cleared before the virtual
  // DestroyAd runs, so an override sees the unit as NotLoaded.
  Status = AdStatus::NotLoaded;
  ShowingTime = RequestTime = ExpiredTime = Never;
  DestroyAd();
}

AbstractBanner::AbstractBanner(AdUnitConfig config) : Config(std::move(config)) {
  // Reads the Config member, as the parameter has been moved from by now.
  CurrentAdViewOptions = AdViewOptionsDefault();
}

AdViewOptions AbstractBanner::AdViewOptionsDefault() const {
  return {Config.Position, Config.X, Config.Y, Config.IsCollapsible};
}

void AbstractBanner::UpdateAdView(const AdViewOptions& options) {
  if (options.Equals(CurrentAdViewOptions)) {
    IsNewAdViewRequired = false;
    return;
  }
  IsNewAdViewRequired = true;
  CurrentAdViewOptions = options;
}

bool AbstractBanner::UpdateStatusLoading() {
  if (LoadStatus == AdStatus::Loading && Now() - RequestTime > TimeOutLoadSec()) {
    LoadStatus = AdStatus::NotLoaded;
    return true;
  }
  return false;
}

double AbstractBanner::GetLoadedDuration(double timeLoadAdNetwork) const {
  if (RequestTime == Never) return timeLoadAdNetwork;
  double d = Now() - RequestTime;
  return d > 0 ? d : timeLoadAdNetwork;
}

AdData AbstractBanner::GetAdData() const {
  return {Placement, Config.AdUnitIdAndroid, static_cast<int>(Config.Type), AdSourceName};
}

glm::vec2 AbstractBanner::GetMRecCustomPosition() const {
  const float w = static_cast<float>(ScreenUtils::ConvertDpToPixel(AdSizeConst::MediumRectangle.width));
  const float h = static_cast<float>(ScreenUtils::ConvertDpToPixel(AdSizeConst::MediumRectangle.height));
  const auto& device = Device::Current();
  const float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
  const float dx = static_cast<float>(ScreenUtils::ConvertDpToPixel(CurrentAdViewOptions.X));
  const float dy = static_cast<float>(ScreenUtils::ConvertDpToPixel(CurrentAdViewOptions.Y));
  // The position picks an anchor and X and Y shift it: a 900 px wide MREC at Top on a 1080 px
  // screen starts at 90, and an X worth 10 px makes it 100. Custom keeps the anchor at 0, so X and
  // Y count from the top-left corner.
  float ax = 0, ay = 0;
  switch (CurrentAdViewOptions.Position) {
    case AdUnitPosition::Top: ax = (W - w) / 2; break;
    case AdUnitPosition::Bottom: ax = (W - w) / 2; ay = H - h; break;
    case AdUnitPosition::TopLeft: break;
    case AdUnitPosition::TopRight: ax = W - w; break;
    case AdUnitPosition::BottomLeft: ay = H - h; break;
    case AdUnitPosition::BottomRight: ax = W - w; ay = H - h; break;
    case AdUnitPosition::Center: ax = (W - w) / 2; ay = (H - h) / 2; break;
    case AdUnitPosition::LeftCenter: ay = (H - h) / 2; break;
    case AdUnitPosition::RightCenter: ax = W - w; ay = (H - h) / 2; break;
    default: break;
  }
  glm::vec2 p(ax + dx, ay + dy);
  if (Config.IsSupportNotch) {
    ScreenRect safe = device.SafeArea();
    p.x = std::max(p.x, safe.x);
    p.x = std::min(p.x, safe.x + safe.width - w);
    // The safe area is measured from the bottom, while this position counts from the top. With H
    // 1920, safe.y 60 and height 1780, the top inset is 80 and a 500 px MREC may start at 1360 at
    // the lowest. The far edge is applied last and wins if the area is too small.
    float topInset = H - (safe.height + safe.y);
    p.y = std::max(p.y, topInset);
    p.y = std::min(p.y, H - safe.y - h);
  }
  return p;
}

}  // namespace Tavrix

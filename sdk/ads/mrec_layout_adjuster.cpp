/*
 * Adapts layout to the ad settings and the screen shape. One component remembers a box's anchors
 * on waking and, on each enable, restores them and widens one edge if banners are removed; the
 * other reads its draw order and scaler match once at start.
 */
#include "sdk/ads/mrec_layout_adjuster.h"

#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/screen_utils.h"

namespace Tavrix {

void MrecLayoutAdjuster::Awake() {
  if (!_rectBoxContent) return;
  _anchorMinOrg = _rectBoxContent->anchorMin;
  _anchorMaxOrg = _rectBoxContent->anchorMax;
}

void MrecLayoutAdjuster::OnEnable() {
  if (!_rectBoxContent) return;
  _rectBoxContent->anchorMin = _anchorMinOrg;
  _rectBoxContent->anchorMax = _anchorMaxOrg;
  // Restoring first keeps a stretch from an earlier enable from lingering once the setting or
  // orientation changes.
  if (!DataSdkManager::IsRemoveBanner()) return;
  const bool portrait = ScreenUtils::IsPortrait();
  // Only one edge moves: with the defaults (-1 and 0.9) it is the top in portrait or the right in
  // landscape, set to 0.9.
  if (_minAnchorLeftBottom > 0) {
    (portrait ? _rectBoxContent->anchorMin.y : _rectBoxContent->anchorMin.x) = _minAnchorLeftBottom;
  } else {
    (portrait ? _rectBoxContent->anchorMax.y : _rectBoxContent->anchorMax.x) = _minAnchorRightTop;
  }
}

void OverlayCanvas::Start() {
  _order = DataSdkManager::IaaSettings::OverlayCanvasOrder();
  const bool tablet = ScreenUtils::IsTablet(), portrait = ScreenUtils::IsPortrait();
  // Portrait tablets and landscape phones match height; the other two cases match width.
  _match = (tablet && portrait) || (!tablet && !portrait) ? 1.0f : 0.0f;
}

}  // namespace Tavrix

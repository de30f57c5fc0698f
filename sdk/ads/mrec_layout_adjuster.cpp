#include "sdk/ads/mrec_layout_adjuster.h"

#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "sdk/ads/ad_units.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/tavrix_logger.h"

#include <algorithm>

namespace Tavrix {

void MrecLayoutAdjuster::Awake() {
  if (!_rectBoxContent) _rectBoxContent = gameObject().GetComponent<engine::RectTransform>();
  if (!_clearWhileActivePath.empty()) {
    auto* part = transform().Find(_clearWhileActivePath);
    if (part) _clearWhileActive = &part->gameObject();
    else
      TavrixLogger::LogError("MrecLayoutAdjuster: no part \"" + _clearWhileActivePath + "\" below " +
                             gameObject().Name() + "; the box keeps clear whenever the collapsible banner shows");
  }
  if (!_rectBoxContent) return;
  _anchorMinOrg = _anchorMinBase = _rectBoxContent->anchorMin;
  _anchorMaxOrg = _anchorMaxBase = _rectBoxContent->anchorMax;
}

void MrecLayoutAdjuster::OnEnable() {
  if (!_rectBoxContent) return;
  _anchorMinBase = _anchorMinOrg;
  _anchorMaxBase = _anchorMaxOrg;
  if (DataSdkManager::IsRemoveBanner()) {
    const bool portrait = ScreenUtils::IsPortrait();
    if (_minAnchorLeftBottom > 0) {
      (portrait ? _anchorMinBase.y : _anchorMinBase.x) = _minAnchorLeftBottom;
    } else {
      (portrait ? _anchorMaxBase.y : _anchorMaxBase.x) = _minAnchorRightTop;
    }
  }
  Adjust();
}

void MrecLayoutAdjuster::LateUpdate() { Adjust(); }

void MrecLayoutAdjuster::Adjust() {
  auto* box = _rectBoxContent;
  if (!box) return;
  glm::vec2 anchorMin = _anchorMinBase, anchorMax = _anchorMaxBase;
  auto* canvas = GetWorld().Get<engine::Canvas>();
  const glm::vec2 screen = canvas ? glm::vec2(canvas->ScreenSize()) : glm::vec2(0);
  if (screen.x <= 0 || screen.y <= 0 || !canvas) {
    box->anchorMin = anchorMin;
    box->anchorMax = anchorMax;
    return;
  }
  // Pixels of the screen kept free along each edge (left, bottom, right, top). The device may
  // report another size than the canvas draws at (a headless run has none): its answers are
  // scaled to the canvas's pixels.
  glm::vec4 keep(0);
  const auto& device = Device::Current();
  const float deviceW = static_cast<float>(device.ScreenWidth()), deviceH = static_cast<float>(device.ScreenHeight());
  const float toScreenX = deviceW > 0 ? screen.x / deviceW : 1, toScreenY = deviceH > 0 ? screen.y / deviceH : 1;
  if (deviceW > 0 && deviceH > 0) {
    ScreenRect safe = device.SafeArea();
    if (safe.width > 0 && safe.height > 0)
      keep = {safe.x * toScreenX, safe.y * toScreenY, (deviceW - safe.x - safe.width) * toScreenX,
              (deviceH - safe.y - safe.height) * toScreenY};
  }
  keep = glm::max(keep, _keepFree * canvas->ScaleFactor());
  const float marginPx = _margin * canvas->ScaleFactor();
  const bool adsOn = !DataSdkManager::IsRemoveBanner();
  if (adsOn && _clear == Clear::CollapsibleShown) {
    auto* ads = AdsManager::Instance();
    const BannerCollapsiable* banner = ads ? ads->GetBannerCollapsible() : nullptr;
    if (banner && banner->IsShowing() && (!_clearWhileActive || _clearWhileActive->ActiveInHierarchy())) {
      // Its backdrop is the half screen on its side; its MREC and close button lie inside it.
      float& side = banner->BackdropOnTop() ? keep.w : keep.y;
      side = std::max(side, screen.y / 2 + marginPx);
    }
  } else if (adsOn) {
    const bool collapsible = _clear == Clear::Collapsible && BannerCollapsiable::IsActive();
    const std::string name = collapsible ? DataSdkManager::IaaSettings::BannerCollAdName() : std::string();
    AbstractBanner* unit = AdsManager::GetMRecByName(name);
    if (!unit && collapsible) unit = AdsManager::GetMRecByName();
    if (unit) {
      const AdUnitPosition position = unit->Config.Position;
      // The height includes the safe-area inset on the MREC's side.
      float reserve = AdsManager::GetBannerHeightInPx(AdUnitSize::MREC, position, false) * toScreenY;
      if (reserve > 0) reserve += marginPx;
      // The collapsible banner's backdrop takes the half screen on its MREC's side.
      if (collapsible) reserve = std::max(reserve, screen.y / 2 + marginPx);
      float& side = IsTopPosition(position) ? keep.w : keep.y;
      side = std::max(side, reserve);
    }
  }
  const glm::vec2 lo(keep.x / screen.x, keep.y / screen.y);
  const glm::vec2 hi = glm::max(lo, glm::vec2(1 - keep.z / screen.x, 1 - keep.w / screen.y));
  const glm::vec2 canvasSize = canvas->CanvasSize();
  for (int axis = 0; axis < 2; ++axis) {
    if (anchorMin[axis] != anchorMax[axis]) {
      anchorMin[axis] = std::max(anchorMin[axis], lo[axis]);
      anchorMax[axis] = std::max(anchorMin[axis], std::min(anchorMax[axis], hi[axis]));
      continue;
    }
    // An element pinned to a point moves its point just as far as it must to lie in the room: a
    // button pinned below the top edge goes down under an ad at the top, and stays where it is
    // when the ad and the safe area leave it room.
    const float extent = canvasSize[axis];
    if (extent <= 0) continue;
    const float size = box->sizeDelta[axis], at = anchorMin[axis] * extent + box->AnchoredPosition()[axis];
    const float low = at - box->pivot[axis] * size, high = low + size;
    float shift = 0;
    if (high > hi[axis] * extent) shift = hi[axis] * extent - high;
    if (low + shift < lo[axis] * extent) shift = lo[axis] * extent - low;
    anchorMin[axis] = anchorMax[axis] = anchorMin[axis] + shift / extent;
  }
  box->anchorMin = anchorMin;
  box->anchorMax = anchorMax;

  // The room in canvas units (the box's parent spans the canvas). Content that needs more is
  // scaled down to fit; the box's own units then cover the whole room.
  const glm::vec2 room = (anchorMax - anchorMin) * canvas->CanvasSize();
  float scale = 1;
  if (_contentSize.x > 0 && room.x < _contentSize.x) scale = std::min(scale, room.x / _contentSize.x);
  if (_contentSize.y > 0 && room.y < _contentSize.y) scale = std::min(scale, room.y / _contentSize.y);
  scale = std::max(scale, 0.05f);
  if (_contentSize.x > 0 || _contentSize.y > 0) {
    box->pivot = glm::vec2(0.5f);
    box->sizeDelta = room / scale - room;
    box->transform().SetLocalScale({scale, scale, 1});
  }
  _fitScale = scale;
}

void MrecLayoutAdjuster::RegisterComponent(engine::ComponentRegistry& registry) {
  registry.RegisterPrepared("MrecLayoutAdjuster", [](const nlohmann::json& f) {
    glm::vec2 content(0);
    if (auto it = f.find("contentSize"); it != f.end() && it->is_array() && it->size() == 2 &&
                                         (*it)[0].is_number() && (*it)[1].is_number())
      content = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    std::string clear = f.value("clear", std::string("mrec"));
    if (clear != "mrec" && clear != "collapsible" && clear != "collapsible_shown")
      TavrixLogger::LogError("MrecLayoutAdjuster: \"clear\" is \"" + clear +
                             "\"; \"mrec\", \"collapsible\" or \"collapsible_shown\" expected, using \"mrec\"");
    std::string whileActive;
    if (auto it = f.find("whileActive"); it != f.end() && it->is_string()) whileActive = it->get<std::string>();
    const float margin = f.value("margin", 16.0f);
    glm::vec4 keepFree(0);
    if (auto it = f.find("keepFree"); it != f.end() && it->is_array() && it->size() == 4)
      for (int i = 0; i < 4; ++i)
        if ((*it)[static_cast<size_t>(i)].is_number()) keepFree[i] = (*it)[static_cast<size_t>(i)].get<float>();
    const float leftBottom = f.value("minAnchorLeftBottom", -1.0f), rightTop = f.value("minAnchorRightTop", 0.9f);
    const Clear what = clear == "collapsible"         ? Clear::Collapsible
                       : clear == "collapsible_shown" ? Clear::CollapsibleShown
                                                      : Clear::Mrec;
    return engine::ComponentRegistry::Maker([content, what, whileActive, margin, keepFree, leftBottom, rightTop] {
      auto c = std::make_unique<MrecLayoutAdjuster>();
      c->SetContentSize(content);
      c->SetClear(what);
      c->SetClearWhileActive(whileActive);
      c->SetMargin(margin);
      c->SetKeepFree(keepFree);
      c->SetMinAnchors(leftBottom, rightTop);
      return std::unique_ptr<engine::Component>(std::move(c));
    });
  });
}

void OverlayCanvas::Start() {
  _order = DataSdkManager::IaaSettings::OverlayCanvasOrder();
  const bool tablet = ScreenUtils::IsTablet(), portrait = ScreenUtils::IsPortrait();
  // Portrait tablets and landscape phones match height; the other two cases match width.
  _match = (tablet && portrait) || (!tablet && !portrait) ? 1.0f : 0.0f;
}

}  // namespace Tavrix

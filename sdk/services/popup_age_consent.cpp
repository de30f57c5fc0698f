/*
 * Asks the player's age on a card drawn through an SdkCanvas item, whose draw and press callbacks
 * work from the same LayoutFor rectangles. ShowGate decides whether to ask at all, creates the
 * popup from its template and calls Show, which resets the state and starts the countdown routine.
 * A submitted age and an expired countdown both end in SubmitAge, which runs the dismissal
 * callback once. The popup stays on screen after that until its owner calls Hide.
 */
#include "sdk/services/popup_age_consent.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tavrix {
namespace {

// The rectangle is x, y, width, height. Left and top edges belong to it, right and bottom ones do
// not: for x = 10 and width = 20, 10 is inside and 30 is outside.
bool Inside(glm::vec2 p, const glm::vec4& r) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w; }

}  // namespace

PopupAgeConsent* PopupAgeConsent::ShowGate(engine::Scene& scene, std::function<void()> onDismissed) {
  if (DataSdkManager::UserData::IsAgeConsentSubmited()) return nullptr;
  if (!RemoteConfigManager::GetBoolean("app_age_consent_active", true)) return nullptr;
  const std::string path = DataSdkManager::Settings().AGE_CONSENT_TEMPLATE;
  auto& templates = scene.GetWorld().GetTemplates();
  engine::GameObject* object = path.empty() || !templates.Find(path) ? nullptr : templates.Instantiate(scene, path);
  auto* popup = object ? object->GetComponent<PopupAgeConsent>() : nullptr;
  if (!popup) {
    TavrixLogger::LogError(fmt::format("PopupAgeConsent: the template \"{}\" has no age gate", path));
    // The template was created but lacks the component; the object is removed so that it does not
    // stay in the scene.
    if (object) scene.Destroy(*object);
    return nullptr;
  }
  popup->Show(std::move(onDismissed));
  return popup;
}

PopupAgeConsent::Layout PopupAgeConsent::LayoutFor(glm::vec2 screen) const {
  // The anchors are y up, the pixels y down.
  Layout l;
  // With the default anchors on a 1000 x 2000 screen, x runs from 100 to 900 and y from (1 - 0.7)
  // * 2000 = 600 to 1400, so the card is {100, 600, 800, 800}.
  float x0 = _anchorMin.x * screen.x, x1 = _anchorMax.x * screen.x;
  float yTop = (1 - _anchorMax.y) * screen.y, yBottom = (1 - _anchorMin.y) * screen.y;
  l.card = {x0, yTop, x1 - x0, yBottom - yTop};
  // Button sizes follow the card's shorter side, so they keep their proportions on a wide or a
  // tall card. For the 800 x 800 card b is 176 and midY, the buttons' top edge, is 600 + 360 - 88
  // = 872.
  float unit = std::min(l.card.z, l.card.w);
  float b = unit * 0.22f, midY = l.card.y + l.card.w * 0.45f - b / 2;
  l.prev = {l.card.x + l.card.z * 0.08f, midY, b, b};
  l.next = {l.card.x + l.card.z * 0.92f - b, midY, b, b};
  float sw = l.card.z * 0.5f, sh = unit * 0.16f;
  l.submit = {l.card.x + (l.card.z - sw) / 2, l.card.y + l.card.w - sh - unit * 0.08f, sw, sh};
  return l;
}

void PopupAgeConsent::Awake() {
  float match = ScreenUtils::IsTablet() ? matchSizeTablet : matchSizePhone;
  if (match >= 0) _canvasMatch = match;
  // Show may change the working anchors, so the starting ones are kept here for it to return to.
  _anchorMinOrg = _anchorMin;
  _anchorMaxOrg = _anchorMax;
  SdkCanvas::Item item;
  item.name = "PopupAgeConsent";
  item.order = DataSdkManager::IaaSettings::OverlayCanvasOrder() + 5;
  auto life = GetHandle();
  item.draw = [this, life](engine::Overlay& overlay, glm::vec2 screen) {
    // The handle is tested first because IsShown already uses `this`.
    if (!life || !IsShown()) return;
    overlay.AddRect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.65f});
    auto l = LayoutFor(screen);
    float unit = std::min(l.card.z, l.card.w);
    overlay.AddRect({l.card.x, l.card.y, l.card.z, l.card.w}, {0.1f, 0.11f, 0.15f, 0.98f});
    overlay.AddText({l.card.x + l.card.z / 2, l.card.y + unit * 0.08f}, unit * 0.1f, {1, 1, 1, 1}, "How old are you?",
                    engine::TextAlign::Center);
    auto button = [&](const glm::vec4& r, const std::string& caption, glm::vec4 color) {
      overlay.AddRect({r.x, r.y, r.z, r.w}, color);
      overlay.AddText({r.x + r.z / 2, r.y + r.w * 0.2f}, r.w * 0.55f, {1, 1, 1, 1}, caption, engine::TextAlign::Center);
    };
    button(l.prev, "<", {0.23f, 0.53f, 0.89f, 1});
    button(l.next, ">", {0.23f, 0.53f, 0.89f, 1});
    overlay.AddText({l.card.x + l.card.z / 2, l.prev.y + l.prev.w * 0.1f}, l.prev.w * 0.8f, {1, 0.85f, 0.3f, 1}, _ageText,
                    engine::TextAlign::Center);
    overlay.AddText({l.card.x + l.card.z / 2, l.prev.y + l.prev.w * 1.2f}, unit * 0.055f, {0.8f, 0.83f, 0.9f, 1},
                    _countDownText, engine::TextAlign::Center);
    if (_submitShown)
      button(l.submit, "Submit", _submitInteractable ? glm::vec4{0.22f, 0.72f, 0.32f, 1} : glm::vec4{0.3f, 0.35f, 0.32f, 1});
  };
  // Blocks at every point while shown, not just over the card, so touches beside the buttons do
  // not reach what lies below.
  item.blocks = [this, life](glm::vec2, glm::vec2) { return life && IsShown(); };
  item.press = [this, life](glm::vec2 point, glm::vec2 screen) {
    if (!life || !IsShown()) return false;
    auto l = LayoutFor(screen);
    if (Inside(point, l.prev)) OnPrevAgeClick();
    else if (Inside(point, l.next)) OnNextAgeClick();
    else if (_submitShown && _submitInteractable && Inside(point, l.submit)) OnSubmitClick();
    else return false;
    return true;
  };
  _canvasItem = SdkCanvas::Add(std::move(item));
}

void PopupAgeConsent::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

bool PopupAgeConsent::IsShown() const { return gameObject().ActiveInHierarchy(); }

void PopupAgeConsent::Show(std::function<void()> onDismissed) {
  AnalyticsManager::LogEvent("age_popup_show", "count", DataSdkManager::UserData::SessionCount(), true);
  // Starts from the saved anchors, so a change made by an earlier Show does not carry over.
  _anchorMin = _anchorMinOrg;
  _anchorMax = _anchorMaxOrg;
  if (DataSdkManager::IsRemoveBanner()) {
    // Without a banner along the bottom the card may reach further down.
    const bool portrait = ScreenUtils::IsPortrait();
    if (_minAnchorLeftBottom > 0) {
      // Portrait lowers the bottom edge, landscape moves the left one. With 0.1 on a 2000 pixel
      // high portrait screen the card's bottom goes from 1400 to 1800 while its top stays at 600.
      if (portrait) _anchorMin.y = _minAnchorLeftBottom;
      else _anchorMin.x = _minAnchorLeftBottom;
    } else {
      if (portrait) _anchorMax.y = _minAnchorRightTop;
      else _anchorMax.x = _minAnchorRightTop;
    }
  }
  _onDismissed = std::move(onDismissed);
  _isStartCount = false;
  _timeCountDown = TimeAutoClose;
  RefreshCountDown();
  _submitShown = false;
  _submitInteractable = true;
  _timeNextUpdate = TimeInterval;
  _ageUser = StartAge;
  ShowAge();
  gameObject().SetActive(true);
  StartRoutine(CoStartCount(), "PopupAgeConsent.Start");
}

engine::Routine PopupAgeConsent::CoStartCount() {
  // The countdown stands still for this first second, which is why an untouched gate closes after
  // about 6 s rather than 5.
  co_await engine::WaitSeconds{1.0};
  _isStartCount = true;
}

void PopupAgeConsent::Update() {
  if (!_isStartCount) return;
  const float dt = static_cast<float>(gameObject().GetScene().GetClock().DeltaTime());
  _timeCountDown -= dt;
  _timeNextUpdate -= dt;
  // The label and the expiry are looked at only once per TimeInterval, so the gate closes at the
  // first such step with no time left, not at the exact moment.
  if (_timeNextUpdate <= 0) {
    RefreshCountDown();
    _timeNextUpdate = TimeInterval;
    if (_timeCountDown <= 0) {
      _isStartCount = false;
      SubmitAge(false);
    }
  }
}

void PopupAgeConsent::RefreshCountDown() {
  const float left = std::max(0.0f, _timeCountDown);
  // Rounded up, so 4.5 s left reads 5 and 0 appears only when the time is used up; the clamp above
  // hides a small overshoot below zero.
  _countDownText = fmt::format("Auto close and show later in {0}s", static_cast<int>(std::ceil(left)));
}

void PopupAgeConsent::ShowAge() {
  // One step past each end stands for an open range: 36 reads ">35" and 11 reads "<12".
  if (_ageUser > MaxAge) _ageText = fmt::format(">{0}", MaxAge);
  else if (_ageUser < MinAge) _ageText = fmt::format("<{0}", MinAge);
  else _ageText = std::to_string(_ageUser);
}

void PopupAgeConsent::RestartCountDown() {
  _timeCountDown = TimeAutoClose;
  _timeNextUpdate = TimeInterval;
  RefreshCountDown();
}

void PopupAgeConsent::OnNextAgeClick() {
  StartShowSubmit();
  RestartCountDown();
  // Stops at MaxAge + 1, the ">35" step; OnPrevAgeClick stops at MinAge - 1 in the same way, so
  // _ageUser stays within 11 to 36.
  _ageUser = std::min(_ageUser + 1, MaxAge + 1);
  ShowAge();
}

void PopupAgeConsent::OnPrevAgeClick() {
  StartShowSubmit();
  RestartCountDown();
  _ageUser = std::max(_ageUser - 1, MinAge - 1);
  ShowAge();
}

void PopupAgeConsent::StartShowSubmit() {
  // Only the first change of age starts the delay; further taps neither restart it nor start a
  // second routine.
  if (_isCoShowSubmitButtonStarted) return;
  _isCoShowSubmitButtonStarted = true;
  double delay = RemoteConfigManager::GetDouble("app_age_consent_time_show_submit_btn", -1);
  // A negative remote value, or none, falls back to the template's delay. A remote 0 is a real
  // setting and shows the button one frame later.
  if (delay < 0) delay = _timeStartShowSubmit;
  StartRoutine(CoShowSubmit(delay), "PopupAgeConsent.Submit");
}

engine::Routine PopupAgeConsent::CoShowSubmit(double delay) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  else co_await engine::WaitFrames{1};
  _submitShown = true;
}

void PopupAgeConsent::OnSubmitClick() {
  if (_submitShown && _submitInteractable) SubmitAge(true);
}

// Ends the gate for both outcomes. Stopping the count and disabling the button first means neither
// a timeout nor a second tap can end it again.
void PopupAgeConsent::SubmitAge(bool isSubmited) {
  _isStartCount = false;
  _submitInteractable = false;
  if (isSubmited) {
    DataSdkManager::UserData::SetIsAgeConsentSubmited(true);
    // The open ranges are logged as their step values: 11 for "<12" and 36 for ">35".
    AnalyticsManager::LogEvent("age_popup_submit", "count", _ageUser, true);
  }
  if (_onDismissed) {
    // Moved out and cleared before the call, so a nested call finds nothing to run. The callback
    // may call Hide, so it runs from a local and no member is touched after it.
    auto done = std::move(_onDismissed);
    _onDismissed = nullptr;
    done();
  }
}

void PopupAgeConsent::Hide() {
  AnalyticsManager::LogEvent("age_popup_hide", "count", DataSdkManager::UserData::SessionCount(), true);
  if (_isAutoHideAndDestroy) {
    // Deactivating first makes IsShown false at once, so the canvas item stops drawing and
    // blocking touches without depending on when the object is destroyed.
    gameObject().SetActive(false);
    gameObject().GetScene().Destroy(gameObject());
  }
}

}  // namespace Tavrix

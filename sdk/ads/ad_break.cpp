/*
 * Repeats a cycle of waiting an interval, freezing the game clock, counting down on a blocking
 * overlay and showing an interstitial. AdBreak::Start creates the overlay object from a template
 * and leaves it inactive; StartAutoAd needs that object, so it does nothing when there is none.
 * The two components share only the count text and the object's active state, which the canvas
 * callbacks read to decide whether to draw and block touches. The hold on the clock is given back
 * by the routine, StopAutoAd or OnDestroy, whichever comes first.
 */
#include "sdk/ads/ad_break.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/game_pause.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <memory>

namespace Tavrix {
namespace {
using Iaa = DataSdkManager::IaaSettings;
void BreakDebugLine(const std::string& line) {
  if (Iaa::IsDebugLogEnabled()) TavrixLogger::Log(line);
}
}  // namespace

void AdBreakObject::Awake() {
  SdkCanvas::Item item;
  item.name = "AdBreakObject";
  item.order = Iaa::OverlayCanvasOrder();
  auto life = GetHandle();
  item.draw = [this, life](engine::Overlay& overlay, glm::vec2 screen) {
    // The canvas keeps these callbacks outside the component, so the handle is tested before
    // anything is read through this.
    if (!life || !gameObject().ActiveInHierarchy()) return;
    overlay.AddRect({0, 0, screen.x, screen.y}, {0, 0, 0, 0.6f});
    // A card of its own, so the count does not mix with the game screen's texts under the shade.
    float size = std::min(screen.x, screen.y);
    // Widths follow the screen, heights its shorter side. On 1000 x 2000 the card starts at (150,
    // 640) and is 700 x 620, with the title at y 700 and the count at y 820.
    const engine::PixelRect card{screen.x * 0.15f, screen.y * 0.5f - size * 0.36f, screen.x * 0.7f, size * 0.62f};
    overlay.AddRect(card, {0.08f, 0.09f, 0.12f, 0.96f});
    overlay.AddRect({card.x, card.y, card.width, size * 0.012f}, {1, 0.85f, 0.3f, 1});
    overlay.AddText({screen.x / 2, card.y + size * 0.06f}, size * 0.075f, {1, 1, 1, 1}, "Ad break",
                    engine::TextAlign::Center);
    overlay.AddText({screen.x / 2, card.y + size * 0.18f}, size * 0.3f, {1, 0.85f, 0.3f, 1}, _textCount,
                    engine::TextAlign::Center);
  };
  // A blocking screen: while it counts down, no touch reaches the game.
  item.blocks = [this, life](glm::vec2, glm::vec2) { return life && gameObject().ActiveInHierarchy(); };
  item.press = item.blocks;
  _canvasItem = SdkCanvas::Add(std::move(item));
}

void AdBreakObject::OnDestroy() { SdkCanvas::Remove(_canvasItem); }

bool AdBreak::IsActive() {
  return Iaa::AdBreakEnable() && RemoteConfigManager::GetBoolean("ad_break_active", true) &&
         !DataSdkManager::IsRemoveInters();
}

// If IsActive is false here, no overlay is created, and a later StartAutoAd has no effect even
// when the remote value has changed since.
void AdBreak::Start() {
  if (!IsActive()) return;
  const std::string path = Iaa::AdBreakTemplate();
  auto& templates = GetWorld().GetTemplates();
  if (!path.empty() && templates.Find(path))
    if (auto* object = templates.Instantiate(gameObject().GetScene(), path, &transform())) {
      _adBreak = object->GetComponent<AdBreakObject>();
      object->SetActive(false);
    }
  if (Iaa::AdBreakAutoStart()) StartAutoAd();
}

// Destroyed during a countdown, the component would otherwise leave its hold on the scene clock
// with nobody to release it.
void AdBreak::OnDestroy() { GamePause::Release(gameObject().GetScene().GetClock(), this); }

void AdBreak::StartAutoAd() {
  if (_coMain || !_adBreak) return;
  IsPaused = false;
  auto id = StartRoutine(CoAdBreak(), "AdBreak");
  // CoAdBreak can end before its first wait, having set _coMain to 0. Storing the id of an ended
  // routine would make IsRunning true and turn every later StartAutoAd away until StopAutoAd.
  if (gameObject().GetScene().Routines().IsRunning(id)) _coMain = id;
}

void AdBreak::StopAutoAd() {
  if (_coMain) StopRoutine(_coMain);
  _coMain = 0;
  HideOverlay();
  // Stopped during its countdown: the game it froze goes on.
  GamePause::Release(gameObject().GetScene().GetClock(), this);
  BreakDebugLine("AdBreak: Stop");
}

void AdBreak::HideOverlay() {
  if (_adBreak) _adBreak->gameObject().SetActive(false);
}

engine::Routine AdBreak::CoAdBreak() {
  BreakDebugLine("AdBreak: Start");
  const std::string unitName = Iaa::AdBreakAdInterName();
  // Looked up once and used after every wait, so the unit must outlive the routine.
  AbstractInterstitial* unit = AdsManager::GetInterstitialByName(unitName);
  if (!unit || !_adBreak) {
    BreakDebugLine(fmt::format("AdBreak: Stop [Inter {0}] [AdBreakObject {1}]", unit ? "False" : "True",
                          _adBreak ? "False" : "True"));
    _coMain = 0;
    co_return;
  }
  // A remote value below 1, like the fallback -1, gives way to the setting: 0.5 remote with 60 in
  // the settings gives 60. The negated test further down also stops NaN, which a plain "less than
  // 1" would let through.
  double interval = RemoteConfigManager::GetDouble("ad_break_time_show", -1);
  if (interval < 1) interval = Iaa::AdBreakTimeShow();
  // Neither the remote value nor the setting gives a break a second or more apart: a break every
  // frame would never let the game run, so none runs.
  if (!(interval >= 1)) {
    TavrixLogger::LogError(fmt::format(
        "AdBreak: no interval of 1 s or more (\"ad_break_time_show\" and ADBREAK_TIME_SHOW give {}); no ad break runs",
        interval));
    _coMain = 0;
    co_return;
  }
  auto& clock = gameObject().GetScene().GetClock();
  for (;;) {
    co_await engine::WaitSeconds{interval};
    // IsPaused is read only here, so setting it skips coming breaks but does not interrupt a
    // countdown under way. Each skipped break costs another full interval.
    if (IsPaused) continue;
    std::string checkList;
    bool allowed = AdsManager::IsCanShowInterstitial("ad_break", checkList);
    bool ready = unit->IsReadyToShow();
    if (!allowed || !ready) {
      BreakDebugLine(fmt::format("AdBreak: [Loaded {0}] {1}", ready ? "True" : "False", checkList));
      continue;
    }
    AdsManager::BannerCollapsibleDeactive();
    GamePause::Hold(clock, this);
    // Set before the overlay is activated, as the text still holds "0" from the previous break.
    _adBreak->SetCountText("3");
    _adBreak->gameObject().SetActive(true);
    // The count runs on real time because the game clock is held.
    co_await engine::WaitRealSeconds{1};
    _adBreak->SetCountText("2");
    co_await engine::WaitRealSeconds{1};
    _adBreak->SetCountText("1");
    co_await engine::WaitRealSeconds{1};
    _adBreak->SetCountText("0");
    // Shared with the callback, which may run after this routine has stopped and its locals are
    // gone.
    auto finished = std::make_shared<bool>(false);
    // The unit that was checked is the one shown.
    AdsManager::ShowInterstitial("ad_break", unit->Config.Name, 0, nullptr, 0,
                                 [finished](AdShowStatus) { *finished = true; });
    // Polls in up to 12 steps of 0.25 s, 3 s in all, and leaves early once the callback has run.
    // The small margin keeps rounding from adding a thirteenth step.
    for (double waited = 0; waited < 3 - 1e-9 && !*finished; waited += 0.25)
      co_await engine::WaitRealSeconds{0.25};
    GamePause::Release(clock, this);
    HideOverlay();
    AdsManager::BannerCollapsibleActive(Iaa::BannerCollTimeShow());
  }
}

}  // namespace Tavrix

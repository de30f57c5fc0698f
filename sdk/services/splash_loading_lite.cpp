/*
 * Draws the loading overlay through an SdkCanvas item that Awake adds and OnDestroy removes. Show
 * and Hide switch the object's active state, which the item's callbacks test on each call, while
 * CoProgress updates the progress, percentage and dots that the draw callback reads.
 */
#include "sdk/services/splash_loading_lite.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/game_pause.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/sdk_canvas.h"

#include <fmt/format.h>

namespace Tavrix {

void SplashLoadingLite::Awake() {
  float match = ScreenUtils::IsTablet() ? matchSizeTablet : matchSizePhone;
  if (match >= 0) _canvasMatch = match;
  _root = &gameObject();
  SdkCanvas::Item item;
  item.name = "SplashLoadingLite";
  item.order = DataSdkManager::IaaSettings::OverlayCanvasOrder();
  auto life = GetHandle();
  item.draw = [this, life](engine::Overlay& overlay, glm::vec2 screen) {
    if (!life || !IsShown()) return;
    overlay.AddRect({0, 0, screen.x, screen.y}, {0.06f, 0.08f, 0.12f, 1});
    // Text and bar heights scale with the shorter side: on 720 by 1280 the caption is about 50
    // pixels high.
    float unit = std::min(screen.x, screen.y);
    overlay.AddText({screen.x / 2, screen.y * 0.4f}, unit * 0.07f, {1, 1, 1, 1}, "Loading" + _dotsText,
                    engine::TextAlign::Center);
    if (hasProgressBar) {
      float w = screen.x * 0.7f, h = unit * 0.03f, x = (screen.x - w) / 2, y = screen.y * 0.52f;
      overlay.AddRect({x, y, w, h}, {0.25f, 0.28f, 0.35f, 1});
      overlay.AddRect({x, y, w * _progress, h}, {0.35f, 0.8f, 0.45f, 1});
    }
    if (hasPercentText)
      overlay.AddText({screen.x / 2, screen.y * 0.56f}, unit * 0.05f, {0.85f, 0.9f, 1, 1}, _percentText,
                      engine::TextAlign::Center);
  };
  // The position is ignored, so the whole screen blocks input while the overlay shows.
  item.blocks = [this, life](glm::vec2, glm::vec2) { return life && IsShown(); };
  item.press = item.blocks;
  _canvasItem = SdkCanvas::Add(std::move(item));
  gameObject().SetActive(false);
}

void SplashLoadingLite::OnDestroy() {
  SdkCanvas::Remove(_canvasItem);
  // Covers destruction without a Hide, which would otherwise leave this object's pause held.
  GamePause::Release(gameObject().GetScene().GetClock(), this);
}

bool SplashLoadingLite::IsShown() const { return gameObject().ActiveInHierarchy(); }

void SplashLoadingLite::Show(float maxLoadTime) {
  if (_coProgress) StopRoutine(_coProgress);
  _coProgress = 0;
  // A second Show while shown keeps the pause (and the time scale) taken by the first.
  GamePause::Hold(gameObject().GetScene().GetClock(), this);
  gameObject().SetActive(true);
  ShowDots(0);
  ShowProgress(0);
  auto id = StartRoutine(CoProgress(maxLoadTime), "SplashLoadingLite");
  // With a maxLoadTime of 0 the loop never waits, so the routine may already be over and its id
  // must not be kept.
  if (gameObject().GetScene().Routines().IsRunning(id)) _coProgress = id;
}

void SplashLoadingLite::Hide() {
  if (_coProgress) StopRoutine(_coProgress);
  _coProgress = 0;
  ShowProgress(1);
  GamePause::Release(gameObject().GetScene().GetClock(), this);
  gameObject().SetActive(false);
}

engine::Routine SplashLoadingLite::CoProgress(float maxLoadTime) {
  constexpr float step = 0.033f, dotsInterval = 0.2f;
  float t = 0, textTimer = 0;
  int n = 0;
  // Time is counted in nominal steps, so the fraction stays below 1 here; only Hide sets it to 1.
  // The overlay remains up after the loop ends.
  while (t < maxLoadTime) {
    ShowProgress(t / maxLoadTime);
    if (hasLoadingText) {
      // Seven steps of 0.033 make 0.231, the first sum above 0.2, so the dots change about every
      // 0.23 seconds, running 0, 1, 2, 3 and back to 0.
      if (textTimer > dotsInterval) {
        n = (n + 1) % (MaxDots + 1);
        ShowDots(n);
        textTimer = 0;
      }
      textTimer += step;
    }
    co_await engine::WaitRealSeconds{step};
    t += step;
  }
  _coProgress = 0;
}

void SplashLoadingLite::ShowProgress(float p) {
  _progress = p;
  // The cast truncates, so 0.999 still reads 99%.
  _percentText = fmt::format("{0}%", static_cast<int>(p * 100));
}

void SplashLoadingLite::ShowDots(int n) { _dotsText = std::string(static_cast<size_t>(n), '.'); }

}  // namespace Tavrix

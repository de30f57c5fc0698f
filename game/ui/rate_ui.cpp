/*
 * Wraps the SDK's rating popup in a game screen. Awake binds the parts and listens for the popup's
 * answer, Show opens the popup and pops the panel in, and HideRatingPopup stores when to ask again
 * and hides the screen.
 */
#include "game/ui/rate_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/screen_binder.h"
#include "game/data/game_user_data.h"
#include "sdk/services/popup_rating.h"

namespace engine {
// A specialization must be declared before the first use that would instantiate the template, so
// it stands above DeclareParts.
template <>
struct PartType<Tavrix::PopupRating> {
  static constexpr const char* kName = "PopupRating";
};
}  // namespace engine

namespace curbside {

void RateUI::DeclareParts(engine::ScreenBinder& binder) {
  PlainScreen::DeclareParts(binder);
  binder.Part("popupRating", _popupRating);
  binder.Part("panel", panel);
}

void RateUI::Awake() {
  // The base comes first, because the parts are bound when the screen wakes and _popupRating is
  // null before that.
  UIElement::Awake();
  auto life = GetHandle();
  if (_popupRating) _popupRating->OnPopupHide.push_back([this, life](int star) {
      if (life) HideRatingPopup(star);
    });
}

void RateUI::Show() {
  UIElement::Show();
  if (panel) panel->SetActive(false);
  if (_popupRating) _popupRating->Show(nullptr);
  if (!panel) return;
  panel->transform().SetLocalScale(glm::vec3(0));
  panel->SetActive(true);
  // The panel is active at scale 0 for the first half second and reaches full size one second
  // after Show.
  engine::Tweens::Scale(*panel, 1.0f, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::OutBack);
}

void RateUI::HideRatingPopup(int star) {
  GameUserData prefs(GetWorld());
  // The count set here is raised once more below, so 4 or 5 stars store 3. For lower answers at a
  // CountPlay of 10, closing (0) sets the level to 14 and 2 stars set it to 18.
  if (star > 3) prefs.SetShowRateCount(2);
  else prefs.SetShowRateLevel(prefs.CountPlay() + (star <= 0 ? 4 : 8));
  prefs.SetShowRateCount(prefs.ShowRateCount() + 1);
  Hide();
}

}  // namespace curbside

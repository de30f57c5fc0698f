/*
 * Draws a free car and runs the popup that offers it. GetUnlockCar picks the car and keeps it in
 * _adUnlockCar; the caller should open the popup only when it returned true. Show then resets the
 * parts and starts their entrance, and AcceptUnlockCar hands the kept offer to the game manager.
 */
#include "game/ui/ui_unlock_car.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/data/car_collections.h"
#include "game/data/shop_scriptable.h"
#include "game/ui/game_sounds.h"

namespace curbside {

void UIUnlockCar::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("content", content);
  binder.Part("unlockCarIcon", unlockCarIcon);
  binder.Part("title", title);
  binder.Part("halo", halo);
  binder.Part("carShowcase", carShowcase);
  binder.Part("unlockButton", unlockButton);
  binder.Part("cancel", cancel);
  binder.Operation("AcceptUnlockCar", [this] { AcceptUnlockCar(); });
  binder.Operation("Cancel", [this] { Cancel(); });
}

bool UIUnlockCar::GetUnlockCar() {
  // Counts every request, also those that find no car.
  ++unlockRequests;
  auto& world = GetWorld();
  auto* gm = world.Get<GameManager>();
  auto* cars = world.Get<CarCollections>();
  auto* shop = world.Get<ShopScriptable>();
  std::vector<const CarItem*> candidates;
  if (gm && cars && shop) {
    for (auto& car : cars->listCars) {
      // A car without a shop entry is passed over here, which is why the entry looked up after the
      // draw can be used without a null test.
      if (car.carType != CarType::Mass || gm->GetPlayerData().HasCarId(car.ID) || !shop->FindCar(car.ID)) continue;
      engine::Log::Info("Found unpurchased car: {}", car.ID);
      candidates.push_back(&car);
    }
  }
  engine::Log::Info("List Car UnPurchase: {}", candidates.size());
  if (candidates.empty()) {
    engine::Log::Info("No unpurchased cars available");
    // The last offer may be owned by now: nothing is offered rather than a car the player has.
    _adUnlockCar.reset();
    return false;
  }
  // The empty list has returned above, so there is at least one index to draw.
  const CarItem* car = candidates[static_cast<size_t>(world.GetRandom().Range(0, static_cast<int>(candidates.size())))];
  const CarShopData* entry = shop->FindCar(car->ID);
  CarShopDataUI offer;
  offer.carItem = car;
  offer.carId = car->ID;
  offer.price = entry->price;
  offer.paintId = static_cast<PaintId>(entry->selectPaint);
  _adUnlockCar = offer;
  engine::Log::Info("_adUnlockCar.carItem.ID: {}", car->ID);
  if (unlockCarIcon) unlockCarIcon->text = car->Name();
  // The children stay hidden until Init turns them on, so the new name does not show ahead of the
  // entrance.
  if (content)
    for (auto* c : content->transform().Children()) c->gameObject().SetActive(false);
  return true;
}

// HideUI has to come before Init: it ends old tweens and sets the scales to 0, where the new
// tweens start.
void UIUnlockCar::Show() {
  UIElement::Show();
  HideUI();
  Init();
}

void UIUnlockCar::HideUI() {
  for (auto* o : {title, halo, carShowcase, unlockButton})
    if (o) {
      engine::Tweens::Kill(*o);
      o->transform().SetLocalScale(glm::vec3(0.0f));
    }
  if (cancel) {
    engine::Tweens::Kill(*cancel);
    if (auto* g = engine::CanvasGroupOf(cancel)) g->alpha = 0;
  }
}

void UIUnlockCar::Init() {
  if (content)
    for (auto* c : content->transform().Children()) c->gameObject().SetActive(true);
  if (title) engine::Tweens::Scale(*title, glm::vec3(1, 1.3f, 1), 0.5f).SetEase(engine::Ease::OutBack);
  if (halo) engine::Tweens::Scale(*halo, 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
  if (carShowcase) engine::Tweens::Scale(*carShowcase, 2.0f, 1.25f).SetEase(engine::Ease::OutBounce);
  if (unlockButton) {
    auto* anim = unlockButton->GetComponent<engine::UiAnimator>();
    // The animator stays off while the tween drives the button, and comes back on when the tween
    // completes, about 1 s in (0.25 s delay and 0.75 s growth).
    if (anim) anim->SetEnabled(false);
    engine::Tweens::Scale(*unlockButton, 1.0f, 0.75f)
        .SetDelay(0.25)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([h = unlockButton->GetHandle()] {
          if (auto* b = h.Get())
            if (auto* a = b->GetComponent<engine::UiAnimator>()) a->SetEnabled(true);
        });
  }
  // Cancel starts fading in only after 3 s and is fully visible at about 4 s, well after the
  // unlock button.
  if (cancel)
    if (auto* g = engine::CanvasGroupOf(cancel)) engine::UiTweens::Fade(*g, 1, 1).SetDelay(3);
}

// Disabling the popup midway also stops its tweens and leaves the parts ready for the next
// entrance.
void UIUnlockCar::OnDisable() { HideUI(); }

// With no offer kept, nothing is granted, but the popup still closes with the unlock sound.
void UIUnlockCar::AcceptUnlockCar() {
  if (_adUnlockCar) {
    engine::Log::Info("_adUnlockCar.carItem.ID111: {}", _adUnlockCar->carId);
    if (auto* gm = GetWorld().Get<GameManager>())
      gm->AddPurchasedCar(_adUnlockCar->carId, static_cast<int>(_adUnlockCar->paintId));
  }
  Hide();
  GetWorld().Service<GameSounds>().Play("ui_unlock");
}

// Grants nothing; the offer stays readable through AdUnlockCar until the next draw.
void UIUnlockCar::Cancel() { Hide(); }

}  // namespace curbside

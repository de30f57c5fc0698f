/*
 * Turns the per-side traffic lists into arrows with blinking halos. Update polls the lists each
 * frame, and a side with traffic gets its arrow and one blink routine, whose id is kept in
 * _routines. Clear undoes both, and Show and Hide run it on all four sides, so no blinking carries
 * over between showings.
 */
#include "game/ui/ui_warning.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "game/level/level_controller.h"
#include "game/ui/game_ui.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"

namespace curbside {
namespace {

// Never ends by itself: Clear stops it through its id. The arrow is looked up again at each step,
// so one that is gone or has no child is passed over.
engine::Routine Blink(engine::Handle<engine::GameObject> side) {
  for (;;) {
    auto* o = side.Get();
    if (o && o->transform().ChildCount() > 0) {
      auto& halo = o->transform().GetChild(0)->gameObject();
      halo.SetActive(!halo.ActiveSelf());
    }
    co_await engine::WaitSeconds{UIWarning::kBlinkSeconds};
  }
}

}  // namespace

void UIWarning::DeclareParts(engine::ScreenBinder& binder) {
  UIElement::DeclareParts(binder);
  binder.Part("rightWarning", rightWarning);
  binder.Part("leftWarning", leftWarning);
  binder.Part("topWarning", topWarning);
  binder.Part("bottomWarning", bottomWarning);
}

engine::GameObject* UIWarning::Side(int dir) const {
  switch (dir) {
    case 0: return rightWarning;
    case 1: return leftWarning;
    case 2: return topWarning;
    // Takes 3 and any other number, though the callers here pass only 0 to 3.
    default: return bottomWarning;
  }
}

bool UIWarning::FirstPerson() const {
  // A supplied function decides alone; otherwise a missing level or car counts as not first
  // person.
  if (firstPerson) return firstPerson();
  auto* level = GetWorld().Get<LevelController>();
  auto* car = level ? level->GetCar() : nullptr;
  return car && car->FpsCameraEnabled();
}

void UIWarning::Show() {
  // Emptied first, so traffic noted before this showing cannot raise an arrow on the first update.
  CheckNotification::Lists(GetWorld()).ClearAll();
  for (int dir = 0; dir < 4; ++dir) Clear(dir);
  UIElement::Show();
}

void UIWarning::Hide() {
  for (int dir = 0; dir < 4; ++dir) Clear(dir);
  UIElement::Hide();
}

// The side's arrow goes and its blinking stops with it: a routine left running would blink the
// halo at twice the rate once the side warns again.
void UIWarning::Clear(int dir) {
  if (auto* o = Side(dir); o && o->ActiveSelf()) o->SetActive(false);
  auto& routine = _routines[static_cast<size_t>(dir)];
  if (routine) StopRoutine(routine);
  // Zero means no routine, which lets Update start a new one when the side warns again.
  routine = 0;
}

void UIWarning::Update() {
  if (!IsShown() || !FirstPerson()) return;
  auto& lists = CheckNotification::Lists(GetWorld());
  for (int dir = 0; dir < 4; ++dir) {
    auto* side = Side(dir);
    if (!side) continue;
    if (!lists.HasTraffic(dir)) {
      Clear(dir);
      continue;
    }
    if (!side->ActiveSelf()) side->SetActive(true);
    auto& routine = _routines[static_cast<size_t>(dir)];
    // Update passes here every frame while traffic is near; only the first pass starts a routine.
    if (!routine) routine = StartRoutine(Blink(side->GetHandle()), "UIWarning blink");
  }
}

void ShowTrafficWarning(engine::World& world, bool shown) {
  auto* warning = GameUI::Of(world).Get<UIWarning>();
  if (!warning) return;
  // Showing again while already shown is a full restart that empties the lists, whereas hiding is
  // skipped when the screen is not up.
  if (shown) warning->Show();
  else if (warning->IsShown()) warning->Hide();
}

}  // namespace curbside

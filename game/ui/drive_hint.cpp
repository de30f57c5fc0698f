/*
 * Checks on each frame whether the car stands waiting for a press, adds up how long it has waited,
 * and fades the instruction text when that answer changes. `_shown` remembers the last direction,
 * so a fade starts once per change and not on every frame.
 */
#include "game/ui/drive_hint.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/car_controller.h"

namespace curbside {

bool DriveHint::CarWaits() const {
  auto* gm = GetWorld().Get<GameManager>();
  auto* car = GetWorld().Get<CarController>();
  if (!gm || !car || gm->GetCurrentGameState() != GameStates::Run || !car->WaitsForPress()) return false;
  // The offer's card asks for a choice first; the hint would only lie under its shade.
  return !(_ui->extraPassenger && _ui->extraPassenger->ActiveInHierarchy());
}

void DriveHint::Update() {
  if (!_ui || !_ui->instructionText) return;
  const bool waits = CarWaits();
  // One frame without waiting clears the sum, so two halts of 0.2 s and 0.1 s do not add up to
  // kDelay.
  _waited = waits ? _waited + GetWorld().GetClock().DeltaTime() : 0;
  auto* group = engine::CanvasGroupOf(_ui->instructionText);
  if (!group) return;
  if (!_shown && waits && _waited >= kDelay) {
    _shown = true;
    _ui->instructionText->SetActive(true);
    _fade.Kill();
    _fade = engine::UiTweens::Fade(*group, 1, 0.3f);
  } else if (_shown && !waits) {
    _shown = false;
    _fade.Kill();
    _fade = engine::UiTweens::Fade(*group, 0, 0.2f);
  }
}

}  // namespace curbside

#include "game/vehicle/auto_pilot.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/vehicle/car_controller.h"

#include <glm/glm.hpp>

namespace curbside {
namespace {
// A point in the lower middle of the screen, away from the HUD's buttons.
constexpr glm::vec2 kTouchPoint{360, 900};
}

void AutoPilot::Update() {
  auto* car = GetWorld().Get<CarController>();
  auto& input = GetWorld().GetInput();
  if (!car) return;
  // The level is won: press the win screen's next button after a moment, as a player would.
  auto* gm = GetWorld().Get<GameManager>();
  if (gm && gm->GetCurrentGameState() == GameStates::End) {
    if (_endSince < 0) _endSince = GetWorld().GetClock().Time();
    if (GetWorld().GetClock().Time() - _endSince >= nextLevelDelay) {
      // The next button pops in a few seconds after the win: keep tapping until it takes.
      if (pressNext) {
        if (pressNext()) _endSince = -1;
        else if (pressDismiss) pressDismiss();
      } else {
        _endSince = -1;
        if (auto* level = GetWorld().Get<LevelController>()) level->NextLevel();
      }
    }
    return;
  }
  _endSince = -1;
  // Crashed: take the continue offer (the ad it costs answers through the game's ads).
  if (gm && gm->GetCurrentGameState() == GameStates::Revive) {
    if (_holding) {
      input.Release();
      _holding = false;
    }
    double now = GetWorld().GetClock().Time();
    if (_reviveSince < 0) _reviveSince = now;
    if (now - _reviveSince >= 1.0 && pressContinue && pressContinue()) _reviveSince = -1;
    return;
  }
  _reviveSince = -1;
  auto press = [&] {
    input.PressAt(kTouchPoint);
    _holding = true;
  };
  auto lift = [&] {
    input.Release();
    _holding = false;
  };
  // A screen over the road (a popup) takes the touch: close it first, as a player would.
  if (input.IsPointerOverUi(kTouchPoint)) {
    if (_holding) lift();
    if (pressDismiss) pressDismiss();
    return;
  }
  // A press that began before the level could take it (the car was not ready, or the win screen
  // was still fading) never starts it: lift and tap again.
  if (_holding && !car->GetIsStart()) {
    lift();
    if (pressDismiss) pressDismiss();
    return;
  }
  if (car->GetIsPause() || car->IsMoveEnd()) {
    if (_holding) lift();
    return;
  }
  if (_liftFrames > 0) {
    --_liftFrames;
    return;
  }
  // Coming up to a sharp turn too fast: ease off for a moment.
  const auto& line = car->lineRenderer;
  int at = car->CurrentPointIndex();
  for (int tp : car->turnPoints) {
    if (tp <= at || tp >= static_cast<int>(line.size())) continue;
    float d = glm::distance(car->transform().Position(), line[static_cast<size_t>(tp)]);
    if (d < liftDistance && car->GetSpeed() > turnSpeedShare * car->maxSpeed && _holding) {
      lift();
      _liftFrames = 12;
      return;
    }
    break;
  }
  if (!_holding) press();
}

}  // namespace curbside

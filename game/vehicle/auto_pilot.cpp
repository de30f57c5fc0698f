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
      _endSince = -1;
      if (auto* level = GetWorld().Get<LevelController>()) level->NextLevel();
    }
    return;
  }
  _endSince = -1;
  auto press = [&] {
    input.PressAt(kTouchPoint);
    _holding = true;
  };
  auto lift = [&] {
    input.Release();
    _holding = false;
  };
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

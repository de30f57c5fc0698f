/*
 * Looks up the world's feedback handler and vibration setting, falling back to a shared do-nothing
 * handler and to vibration on when nothing is stored.
 */
#include "game/core/game_feedback.h"

#include "engine/scene/world.h"
#include "engine/store/data_folder.h"

namespace curbside {

GameFeedback& FeedbackOf(engine::World& world) {
  static GameFeedback silent;
  auto* f = world.Get<GameFeedback>();
  return f ? *f : silent;
}

bool VibrationOn(engine::World& world) {
  if (!world.HasData()) return true;
  return world.Data().Save().Get<bool>("Vibration", true);
}

}  // namespace curbside

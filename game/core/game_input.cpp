/*
 * Holds one input object, built on the first call and shared by every caller.
 */
#include "game/core/game_input.h"

namespace curbside {
engine::Input& GameInput() {
  static engine::Input input;
  return input;
}
}  // namespace curbside

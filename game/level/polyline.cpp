/*
 * `at` throws std::out_of_range for a bad index, including a negative one.
 */
#include "game/level/polyline.h"

#include "engine/scene/game_object.h"

namespace curbside {

glm::vec3 Polyline::WorldPoint(int i) const {
  glm::vec3 p = points.at(static_cast<size_t>(i));
  return useWorldSpace ? p : gameObject().transform().TransformPoint(p);
}

}  // namespace curbside

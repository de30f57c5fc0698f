#include "game/level/city_palette.h"

#include "engine/scene/game_object.h"
#include "engine/scene/shape.h"

#include <cmath>

namespace curbside {

void CityPalette::Apply() {
  auto* group = buildings.Get();
  if (!group || walls.empty()) return;
  size_t k = 0;
  for (auto* child : group->transform().Children()) {
    auto shapes = child->gameObject().GetComponents<engine::MeshShape>();
    if (shapes.empty()) continue;
    const glm::vec4 old = shapes.front()->color;
    // The building's place picks its colour, so the same segment looks the same every time.
    const glm::vec3 at = child->LocalPosition();
    const auto pick = static_cast<size_t>(std::abs(std::lround(at.x * 7.0f + at.z * 13.0f))) + k++;
    glm::vec4 wall = walls[pick % walls.size()];
    for (auto* s : shapes) {
      if (s->color != old) continue;
      s->color = {wall.r, wall.g, wall.b, old.a};
    }
  }
}

}  // namespace curbside

#pragma once
// A collision volume on an object, as authored. The physics bridge creates a body for each active
// one; `isTrigger` volumes only report overlaps.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // box extents; sphere/capsule: x = diameter, y = capsule height
  bool isTrigger = false;
  // Set by the physics bridge; opaque to gameplay.
  uint64_t bodyId = 0;
};

}  // namespace engine

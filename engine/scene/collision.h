#pragma once
// One contact between two solid bodies, as the physics step reports it. Copied into gameplay
// records, so it owns its data; `other` is a weak handle to the object that was hit.
#include "engine/core/handle.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class GameObject;

struct CollisionContact {
  glm::vec3 point{0};
  glm::vec3 normal{0};  // from the other body towards this one
  float separation = 0;
};

struct Collision {
  Handle<GameObject> other;
  std::vector<CollisionContact> contacts;
  glm::vec3 relativeVelocity{0};  // metres per second
  glm::vec3 impulse{0};
};

}  // namespace engine

#pragma once
// A collision volume on an object, as authored. The physics bridge creates a body for each active
// one; `isTrigger` volumes only report overlaps.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  ColliderShape shape = ColliderShape::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // box extents; sphere/capsule: x = diameter, y = capsule height
  bool isTrigger = false;
  ~Collider() override;

  // Every collider of `world` that has woken, in wake order: what its physics keeps bodies for.
  static const std::vector<Collider*>& All(World& world);
  // How many colliders of `world` have woken so far: unchanged, All() holds no new one.
  static uint64_t WakeCount(World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Unlist();
  std::vector<Collider*>* _list = nullptr;  // the world's list while this one is on it
};

}  // namespace engine

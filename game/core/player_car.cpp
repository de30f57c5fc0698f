/*
 * Finds the player's car by tag in two passes: the scene's root objects first, then a depth-first
 * walk below each root.
 */
#include "game/core/player_car.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace curbside {
namespace {
engine::GameObject* TaggedCarBelow(engine::Transform& parent) {
  // A child is tested before its own descendants, and its subtree before the next sibling.
  for (auto* child : parent.Children()) {
    if (IsPlayerCar(&child->gameObject())) return &child->gameObject();
    if (auto* found = TaggedCarBelow(*child)) return found;
  }
  return nullptr;
}
}  // namespace

bool IsPlayerCar(const engine::GameObject* object) { return object && object->CompareTag(kPlayerCarTag); }

engine::GameObject* FindPlayerCar(engine::Scene& scene) {
  auto roots = scene.Roots();
  for (auto* root : roots)
    if (IsPlayerCar(root)) return root;
  for (auto* root : roots)
    if (auto* found = TaggedCarBelow(root->transform())) return found;
  return nullptr;
}

}  // namespace curbside

#include "engine/scene/collider.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace engine {
namespace {
// Held by the world, so a physics scene only ever sees its own world's colliders.
struct WokenColliders {
  std::vector<Collider*> list;
};
}  // namespace

const std::vector<Collider*>& Collider::All(World& world) { return world.Service<WokenColliders>().list; }

void Collider::Awake() {
  _list = &GetWorld().Service<WokenColliders>().list;
  _list->push_back(this);
}

void Collider::Unlist() {
  if (_list) std::erase(*_list, this);
  _list = nullptr;
}

void Collider::OnDestroy() { Unlist(); }

Collider::~Collider() { Unlist(); }

}  // namespace engine

#include "engine/scene/collider.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace engine {
namespace {
// Held by the world, so a physics scene only ever sees its own world's colliders.
struct WokenColliders {
  std::vector<Collider*> list;
  uint64_t wakes = 0;
};
}  // namespace

const std::vector<Collider*>& Collider::All(World& world) { return world.Service<WokenColliders>().list; }
uint64_t Collider::WakeCount(World& world) { return world.Service<WokenColliders>().wakes; }

void Collider::Awake() {
  auto& woken = GetWorld().Service<WokenColliders>();
  _list = &woken.list;
  _list->push_back(this);
  ++woken.wakes;
}

void Collider::Unlist() {
  if (_list) std::erase(*_list, this);
  _list = nullptr;
}

void Collider::OnDestroy() { Unlist(); }

Collider::~Collider() { Unlist(); }

}  // namespace engine

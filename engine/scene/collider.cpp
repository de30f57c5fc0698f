#include "engine/scene/collider.h"

#include <algorithm>

namespace engine {

std::vector<Collider*>& Collider::All() {
  static std::vector<Collider*> all;
  return all;
}

void Collider::Awake() { All().push_back(this); }

void Collider::OnDestroy() { std::erase(All(), this); }

Collider::~Collider() { std::erase(All(), this); }

}  // namespace engine

#include "engine/scene/world_label.h"

#include <algorithm>

namespace engine {

std::vector<WorldLabel*>& WorldLabel::All() {
  static std::vector<WorldLabel*> all;
  return all;
}

void WorldLabel::Awake() { All().push_back(this); }

void WorldLabel::OnDestroy() { std::erase(All(), this); }

WorldLabel::~WorldLabel() { std::erase(All(), this); }

}  // namespace engine

/*
 * Keeps one list of woken labels per world, as a service of that world. A label joins in Awake and
 * leaves on destroy or destruction, whichever comes first; the second Unlist finds a null pointer
 * and does nothing.
 */
#include "engine/scene/world_label.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace engine {
namespace {
struct WokenLabels {
  std::vector<WorldLabel*> list;
};
}  // namespace

const std::vector<WorldLabel*>& WorldLabel::All(World& world) { return world.Service<WokenLabels>().list; }

void WorldLabel::Awake() {
  _list = &GetWorld().Service<WokenLabels>().list;
  _list->push_back(this);
}

void WorldLabel::Unlist() {
  if (_list) std::erase(*_list, this);
  _list = nullptr;
}

void WorldLabel::OnDestroy() { Unlist(); }

WorldLabel::~WorldLabel() { Unlist(); }

}  // namespace engine

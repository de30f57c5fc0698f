#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() { _life->alive = false; }

void GameObject::BumpGeneration() {
  ++_life->generation;
  for (auto& c : _components) ++c->_life->generation;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->_object = this;
  c->_frameOrder = (_creationIndex << 24) | _attached++;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  _lookups.clear();
  ++_scene->_hierarchyChanges;
  if (_activeInHierarchy && !_destroying) {
    _scene->Enlist(*raw);
    raw->RefreshEnableState();
  }
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  ++_scene->_hierarchyChanges;
  auto* parent = _transform.Parent();
  UpdateActiveInHierarchy(parent ? parent->gameObject().ActiveInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (!now) _scene->Routines().StopOwner(this);
  // Copy: a hook may add components or children.
  std::vector<Component*> comps;
  for (auto& c : _components) comps.push_back(c.get());
  if (now)
    for (auto* c : comps) _scene->Enlist(*c);
  for (auto* c : comps) {
    if (!now) _scene->Routines().StopOwner(c);
    c->RefreshEnableState();
  }
  auto children = _transform.Children();
  for (auto* child : children) child->gameObject().UpdateActiveInHierarchy(_activeInHierarchy);
}

}  // namespace engine

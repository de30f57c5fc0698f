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

namespace {
// The walk copies each object's components and children before calling hooks (a hook may add
// either). The copies share one stack per thread, entries reached by index as a nested walk may
// grow it: activating a segment copy of hundreds of objects then allocates nothing per object.
template <class T>
class ScratchRange {
 public:
  explicit ScratchRange(std::vector<T>& stack) : _stack(stack), _base(stack.size()) {}
  ~ScratchRange() { _stack.resize(_base); }
  ScratchRange(const ScratchRange&) = delete;
  ScratchRange& operator=(const ScratchRange&) = delete;
  void Push(T item) { _stack.push_back(item); }
  void Close() { _end = _stack.size(); }
  size_t Count() const { return _end - _base; }
  T operator[](size_t i) const { return _stack[_base + i]; }

 private:
  std::vector<T>& _stack;
  size_t _base;
  size_t _end = 0;
};
thread_local std::vector<Component*> tComponentScratch;
thread_local std::vector<Transform*> tChildScratch;
}  // namespace

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (!now) _scene->Routines().StopOwner(this);
  ScratchRange<Component*> comps(tComponentScratch);
  for (auto& c : _components) comps.Push(c.get());
  comps.Close();
  if (now)
    for (size_t i = 0; i < comps.Count(); ++i) _scene->Enlist(*comps[i]);
  for (size_t i = 0; i < comps.Count(); ++i) {
    if (!now) _scene->Routines().StopOwner(comps[i]);
    comps[i]->RefreshEnableState();
  }
  ScratchRange<Transform*> children(tChildScratch);
  for (auto* child : _transform.Children()) children.Push(child);
  children.Close();
  for (size_t i = 0; i < children.Count(); ++i) children[i]->gameObject().UpdateActiveInHierarchy(_activeInHierarchy);
}

}  // namespace engine

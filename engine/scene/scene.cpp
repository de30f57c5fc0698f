#include "engine/scene/scene.h"

#include "engine/core/log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
Scene::Scene(Clock& clock) : _clock(clock), _routines(clock) {}

Scene::~Scene() {
  _routines.StopAll();
  // Children before parents so no transform points at a freed parent mid-teardown.
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
    auto& o = *it;
    for (auto& c : o->_components)
      if (c->_enableState) {
        c->_enableState = false;
        for (auto& l : c->_listeners) l.sub.Reset();
        c->OnDisable();
      }
  }
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it)
    for (auto& c : (*it)->_components) c->OnDestroy();
  for (auto& o : _objects) {
    o->_transform._children.clear();
    o->_transform._parent = nullptr;
  }
  _objects.clear();
}

World& Scene::GetWorld() const {
  if (!_world) throw std::logic_error("Scene::GetWorld on a scene outside a World");
  return *_world;
}

GameObject& Scene::CreateObject(const std::string& name, Transform* parent) {
  auto o = std::unique_ptr<GameObject>(new GameObject(*this, name));
  GameObject& ref = *o;
  ref._order = _nextOrder++;
  _objects.push_back(std::move(o));
  if (parent) {
    ref._transform._parent = parent;
    parent->_children.push_back(&ref._transform);
    ref._activeInHierarchy = parent->gameObject().ActiveInHierarchy();
  }
  return ref;
}

void Scene::Destroy(GameObject& object) {
  if (object._destroying) return;
  // Mark the whole subtree first so OnDisable hooks already see it as going away.
  std::vector<GameObject*> stack{&object}, subtree;
  while (!stack.empty()) {
    auto* o = stack.back();
    stack.pop_back();
    if (o->_destroying) continue;
    subtree.push_back(o);
    for (auto* c : o->_transform.Children()) stack.push_back(&c->gameObject());
  }
  for (auto* o : subtree) {
    o->_destroying = true;
    _routines.StopOwner(o);
    for (auto& c : o->_components) {
      _routines.StopOwner(c.get());
      c->RefreshEnableState();
    }
    _pendingDestroy.push_back(o);
  }
}

void Scene::Destroy(Component& component) {
  if (std::find(_pendingComponentDestroy.begin(), _pendingComponentDestroy.end(), &component) !=
      _pendingComponentDestroy.end())
    return;
  _routines.StopOwner(&component);
  component._enabled = false;
  component.RefreshEnableState();
  _pendingComponentDestroy.push_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  if (object._transform.Parent()) object._transform.SetParent(nullptr);
  object._persistent = true;
}

void Scene::Unload() {
  for (auto& o : _objects) {
    if (o->_transform.Parent()) continue;
    if (!o->_persistent) Destroy(*o);
  }
  FlushDestroyed();
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : _objects)
    if (!o->_destroying && o->ActiveInHierarchy() && o->Name() == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  for (auto& o : _objects)
    if (!o->_transform.Parent() && !o->_destroying) out.push_back(o.get());
  return out;
}

void Scene::ForEachComponent(const std::function<void(Component&)>& fn) {
  // Snapshot of handles: objects and components made during the walk wait for the next frame,
  // and ones destroyed during it are skipped.
  std::vector<Handle<Component>> snapshot;
  snapshot.reserve(_objects.size() * 2);
  for (auto& o : _objects) {
    if (o->_destroying || !o->_activeInHierarchy) continue;
    for (auto& c : o->_components) snapshot.push_back(c->GetHandle());
  }
  for (auto& h : snapshot) {
    Component* c = h.Get();
    if (c && c->IsActiveAndEnabled()) fn(*c);
  }
}

void Scene::RunFrame() {
  while (_clock.ConsumeFixedStep()) {
    _clock.SetInFixedStep(true);
    ForEachComponent([](Component& c) {
      if (c._started) c.FixedUpdate();
    });
    for (auto& hook : _fixedHooks) hook(_clock.FixedDeltaTime());
    _clock.SetInFixedStep(false);
  }
  ForEachComponent([](Component& c) {
    if (!c._started) {
      c._started = true;
      c.Start();
    }
  });
  ForEachComponent([](Component& c) {
    if (c._started) c.Update();
  });
  _routines.Tick();
  ForEachComponent([](Component& c) {
    if (c._started) c.LateUpdate();
  });
  for (auto& hook : _endHooks) hook();
  FlushDestroyed();
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::FlushDestroyed() {
  while (!_pendingComponentDestroy.empty()) {
    auto list = std::move(_pendingComponentDestroy);
    _pendingComponentDestroy.clear();
    for (auto* c : list) {
      c->OnDestroy();
      auto& comps = c->_object->_components;
      std::erase_if(comps, [c](auto& p) { return p.get() == c; });
    }
  }
  while (!_pendingDestroy.empty()) {
    auto list = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    // OnDestroy may destroy more objects; those join the next pass of this loop.
    for (auto* o : list)
      for (auto& c : o->_components) c->OnDestroy();
    for (auto* o : list) o->_flushed = true;
    for (auto* o : list) {
      auto* parent = o->_transform.Parent();
      if (parent && !parent->gameObject()._destroying) std::erase(parent->_children, &o->_transform);
      for (auto* child : o->_transform._children) child->_parent = nullptr;
      o->_transform._children.clear();
      o->_transform._parent = nullptr;
    }
    std::erase_if(_objects, [](auto& p) { return p->_flushed; });
  }
}

}  // namespace engine

/*
 * Keeps a scene's objects and components alive, runs their hooks and frees them. A frame runs the
 * fixed steps owed, Start, Update, routines and LateUpdate, then flushes the destroy queues. Step
 * lists and snapshots hold plain pointers, so a component leaves the lists before it is freed, and
 * while `_walking` is above zero the removed ones wait in the graveyards. Destroy stops its target
 * and queues it; OnDestroy runs later from FlushDestroyed, or from the destructor for what is
 * still there.
 */
#include "engine/scene/scene.h"

#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <iterator>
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
  // Cut all links before the first object is freed; the vector promises no order in which its
  // elements die.
  for (auto& o : _objects) {
    o->_transform._children.clear();
    o->_transform._parent = nullptr;
  }
  _objects.clear();
  _graveyard.clear();
  _componentGraveyard.clear();
}

World& Scene::GetWorld() const {
  if (!_world) throw std::logic_error("Scene::GetWorld on a scene outside a World");
  return *_world;
}

GameObject& Scene::CreateObject(const std::string& name, Transform* parent) {
  auto o = std::unique_ptr<GameObject>(new GameObject(*this, name));
  GameObject& ref = *o;
  ref._creationIndex = _createdObjects++;
  ++_hierarchyChanges;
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
  ++_hierarchyChanges;
  // Mark the whole subtree first so OnDisable hooks already see it as going away.
  std::vector<GameObject*> stack{&object}, subtree;
  while (!stack.empty()) {
    auto* o = stack.back();
    stack.pop_back();
    // Already queued, for instance a child destroyed earlier in the frame; queuing it again would
    // run its OnDestroy twice.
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
  ++_hierarchyChanges;
  component._enabled = false;
  component.RefreshEnableState();
  _pendingComponentDestroy.push_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  // Unload reads the flag on roots only, so a child has to become a root for it to count.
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

namespace {
bool Runs(const Component& c, const GameObject& o) { return c.Enabled() && o.ActiveInHierarchy() && !o.IsDestroying(); }
}  // namespace

void Scene::Enlist(Component& c) {
  for (int step = 0; step < kStepCount; ++step) {
    // Each step has one bit (kStart 1, kFixedUpdate 2, kUpdate 4, kLateUpdate 8); a bit set in
    // `_listedSteps` keeps a component from being listed twice for that step.
    const auto bit = static_cast<uint8_t>(1u << step);
    if ((c._listedSteps & bit) || (c._idleSteps & bit) || (step == kStart && c._started)) continue;
    StepList& list = _steps[step];
    // Appending in order keeps the list sorted: after orders 3 and 5, a 4 clears the flag and
    // RunStep sorts before its next walk, while a 6 leaves it alone.
    if (!list.members.empty() && list.members.back()->_frameOrder > c._frameOrder) list.sorted = false;
    list.members.push_back(&c);
    c._listedSteps |= bit;
  }
}

// Has to run while the components and their objects still exist, since the test reads both;
// callers set `_detached` or `_flushed` first.
void Scene::PurgeSteps() {
  for (auto& list : _steps)
    std::erase_if(list.members, [](Component* c) { return c->_detached || c->_object->_flushed; });
}

template <class Call>
void Scene::RunStep(Step step, const Call& call) {
  const auto bit = static_cast<uint8_t>(1u << step);
  StepList& list = _steps[step];
  if (!list.sorted) {
    std::sort(list.members.begin(), list.members.end(),
              [](const Component* a, const Component* b) { return a->_frameOrder < b->_frameOrder; });
    list.sorted = true;
  }
  // The snapshot: components made during the walk wait for the next step, and ones destroyed or
  // pooled during it are skipped. Members with nothing more to do here leave the list.
  std::vector<Entry> snapshot = std::move(_spareSnapshot);
  snapshot.clear();
  size_t kept = 0;
  for (Component* c : list.members) {
    const GameObject& o = *c->_object;
    // Disabled components stay listed and are skipped at the call, so enabling one finds it still
    // in place. Those dropped here lose their bit, which lets Enlist add them again later.
    if ((c->_idleSteps & bit) || (step == kStart && c->_started) || !o._activeInHierarchy || o._destroying) {
      c->_listedSteps = static_cast<uint8_t>(c->_listedSteps & ~bit);
      continue;
    }
    list.members[kept++] = c;
    snapshot.push_back({c, c->_life->generation});
  }
  list.members.resize(kept);
  {
    // The calls below may append to `list.members` and move its storage, which is why they walk
    // the snapshot; the guard keeps destroyed components allocated until the walk ends.
    WalkGuard walk(*this);
    for (const Entry& e : snapshot) {
      Component& c = *e.component;
      if (c._life->generation == e.generation && Runs(c, *c._object)) call(c);
    }
  }
  _spareSnapshot = std::move(snapshot);
}

void Scene::EndWalk() {
  _graveyard.clear();
  _componentGraveyard.clear();
}

void Scene::ForEachComponent(const std::function<void(Component&)>& fn) {
  std::vector<Entry> snapshot;
  snapshot.reserve(_objects.size() * 2);
  for (auto& o : _objects) {
    if (o->_destroying || !o->_activeInHierarchy) continue;
    for (auto& c : o->_components) snapshot.push_back({c.get(), c->_life->generation});
  }
  {
    WalkGuard walk(*this);
    for (const Entry& e : snapshot) {
      Component& c = *e.component;
      if (c._life->generation == e.generation && Runs(c, *c._object)) fn(c);
    }
  }
}

namespace {
// Charges the time since the last mark to a phase of the frame's profile; does nothing when off.
class PhaseTimer {
 public:
  PhaseTimer(bool on, FrameProfile& profile) : _on(on), _profile(profile) {
    if (_on) _last = std::chrono::steady_clock::now();
  }
  void Charge(FrameProfile::Phase phase) {
    if (!_on) return;
    auto now = std::chrono::steady_clock::now();
    _profile.seconds[static_cast<size_t>(phase)] += std::chrono::duration<double>(now - _last).count();
    _last = now;
  }

 private:
  bool _on;
  FrameProfile& _profile;
  std::chrono::steady_clock::time_point _last;
};
}  // namespace

void Scene::RunFrame() {
  // Totals at the start; the frame's own counts are differences, e.g. 120 made before and 123
  // after gives 3.
  const uint64_t made = _createdObjects, freed = _freedObjects;
  if (_profiling) _profile = {};
  PhaseTimer timer(_profiling, _profile);
  while (_clock.ConsumeFixedStep()) {
    _clock.SetInFixedStep(true);
    RunStep(kFixedUpdate, [](Component& c) {
      // Fixed steps come before Start in the frame, so a new component may be listed here without
      // having started; its first FixedUpdate has to wait for a later frame.
      if (c._started) c.FixedUpdate();
    });
    for (auto& hook : _fixedHooks) hook(_clock.FixedDeltaTime());
    _clock.SetInFixedStep(false);
  }
  timer.Charge(FrameProfile::kFixed);
  RunStep(kStart, [](Component& c) {
    if (!c._started) {
      c._started = true;
      c.Start();
    }
  });
  timer.Charge(FrameProfile::kStart);
  RunStep(kUpdate, [](Component& c) {
    // A component added by another's Start may be listed for Update already but has not started;
    // it waits for the next frame's Start.
    if (c._started) c.Update();
  });
  timer.Charge(FrameProfile::kUpdate);
  _routines.Tick();
  timer.Charge(FrameProfile::kRoutines);
  RunStep(kLateUpdate, [](Component& c) {
    if (c._started) c.LateUpdate();
  });
  timer.Charge(FrameProfile::kLate);
  for (auto& hook : _endHooks) hook();
  timer.Charge(FrameProfile::kEndOfFrame);
  FlushDestroyed();
  timer.Charge(FrameProfile::kDestroy);
  if (_profiling) {
    _profile.objectsMade = _createdObjects - made;
    _profile.objectsFreed = _freedObjects - freed;
  }
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::FlushDestroyed() {
  // Queued components go first: once erased from their object, the object pass below no longer
  // finds them and cannot run their OnDestroy again.
  while (!_pendingComponentDestroy.empty()) {
    // Taken out before the hooks run, so a component destroyed from an OnDestroy joins a fresh
    // queue and the next pass.
    auto list = std::move(_pendingComponentDestroy);
    _pendingComponentDestroy.clear();
    for (auto* c : list) {
      c->OnDestroy();
      c->_detached = true;
    }
    PurgeSteps();
    for (auto* c : list) {
      auto& comps = c->_object->_components;
      auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
      if (it == comps.end()) continue;
      std::unique_ptr<Component> owned = std::move(*it);
      comps.erase(it);
      // A remembered answer may point at the component just removed.
      c->_object->_lookups.clear();
      if (_walking) _componentGraveyard.push_back(std::move(owned));
    }
  }
  while (!_pendingDestroy.empty()) {
    auto list = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    // OnDestroy may destroy more objects; those join the next pass of this loop.
    for (auto* o : list)
      for (auto& c : o->_components) c->OnDestroy();
    // Marked only after the OnDestroy hooks of the whole list have run: an object destroyed by one
    // of them is queued but not flushed, so it survives the partition until the next pass.
    for (auto* o : list) o->_flushed = true;
    for (auto* o : list) {
      auto* parent = o->_transform.Parent();
      if (parent && !parent->gameObject()._destroying) std::erase(parent->_children, &o->_transform);
      // A child given to the object after its Destroy is not in the list, so it lives on as a
      // root.
      for (auto* child : o->_transform._children) child->_parent = nullptr;
      o->_transform._children.clear();
      o->_transform._parent = nullptr;
    }
    PurgeSteps();
    // Survivors keep their creation order: A, B, C with B flushed becomes A, C, B, and the tail of
    // one is counted and erased.
    auto dead = std::stable_partition(_objects.begin(), _objects.end(), [](auto& p) { return !p->_flushed; });
    _freedObjects += static_cast<uint64_t>(std::distance(dead, _objects.end()));
    // A walk in progress still holds these objects' components: they are freed when it ends.
    if (_walking) std::move(dead, _objects.end(), std::back_inserter(_graveyard));
    _objects.erase(dead, _objects.end());
  }
}

}  // namespace engine

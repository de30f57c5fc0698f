#pragma once
// Owns the object tree and runs one frame of it. Objects are kept in creation order; each step of
// the frame walks a snapshot of the components that have work in it, so creating, destroying or
// re-parenting objects from inside an update is safe: new objects are updated from the next step
// and destroyed ones stop at once and are freed at the end of the frame (never during a walk, so
// the snapshot holds plain pointers and a pass costs no reference counting). Main thread only.
#include "engine/core/clock.h"
#include "engine/routine/routine.h"
#include "engine/scene/frame_profile.h"
#include "engine/scene/game_object.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class Scene {
 public:
  explicit Scene(Clock& clock);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
  // Deferred: the object and its children are inactive at once and removed at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its children) alive through Unload.
  void DontDestroyOnLoad(GameObject& object);
  // Destroys every object that was not kept with DontDestroyOnLoad (loading another scene).
  void Unload();

  // The first active object with this name (any depth).
  GameObject* Find(const std::string& name) const;
  std::vector<GameObject*> Roots() const;
  int ObjectCount() const { return static_cast<int>(_objects.size()); }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : _objects)
      if (!o->_destroying && (includeInactive || o->ActiveInHierarchy()))
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }

  // The world this scene belongs to; throws for a scene built outside a World.
  World& GetWorld() const;
  Clock& GetClock() { return _clock; }
  const Clock& GetClock() const { return _clock; }
  RoutineScheduler& Routines() { return _routines; }

  // One frame: fixed steps owed by the clock (FixedUpdate, then each fixed-step hook such as the
  // physics world), Start for new components, Update, routines, LateUpdate, then deferred destroys.
  // The clock must already have been ticked for this frame.
  void RunFrame();
  // Extra work per fixed step after the FixedUpdates (the physics step and its callbacks).
  void AddFixedStepHook(std::function<void(double dt)> hook) { _fixedHooks.push_back(std::move(hook)); }
  // Called after LateUpdate, before destroys (the renderer's scene read, the trace).
  void AddEndOfFrameHook(std::function<void()> hook) { _endHooks.push_back(std::move(hook)); }

  // Tells every active component that the application paused/resumed or is quitting.
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

  // Runs the deferred destroys now (tests; normally the end of RunFrame does it).
  void FlushDestroyed();

  // Calls `fn(Component&)` on the components the objects hold now (null objects skipped), the way a
  // step walks them: components added meanwhile wait, ones destroyed, pooled, disabled or
  // deactivated meanwhile are skipped, and frees asked for meanwhile wait until it ends. Physics
  // messages go out this way every step, so it copies no handles and allocates nothing.
  template <class Fn>
  void ForComponentsOf(std::initializer_list<GameObject*> objects, const Fn& fn);

  // While on, each frame records what its steps cost (the bench); LastFrameProfile() is the last
  // frame's, valid until the next one. Off by default: a normal frame reads no clock.
  void SetProfiling(bool on) { _profiling = on; }
  bool Profiling() const { return _profiling; }
  FrameProfile& LastFrameProfile() { return _profile; }
  const FrameProfile& LastFrameProfile() const { return _profile; }
  // Objects created in this scene so far, and removed so far.
  uint64_t ObjectsMade() const { return _createdObjects; }
  uint64_t ObjectsFreed() const { return _freedObjects; }
  // Counts what may change what is shown and where: objects made, destroyed, turned on or off,
  // reordered among siblings, components added, enabled or disabled. Unchanged, together with
  // TransformChanges(), an answer worked out from the hierarchy still holds.
  uint64_t HierarchyChanges() const { return _hierarchyChanges; }
  // Bumped whenever a transform of this scene moves (its own or an ancestor's position, rotation,
  // scale or parent).
  uint64_t TransformChanges() const { return _transformChanges; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class World;
  enum Step { kStart, kFixedUpdate, kUpdate, kLateUpdate, kStepCount };
  // A component of an active object, and the generation it had when its step began (a pool that
  // takes the object back during the walk bumps it, and the component is skipped).
  struct Entry {
    Component* component;
    uint32_t generation;
  };
  // The components that may have work in one step, in frame order (sorted lazily).
  struct StepList {
    std::vector<Component*> members;
    bool sorted = true;
  };
  // Lists the component for every step it may have work in; called when it is added to an active
  // object and when its object becomes active. Ones that leave or finish are dropped lazily.
  void Enlist(Component& c);
  template <class Call>
  void RunStep(Step step, const Call& call);
  void ForEachComponent(const std::function<void(Component&)>& fn);
  // The end of a walk: frees that waited for it run once no walk is left.
  void EndWalk();
  // Counts a walk over components; frees asked for during it wait until the last walk ends.
  class WalkGuard {
   public:
    explicit WalkGuard(Scene& scene) : _scene(scene) { ++_scene._walking; }
    ~WalkGuard() {
      if (--_scene._walking == 0) _scene.EndWalk();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    Scene& _scene;
  };
  // Drops components about to be freed from the step lists.
  void PurgeSteps();

  Clock& _clock;
  World* _world = nullptr;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
  std::vector<GameObject*> _pendingDestroy;
  std::vector<Component*> _pendingComponentDestroy;
  std::vector<std::function<void(double)>> _fixedHooks;
  std::vector<std::function<void()>> _endHooks;
  StepList _steps[kStepCount];
  std::vector<Entry> _spareSnapshot;  // reused by the next walk, so a frame allocates nothing
  std::vector<Entry> _spareReceivers;  // the same for ForComponentsOf
  int _walking = 0;                   // walks in progress; frees wait until the last one ends
  std::vector<std::unique_ptr<GameObject>> _graveyard;
  std::vector<std::unique_ptr<Component>> _componentGraveyard;
  uint64_t _createdObjects = 0;
  uint64_t _freedObjects = 0;
  uint64_t _hierarchyChanges = 0;
  uint64_t _transformChanges = 0;
  bool _profiling = false;
  FrameProfile _profile;
};

template <class Fn>
void Scene::ForComponentsOf(std::initializer_list<GameObject*> objects, const Fn& fn) {
  std::vector<Entry> snapshot = std::move(_spareReceivers);
  snapshot.clear();
  for (GameObject* o : objects)
    if (o)
      for (auto& c : o->_components) snapshot.push_back({c.get(), c->_life->generation});
  {
    WalkGuard walk(*this);
    for (const Entry& e : snapshot) {
      Component& c = *e.component;
      if (c._life->generation == e.generation && c.IsActiveAndEnabled()) fn(c);
    }
  }
  _spareReceivers = std::move(snapshot);
}

}  // namespace engine

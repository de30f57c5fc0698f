#pragma once
// Behaviour attached to a GameObject. Lifecycle, stated once:
//   Awake      once, when the component is added to an object that is active in the hierarchy,
//              or else when that object first becomes active.
//   OnEnable   each time it becomes enabled and its object active in the hierarchy.
//   Start      once, before its first Update (the frame after it was enabled at the earliest
//              when added during an update).
//   FixedUpdate every physics step (0.02 s of game time), before the physics world steps.
//   Update     every frame; LateUpdate every frame after all Updates and routines.
//   OnDisable  when it stops being enabled-and-active, and before OnDestroy.
//   OnDestroy  at the end of the frame in which its object was destroyed.
// Each step runs objects in creation order, and an object's components in the order they were
// added. A child is made under a parent that already exists, so a parent runs before the children
// made under it; an object re-parented later keeps its place (it may run before its new parent).
// The empty FixedUpdate, Update and LateUpdate below tell the scene that a component has nothing
// to do in that step, and it is not called for it again: an override never calls them.
// Main thread only.
#include "engine/core/handle.h"
#include "engine/events/event_bus.h"
#include "engine/routine/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;
struct Collision;

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *_object; }
  Transform& transform() const;
  // The world of this component's scene: its bus, random source, data folder, physics and registry.
  World& GetWorld() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  Handle<Component> GetHandle() const { return Handle<Component>(const_cast<Component*>(this), _life); }
  template <class T>
  Handle<T> HandleAs() const {
    return GetHandle().template As<T>();
  }

  // Routines owned by this component; they end when it is destroyed or its object deactivated.
  RoutineId StartRoutine(Routine routine, std::string name = "routine");
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls `action` after `seconds` of game time, unless this component's routines are stopped first.
  RoutineId Invoke(std::function<void()> action, double seconds);

  // A bus listener that is registered while this component is active and enabled and unregistered
  // when it is not, so an inactive object hears nothing. Call from Awake or the constructor.
  template <class E>
  void ListenWhileActive(std::function<void(const E&)> listener) {
    _listeners.push_back({[fn = std::move(listener)](EventBus& bus) { return bus.Subscribe<E>(fn); }, {}});
    if (_enableState) SubscribeToBus(_listeners.back());
  }

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { _idleSteps |= kUpdateStep; }
  virtual void FixedUpdate() { _idleSteps |= kFixedStep; }
  virtual void LateUpdate() { _idleSteps |= kLateStep; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics messages, delivered after the physics step. `other` is valid during the call.
  virtual void OnTriggerEnter(GameObject& other) { (void)other; }
  virtual void OnTriggerStay(GameObject& other) { (void)other; }
  virtual void OnTriggerExit(GameObject& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
  // The application goes to the background (true) or comes back (false); the application quits.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Scene;
  struct BusListener {
    std::function<Subscription(EventBus&)> subscribe;
    Subscription sub;
  };
  // Steps of the frame, as bits of _idleSteps and _listedSteps.
  enum : uint8_t { kStartStep = 1, kFixedStep = 2, kUpdateStep = 4, kLateStep = 8 };
  void RefreshEnableState();
  void SubscribeToBus(BusListener& listener);
  void RunAwake();
  GameObject* _object = nullptr;
  uint64_t _frameOrder = 0;    // place in the frame: its object's creation, then its own attach
  uint8_t _idleSteps = 0;      // steps whose empty default ran: never called again
  uint8_t _listedSteps = 0;    // steps whose scene list holds this component
  bool _detached = false;      // removed from its object; about to be freed
  std::shared_ptr<LifeState> _life = std::make_shared<LifeState>();
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableState = false;  // last OnEnable/OnDisable delivered
  std::vector<BusListener> _listeners;
};

}  // namespace engine

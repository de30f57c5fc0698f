/*
 * Turns changes of a component's flag or its object's activity into ordered Awake, OnEnable and
 * OnDisable calls, and forwards its routines to the scene's scheduler with the component as owner.
 * RefreshEnableState compares the present state with the last one delivered, so a repeated call
 * does nothing.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() { _life->alive = false; }

Transform& Component::transform() const { return _object->transform(); }
World& Component::GetWorld() const { return _object->GetScene().GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return _enabled && _object && _object->ActiveInHierarchy() && !_object->IsDestroying();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // A component not yet attached only stores the flag; no hook runs until it has an object.
  if (_object) ++_object->GetScene()._hierarchyChanges;
  RefreshEnableState();
}

void Component::RunAwake() {
  if (_awoken) return;
  _awoken = true;
  Awake();
}

void Component::SubscribeToBus(BusListener& listener) { listener.sub = listener.subscribe(GetWorld().Bus()); }

// Delivers OnEnable/OnDisable when the enabled-and-active state changed since last time.
void Component::RefreshEnableState() {
  bool now = IsActiveAndEnabled();
  if (now && !_awoken) RunAwake();
  if (now == _enableState) return;
  // Stored before the hooks run, so a hook that changes the state again compares against the new
  // value.
  _enableState = now;
  if (now) {
    for (auto& l : _listeners) SubscribeToBus(l);
    OnEnable();
  } else {
    for (auto& l : _listeners) l.sub.Reset();
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine, std::string name) {
  // A refusal returns 0 and the routine never runs; being disabled is no reason to refuse.
  if (!_object || !_object->ActiveInHierarchy() || _object->IsDestroying()) return 0;
  return _object->GetScene().Routines().Start(std::move(routine), this, std::move(name));
}
void Component::StopRoutine(RoutineId id) {
  if (_object) _object->GetScene().Routines().Stop(id);
}
void Component::StopAllRoutines() {
  if (_object) _object->GetScene().Routines().StopOwner(this);
}
RoutineId Component::Invoke(std::function<void()> action, double seconds) {
  if (!_object || !_object->ActiveInHierarchy()) return 0;
  return _object->GetScene().Routines().Delay(seconds, std::move(action), this);
}

}  // namespace engine

#pragma once
// The path-following step every hazard shares, with the hazards' own rule on top of the engine's:
// a hazard that has no path stands where it was put (the engine's follower would call an empty
// path finished at once).
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/path/path_follower.h"
#include "engine/scene/game_object.h"

namespace curbside {

// Lost: the path went away with its segment (the level was rebuilt); the hazard should leave.
enum class HazardStep { Stood, Moved, ReachedEnd, Lost };

inline HazardStep StepAlongPath(const engine::Handle<engine::PathComponent>& path, float& distanceTravelled,
                                float speed, float deltaTime, engine::Transform& mover) {
  const engine::PathComponent* p = path.Get();
  if (!p && !(path == engine::Handle<engine::PathComponent>())) return HazardStep::Lost;
  if (!p || p->WorldPath().Empty()) return HazardStep::Stood;
  return engine::AdvanceAlongPath(p->WorldPath(), distanceTravelled, speed, deltaTime, mover) ==
                 engine::FollowStep::ReachedEnd
             ? HazardStep::ReachedEnd
             : HazardStep::Moved;
}

// The Path on `pathObject`, when `path` is not set yet.
inline void ResolvePath(engine::Handle<engine::PathComponent>& path, const engine::Handle<engine::GameObject>& pathObject) {
  if (path.Valid()) return;
  if (auto* o = pathObject.Get())
    if (auto* p = o->GetComponent<engine::PathComponent>()) path = p->HandleAs<engine::PathComponent>();
}

// Puts a hazard at the start of its path, facing along it, before its first step.
inline void PlaceAtPathStart(const engine::Handle<engine::PathComponent>& path, engine::Transform& mover) {
  const engine::PathComponent* p = path.Get();
  if (!p || p->WorldPath().Empty()) return;
  float start = 0;
  engine::AdvanceAlongPath(p->WorldPath(), start, 0, 0, mover);
}

}  // namespace curbside

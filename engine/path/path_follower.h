#pragma once
// Path-following motion shared by every hazard that drives, walks or rolls along a path.
#include "engine/path/path.h"
#include "engine/scene/transform.h"

namespace engine {

enum class FollowStep {
  Moved,       // the mover was placed on the path
  ReachedEnd,  // the distance reached the path's length; the mover was not touched
};

// One frame of motion: `distanceTravelled` += speed * deltaTime (world units, seconds). At or
// beyond the path's length the caller's end-of-path action is due and nothing is moved.
// Otherwise the mover is placed (world space) at the point at that distance and turned to face
// the path with its roll removed: the path's Euler angles, each in 0..360, rebuilt from pitch and
// yaw with roll 0. An empty path reaches its end at once.
FollowStep AdvanceAlongPath(const Path& path, float& distanceTravelled, float speed, float deltaTime,
                            Transform& mover);

}  // namespace engine

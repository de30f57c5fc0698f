/*
 * Moves an object one frame along a path and tells the caller when the end is reached.
 */
#include "engine/path/path_follower.h"

namespace engine {

FollowStep AdvanceAlongPath(const Path& path, float& distanceTravelled, float speed, float deltaTime,
                            Transform& mover) {
  // The overshoot stays in the caller's variable: on a path of length 10, 9.8 plus 30 * 0.02
  // leaves 10.4 and returns ReachedEnd.
  distanceTravelled += speed * deltaTime;
  if (distanceTravelled >= path.Length()) return FollowStep::ReachedEnd;
  mover.SetPosition(path.PointAtDistance(distanceTravelled));
  glm::vec3 euler = QuatToEuler(path.RotationAtDistance(distanceTravelled));
  mover.SetRotation(EulerToQuat({euler.x, euler.y, 0}));
  return FollowStep::Moved;
}

}  // namespace engine

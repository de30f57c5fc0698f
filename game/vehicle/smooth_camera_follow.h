#pragma once
// The chase camera: keeps the offset it had from its target when it woke and follows with a
// critically damped spring after every frame's updates.
//
// It keeps the road, bounded so: where the route ahead runs off sideways (the turns the car
// drifts through), the goal moves across the line of sight by `aheadShare` of the way to the route
// `lookAhead` metres on, so the picture's middle lies between the car and that point; and it backs
// off along its line of sight (never nearer than its normal distance, at most `maxPullBack` of it
// farther) until that stretch, with `edge` metres to spare, fits the picture's width at the car.
// The spring may trail the goal across the line of sight by at most `maxLateralLag` metres, so a
// fast sideways run cannot carry the car and the road beyond the picture's edge. Straight ahead
// all of this is zero and the camera is as it always was; the body's drift swing is the car's own
// and untouched.
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/view/camera.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace curbside {

class SmoothCameraFollow : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float smoothTime = 0.12f;
  bool isPause = false;
  int cameraMode = 0;  // 1 uses firstPersonOffset
  glm::vec3 firstPersonOffset{0, 1.2f, 0.4f};
  float lookAhead = 12.0f;      // metres of route: half a second at full speed
  float aheadShare = 0.5f;      // of the sideways way to the road ahead
  float edge = 1.5f;            // metres kept beside that stretch
  float maxPullBack = 0.5f;     // of the normal distance
  float aspect = 9.0f / 16.0f;  // the picture's width over its height
  float maxLateralLag = 1.5f;   // metres

  void SetPause(bool value) { isPause = value; }
  glm::vec3 Offset() const { return _offset; }
  // Where the goal stands across the line of sight from the plain offset (zero on a straight).
  glm::vec3 RoadShift() const { return _shift; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  glm::vec3 _offset{0};
  glm::vec3 _currentVelocity{0};
  glm::vec3 _shift{0};
};

// The point `metres` along `route` from `from`, which lies on the leg that ends at route[next]
// (the car's position and the point it drives to). Empty when there is no route left.
std::optional<glm::vec3> PointAlongRoute(const std::vector<glm::vec3>& route, size_t next, glm::vec3 from, float metres);

// How much of the road ahead a camera shows: the route from `from` (on the leg to route[next])
// is sampled every metre for `metres`, and the share of samples inside the picture (a viewport of
// `aspect` width over height, with `margin` of each side left out) is returned, 0 to 1. With
// nothing ahead it is 1.
float RoadAheadInView(const engine::Camera& camera, float aspect, const std::vector<glm::vec3>& route, size_t next,
                      glm::vec3 from, float metres = 12.0f, float margin = 0.02f);

// The camera that draws the mini-map: stays over the player, keeping its own height.
class MiniMapFollow : public engine::Component {
 public:
  engine::Transform* player = nullptr;
  void SetTarget(engine::Transform* t) { player = t; }

 protected:
  void LateUpdate() override;
};

}  // namespace curbside

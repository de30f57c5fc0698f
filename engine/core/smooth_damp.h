#pragma once
// A critically damped spring towards a target: the camera-follow motion. `velocity` carries the
// spring's state between calls; `smoothTime` is roughly the seconds to reach the target.
#include <glm/glm.hpp>

#include <algorithm>

namespace engine {

inline glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (dt <= 0) return current;
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  glm::vec3 change = current - target;
  glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  glm::vec3 result = target + (change + temp) * exp;
  // Never overshoot the target.
  if (glm::dot(target - current, result - target) > 0) {
    result = target;
    velocity = (result - target) / dt;
  }
  return result;
}

}  // namespace engine

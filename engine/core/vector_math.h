#pragma once
// Small vector helpers that gameplay code would otherwise copy into each file.

#include <glm/glm.hpp>

namespace engine {

// The direction of `v`, or zero for a vector too short to have one (a car standing still, a drift
// with no sideways speed): glm::normalize would divide by zero there.
inline glm::vec3 SafeNormalize(glm::vec3 v) {
  float len = glm::length(v);
  return len < 1e-5f ? glm::vec3(0) : v / len;
}

}  // namespace engine

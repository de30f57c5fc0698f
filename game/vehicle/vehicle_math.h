#pragma once
// Small geometry the car's parts share.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curbside {

// Rotation that looks along `dir` (our forward is +Z) with Y up.
inline glm::quat LookRotation(glm::vec3 dir) { return glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)); }

}  // namespace curbside

#pragma once
// Pixel checks shared by the window tests that read back what was drawn.

#include <glm/glm.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

// Whether a read-back pixel is the colour `rgb` (0..1 per channel) within `tolerance` steps of 255:
// software rendering rounds blends a step or two differently from run to run of the driver.
inline bool Near(glm::u8vec4 px, glm::vec3 rgb, int tolerance = 6) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(static_cast<int>(px[k]) - static_cast<int>(std::lround(rgb[k] * 255))) > tolerance) return false;
  return true;
}

// "(r,g,b)" for a failure message.
inline std::string Show(glm::u8vec4 px) {
  return "(" + std::to_string(px.r) + "," + std::to_string(px.g) + "," + std::to_string(px.b) + ")";
}

#pragma once
// What a canvas draws, as plain triangles: pixels of the drawable area (origin top-left, y down),
// a texture coordinate into the font atlas (negative: a solid colour) and a colour. Drawn in
// order with alpha blending.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct UiVertex {
  float x = 0, y = 0;
  float u = -1, v = -1;
  uint8_t color[4] = {255, 255, 255, 255};
};

struct UiDrawList {
  std::vector<UiVertex> vertices;  // three a triangle
  void Clear() { vertices.clear(); }
  bool Empty() const { return vertices.empty(); }
};

}  // namespace engine

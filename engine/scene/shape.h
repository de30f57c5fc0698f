#pragma once
// What an object looks like, as data the renderer reads: a low-poly shape made in code, its size
// and colour. Headless code never draws; it only keeps these so the window can.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

enum class ShapeKind { Box, Cylinder, Cone, Sphere, Plane, Ribbon };

class MeshShape : public Component {
 public:
  ShapeKind shape = ShapeKind::Box;
  // Box/Plane: full extents; Cylinder/Cone: (diameter, height, diameter); Sphere: diameter.
  glm::vec3 size{1};
  // Centre of the shape in the object's local space.
  glm::vec3 offset{0};
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1};
  // Ribbon: a strip of `width` metres along `points` (local space), lying on its points.
  std::vector<glm::vec3> points;
  float width = 1;
  // Ribbon points are world positions (trails left on the road), not local to the object.
  bool worldSpace = false;
  // Static scenery can be merged into one draw by the renderer.
  bool isStatic = false;
  // Bumped when points or size change so a cached mesh is rebuilt.
  uint64_t revision = 0;
  void Changed() { ++revision; }
};

ShapeKind ParseShapeKind(const std::string& name);

}  // namespace engine

#pragma once
// A drawn line through points: a route through a segment, the joined route of a level, the path of
// a train or a walker. The renderer draws it while the component is enabled; hiding a line only
// disables the component, its points stay readable. Template type "Polyline":
//   { "type": "Polyline", "points": [[x, y, z], ...], "worldSpace": true, "width": 0.4,
//     "color": [r, g, b, a], "enabled": false }
// Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace curbside {

class Polyline : public engine::Component {
 public:
  // Metres. World coordinates when `useWorldSpace`, else local to this object. Route lines of
  // segment templates are authored in world space with the template at its normalPos.
  std::vector<glm::vec3> points;
  bool useWorldSpace = true;
  float width = 0.4f;
  glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};

  int PositionCount() const { return static_cast<int>(points.size()); }
  bool Shown() const { return Enabled(); }
  void SetShown(bool shown) { SetEnabled(shown); }
  // The point in world space, whatever `useWorldSpace` says.
  glm::vec3 WorldPoint(int i) const;
};

}  // namespace curbside

#pragma once
// A flat strip laid along a 3D polyline: roads, sidewalks, lane paint and brake-mark trails.
#include "engine/mesh/mesh_data.h"

#include <vector>

namespace engine {

struct RibbonOptions {
  float width = 1.0f;              // metres, measured square to each segment
  glm::vec4 color{1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};  // the side the strip faces
  float lift = 0.0f;               // metres along `up`, to lay paint over a road without flicker
  // At a sharp corner the mitred edge point runs far out; it is held to this many half-widths
  // from the centre line (the strip then narrows a little at that corner instead of spiking).
  float miterLimit = 4.0f;
  bool withUvs = true;  // fill MeshData::uvs (across 0..1, along in metres)
};

// Two vertices a point (left edge, right edge as seen looking along the line) and two triangles a
// segment, with mitred corners so each segment keeps the full width. Points closer than 0.1 mm to
// the previous one are dropped; fewer than two points left gives an empty mesh.
MeshData MakeRibbon(const std::vector<glm::vec3>& points, const RibbonOptions& options = {});

}  // namespace engine

/*
 * Turns a polyline into a flat strip of triangles. Near-duplicate points are dropped first, each
 * remaining segment gets a direction and a sideways vector, and each inner point then blends the
 * vectors of its two segments into a mitred pair of vertices. The triangles come last and rely on
 * the left, right order in which the vertices were added.
 */
#include "engine/mesh/ribbon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinStep = 1e-4f;

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}
}  // namespace

MeshData MakeRibbon(const std::vector<glm::vec3>& input, const RibbonOptions& options) {
  std::vector<glm::vec3> points;
  points.reserve(input.size());
  for (const auto& p : input) {
    // The distance is taken from the last point kept, so tiny steps add up until one is far
    // enough. It also keeps zero-length segments away from the normalize below.
    if (points.empty() || glm::length(p - points.back()) >= kMinStep) points.push_back(p);
  }
  MeshData m;
  if (points.size() < 2) return m;

  const glm::vec3 up = SafeNormalize(options.up, glm::vec3(0, 1, 0));
  const size_t n = points.size();
  // Direction and right-hand side of each segment. A segment running straight up has no side of
  // its own and borrows its neighbour's.
  std::vector<glm::vec3> dirs(n - 1), sides(n - 1);
  // +X serves when the first segment already runs parallel to `up` and has no earlier side to
  // borrow.
  glm::vec3 lastSide(1, 0, 0);
  for (size_t i = 0; i + 1 < n; ++i) {
    dirs[i] = glm::normalize(points[i + 1] - points[i]);
    glm::vec3 side = glm::cross(up, dirs[i]);
    if (glm::length(side) < 1e-6f) {
      side = lastSide;
    } else {
      side = glm::normalize(side);
    }
    sides[i] = lastSide = side;
  }

  const float half = options.width * 0.5f;
  float along = 0.0f;
  m.positions.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 side, tangent;
    float scale = 1.0f;
    if (i == 0) {
      side = sides[0];
      tangent = dirs[0];
    } else if (i == n - 1) {
      side = sides[n - 2];
      tangent = dirs[n - 2];
    } else {
      side = SafeNormalize(sides[i - 1] + sides[i], sides[i]);
      tangent = SafeNormalize(dirs[i - 1] + dirs[i], dirs[i]);
      // The offset that keeps both neighbouring edges at half width is half / cos(half angle).
      float c = glm::dot(side, sides[i]);
      // A 90 degree turn gives c = cos 45 = 0.707 and a scale of 1.41. In a full reversal the
      // sides cancel, the fallback gives c = 1 and the edge stays square.
      scale = c > 1e-6f ? std::min(1.0f / c, options.miterLimit) : options.miterLimit;
    }
    if (i > 0) along += glm::length(points[i] - points[i - 1]);
    const glm::vec3 centre = points[i] + up * options.lift;
    const glm::vec3 offset = side * (half * scale);
    const glm::vec3 normal = SafeNormalize(glm::cross(tangent, side), up);
    m.AddVertex(centre - offset, normal, options.color);
    m.AddVertex(centre + offset, normal, options.color);
    if (options.withUvs) {
      m.uvs.emplace_back(0.0f, along);
      m.uvs.emplace_back(1.0f, along);
    }
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // For i = 1 the two triangles are 2, 4, 5 and 2, 5, 3.
    m.AddTriangle(l0, l1, r1);
    m.AddTriangle(l0, r1, r0);
  }
  return m;
}

}  // namespace engine

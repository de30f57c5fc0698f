/*
 * Generates the basic solids and flat shapes as meshes, with corners ordered so that each face's
 * normal points outward. Boxes, planes and quads are built from half-edge vectors through AddFace;
 * round shapes step around the Y axis with OnCircle; the sphere splits an icosahedron. All but the
 * disc give each face its own vertices for flat shading, while the disc shares its vertices so
 * that colours blend across it.
 */
#include "engine/mesh/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace engine {

namespace {

constexpr float kTau = 6.28318530717958647692f;

// A face with outward normal n = cross(u, v): listing its corners in this order keeps the
// clockwise-from-the-front rule for any such pair of half-edge vectors.
void AddFace(MeshData& m, const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v,
             const glm::vec4& color) {
  // The first three corners give edges 2u and 2u + 2v, whose cross product is 4 * cross(u, v).
  // Swapping u and v therefore turns the face round.
  m.AddFlatQuad(centre - u - v, centre + u - v, centre + u + v, centre - u + v, color);
}

// Angle 0 lies on +Z and a quarter turn on +X, so growing angles run clockwise seen from above.
// The winding in the round shapes relies on this.
glm::vec3 OnCircle(float radius, float angle, float y) {
  return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

}  // namespace

MeshData MakeBox(const glm::vec3& size, const glm::vec4& color) {
  MeshData m;
  const glm::vec3 h = size * 0.5f;
  // Half edges: a 2 x 4 x 6 box, centred on the origin, gets lengths 1, 2 and 3. In each call
  // below, the cross product of the last two vectors points along the first.
  const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  AddFace(m, x, y, z, color);    // +X
  AddFace(m, -x, z, y, color);   // -X
  AddFace(m, y, z, x, color);    // +Y
  AddFace(m, -y, x, z, color);   // -Y
  AddFace(m, z, x, y, color);    // +Z
  AddFace(m, -z, y, x, color);   // -Z
  return m;
}

MeshData MakeCylinder(float radius, float height, int segments, const glm::vec4& color) {
  MeshData m;
  // Fewer than three sides would enclose no volume. Each side costs 10 vertices and 4 triangles,
  // so 6 segments make 60 and 24.
  segments = std::max(segments, 3);
  const float top = height * 0.5f, bottom = -height * 0.5f;
  const glm::vec3 topCentre(0, top, 0), bottomCentre(0, bottom, 0);
  for (int i = 0; i < segments; ++i) {
    // Angles come from the index instead of a running sum, so one segment's a1 is exactly the next
    // one's a0 and no crack opens between them.
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    m.AddFlatQuad(OnCircle(radius, a0, bottom), OnCircle(radius, a1, bottom),
                  OnCircle(radius, a1, top), OnCircle(radius, a0, top), color);
    m.AddFlatTriangle(topCentre, OnCircle(radius, a0, top), OnCircle(radius, a1, top), color);
    // The rim corners are swapped relative to the top cap so that this one faces down.
    m.AddFlatTriangle(bottomCentre, OnCircle(radius, a1, bottom), OnCircle(radius, a0, bottom),
                      color);
  }
  return m;
}

MeshData MakeCone(float radius, float height, int segments, const glm::vec4& color) {
  MeshData m;
  segments = std::max(segments, 3);
  // The base sits at y = 0 and the apex at `height`, unlike the cylinder, which is centred on the
  // origin.
  const glm::vec3 apex(0, height, 0), centre(0, 0, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    m.AddFlatTriangle(OnCircle(radius, a0, 0), OnCircle(radius, a1, 0), apex, color);
    m.AddFlatTriangle(centre, OnCircle(radius, a1, 0), OnCircle(radius, a0, 0), color);
  }
  return m;
}

MeshData MakeSphere(float radius, int subdivisions, const glm::vec4& color) {
  // Every level multiplies the faces by four: 20, 80, 320, 1280, then 5120 at the limit.
  subdivisions = std::clamp(subdivisions, 0, 4);
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<glm::vec3> corners = {
      {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
      {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  // Work stays on the unit sphere until the end, where `radius` is applied once.
  for (auto& c : corners) c = glm::normalize(c);
  std::vector<std::array<uint32_t, 3>> faces = {
      {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
      {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (int level = 0; level < subdivisions; ++level) {
    // Neighbouring faces share an edge and both ask for its middle; the map hands the second one
    // the same corner. It starts afresh at each level because the split edges are not used again.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    auto middle = [&](uint32_t a, uint32_t b) {
      // Sorted, so that edge (a, b) and edge (b, a) find the same entry.
      auto key = std::minmax(a, b);
      auto it = middles.find(key);
      if (it != middles.end()) return it->second;
      // Normalizing pushes the middle out onto the sphere, and also makes halving the sum
      // unnecessary.
      corners.push_back(glm::normalize(corners[a] + corners[b]));
      auto index = static_cast<uint32_t>(corners.size() - 1);
      middles.emplace(key, index);
      return index;
    };
    std::vector<std::array<uint32_t, 3>> split;
    split.reserve(faces.size() * 4);
    for (const auto& f : faces) {
      uint32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      // Three triangles keep one old corner each; the fourth joins the three middles.
      split.push_back({f[0], ab, ca});
      split.push_back({f[1], bc, ab});
      split.push_back({f[2], ca, bc});
      split.push_back({ab, bc, ca});
    }
    faces = std::move(split);
  }
  MeshData m;
  for (const auto& f : faces) {
    glm::vec3 a = corners[f[0]] * radius, b = corners[f[1]] * radius, c = corners[f[2]] * radius;
    // The table's winding is not ours; on a convex shape round the origin the outward side is
    // the one facing away from the centre.
    if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.0f) std::swap(b, c);
    m.AddFlatTriangle(a, b, c, color);
  }
  return m;
}

MeshData MakePlane(const glm::vec2& size, const glm::vec4& color) {
  MeshData m;
  // cross(+Z, +X) is +Y, so the plane faces up, with size.x along X and size.y along Z.
  AddFace(m, glm::vec3(0), glm::vec3(0, 0, size.y * 0.5f), glm::vec3(size.x * 0.5f, 0, 0), color);
  return m;
}

MeshData MakeQuad(const glm::vec2& size, const glm::vec4& color) {
  MeshData m;
  // cross(+Y, +X) is -Z, so the quad stands upright and faces a viewer who looks along +Z.
  AddFace(m, glm::vec3(0), glm::vec3(0, size.y * 0.5f, 0), glm::vec3(size.x * 0.5f, 0, 0), color);
  return m;
}

MeshData MakeDisc(float radius, int segments, const glm::vec4& centre, const glm::vec4& rim, float core) {
  MeshData m;
  segments = std::max(segments, 3);
  // `core` is the fraction of the radius that keeps the plain centre colour before the blend to
  // `rim` begins. With 8 segments, 0 gives 9 vertices and 8 triangles; a larger value gives 17 and
  // 24.
  core = std::clamp(core, 0.0f, 1.0f);
  const glm::vec3 up(0, 1, 0);
  const uint32_t middle = m.AddVertex(glm::vec3(0), up, centre);
  auto ring = [&](float r, const glm::vec4& color) {
    // A ring's vertices are contiguous, so its first index is enough to reach vertex i as first +
    // i.
    const auto first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
      m.AddVertex(OnCircle(r, kTau * static_cast<float>(i) / static_cast<float>(segments), 0), up, color);
    }
    return first;
  };
  const uint32_t inner = core > 0.0f ? ring(radius * core, centre) : middle;
  const uint32_t outer = ring(radius, rim);
  const auto n = static_cast<uint32_t>(segments);
  for (uint32_t i = 0; i < n; ++i) {
    // Wraps round to close the disc: with 8 segments, i = 7 pairs with vertex 0.
    const uint32_t j = (i + 1) % n;
    // The caps' order: clockwise seen from above.
    if (core > 0.0f) {
      m.AddTriangle(middle, inner + i, inner + j);
      // The band between the rings is a quad for each segment, split from inner i to outer j.
      m.AddTriangle(inner + i, outer + i, outer + j);
      m.AddTriangle(inner + i, outer + j, inner + j);
    } else {
      m.AddTriangle(middle, outer + i, outer + j);
    }
  }
  return m;
}

}  // namespace engine

/*
 * Builds, checks and joins triangle meshes held as parallel arrays. The flat-face helpers compute
 * one normal and pass through AddVertex, which grows positions, normals and colours together, and
 * AddTriangle, which only stores indices. Append copies a transformed mesh behind the existing
 * vertices and shifts its indices to match; MergeMeshes repeats that for a list. Nothing here
 * calls Validate, so bad indices or uneven arrays go unnoticed until a caller does.
 */
#include "engine/mesh/mesh_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace engine {

// Reports the first mismatch only. An index equal to n is already out of range: with 4 vertices
// the largest allowed is 3.
std::string MeshData::Validate() const {
  const size_t n = positions.size();
  if (normals.size() != n) {
    return fmt::format("{} normals for {} positions", normals.size(), n);
  }
  if (colors.size() != n) return fmt::format("{} colours for {} positions", colors.size(), n);
  if (!uvs.empty() && uvs.size() != n) return fmt::format("{} uvs for {} positions", uvs.size(), n);
  if (indices.size() % 3 != 0) {
    return fmt::format("{} indices is not a whole number of triangles", indices.size());
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n) {
      return fmt::format("index {} at {} is out of range ({} vertices)", indices[i], i, n);
    }
  }
  return {};
}

MeshBounds MeshData::Bounds() const {
  MeshBounds b;
  if (positions.empty()) return b;
  // Starts from a real vertex, not the zero box, which would pull the origin in: a mesh spanning x
  // 5 to 7 would otherwise report 0 to 7.
  b.min = b.max = positions.front();
  for (const auto& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

uint32_t MeshData::AddVertex(const glm::vec3& position, const glm::vec3& normal,
                             const glm::vec4& color) {
  positions.push_back(position);
  normals.push_back(normal);
  colors.push_back(color);
  return static_cast<uint32_t>(positions.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
}

namespace {
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // A degenerate face still needs a unit normal; it covers no pixels, so up is as good as any.
  return len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
}
}  // namespace

void MeshData::AddFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                               const glm::vec4& color) {
  glm::vec3 n = FaceNormal(a, b, c);
  uint32_t i = AddVertex(a, n, color);
  AddVertex(b, n, color);
  AddVertex(c, n, color);
  AddTriangle(i, i + 1, i + 2);
}

void MeshData::AddFlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& d, const glm::vec4& color) {
  // Only a, b and c set the normal, so d must lie in their plane for the shading to be right. The
  // quad is split along a-c.
  glm::vec3 n = FaceNormal(a, b, c);
  uint32_t i = AddVertex(a, n, color);
  AddVertex(b, n, color);
  AddVertex(c, n, color);
  AddVertex(d, n, color);
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i, i + 2, i + 3);
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform, const glm::vec4& tint) {
  // Decided before any vertex is added, since positions.empty() is how an unused target is
  // recognised. If either side lacks uvs, the existing ones are dropped too, as a partly filled
  // array would fail Validate.
  const bool keepUvs = (positions.empty() || !uvs.empty()) && !other.uvs.empty();
  if (!keepUvs) uvs.clear();
  // Taken before the copy: with 4 vertices already here, index 2 of `other` becomes 6.
  const auto base = static_cast<uint32_t>(positions.size());
  const glm::mat3 linear(transform);
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  // A negative determinant means the transform turns the mesh inside out, as a scale of (-1, 1, 1)
  // does.
  const bool mirrored = glm::determinant(linear) < 0.0f;

  positions.reserve(positions.size() + other.positions.size());
  for (size_t i = 0; i < other.positions.size(); ++i) {
    // w = 1 lets the translation act on positions; normals use the 3x3 part alone, so moving a
    // mesh does not tilt them.
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
    glm::vec3 n = normalMatrix * other.normals[i];
    float len = glm::length(n);
    normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    colors.push_back(other.colors[i] * tint);
    if (keepUvs) uvs.push_back(other.uvs[i]);
  }
  indices.reserve(indices.size() + other.indices.size());
  // The bound skips an incomplete triangle at the end of the list.
  for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
    uint32_t a = base + other.indices[t], b = base + other.indices[t + 1];
    uint32_t c = base + other.indices[t + 2];
    if (mirrored) std::swap(b, c);
    AddTriangle(a, b, c);
  }
}

void MeshData::Clear() {
  positions.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
}

// Parts without a mesh are skipped. A part without uvs clears those gathered so far, and later
// parts cannot bring them back because positions is no longer empty.
MeshData MergeMeshes(const std::vector<MeshPart>& parts) {
  MeshData out;
  for (const auto& part : parts) {
    if (part.mesh) out.Append(*part.mesh, part.transform, part.tint);
  }
  return out;
}

}  // namespace engine

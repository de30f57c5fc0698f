#pragma once
// CPU-side triangle meshes for the low-poly world: what the builders make, what gets merged into
// scenery batches and what the renderer uploads. No GL here: the simulation, tools and tests build
// and inspect meshes without a window.
//
// Coordinates are the game's: +X right, +Y up, +Z forward (left-handed). Triangles are listed
// clockwise as seen from their front, so normalize(cross(b - a, c - a)) is the outward normal. Flat
// shading means corners are not shared between faces: each face carries its own normal.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

struct MeshData {
  std::vector<glm::vec3> positions;  // metres, mesh-local
  std::vector<glm::vec3> normals;    // unit length, one a vertex
  std::vector<glm::vec4> colors;     // RGBA 0..1, one a vertex
  // Either empty or one a vertex. Ribbons put the across position (0 left edge, 1 right edge) in x
  // and the distance along the centre line in metres in y. The renderer draws vertex colours only.
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;  // three a triangle

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }

  // Empty string when the arrays agree (equal lengths, indices in range, whole triangles);
  // otherwise what is wrong, for a log line.
  std::string Validate() const;
  // Axis-aligned box around all positions; zero box for an empty mesh.
  MeshBounds Bounds() const;

  // Adds one vertex and returns its index.
  uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // A flat triangle: three new vertices with the face normal computed from the winding.
  void AddFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec4& color);
  // A flat quad a-b-c-d listed clockwise seen from its front (four vertices, two triangles).
  void AddFlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& color);

  // Appends `other` moved by `transform` (mesh-local to this mesh's space) with its colours
  // multiplied by `tint`. Normals follow the inverse transpose so non-uniform scale keeps them
  // perpendicular; a mirroring transform also flips the winding so faces stay front-facing.
  // uvs are kept only when both meshes have them (or this one is empty).
  void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f),
              const glm::vec4& tint = glm::vec4(1.0f));
  void Clear();
};

// One piece of a batch: a mesh, where it goes and how it is tinted.
struct MeshPart {
  const MeshData* mesh = nullptr;
  glm::mat4 transform{1.0f};
  glm::vec4 tint{1.0f};
};

// Batches static scenery into one mesh so it costs one draw call.
MeshData MergeMeshes(const std::vector<MeshPart>& parts);

}  // namespace engine

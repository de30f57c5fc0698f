#pragma once
// Low-poly shapes made in code: cars, buildings, trees, people and props are put together from
// these and merged into batches. Every shape is flat-shaded (one normal a face) and tinted with a
// single vertex colour; sizes are in metres.
#include "engine/mesh/mesh_data.h"

namespace engine {

// A box centred on the origin with the given edge lengths along X, Y and Z.
MeshData MakeBox(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));

// A cylinder around the Y axis, centred on the origin (y from -height/2 to +height/2), with
// `segments` flat sides (at least 3) and both caps. Wheels turn it onto the X axis.
MeshData MakeCylinder(float radius, float height, int segments,
                      const glm::vec4& color = glm::vec4(1.0f));

// A cone standing on the XZ plane: base circle at y = 0, apex at y = height; `segments` >= 3.
MeshData MakeCone(float radius, float height, int segments,
                  const glm::vec4& color = glm::vec4(1.0f));

// A faceted sphere centred on the origin: an icosahedron split `subdivisions` times (0 gives 20
// faces, each level four times as many; clamped to 0..4).
MeshData MakeSphere(float radius, int subdivisions, const glm::vec4& color = glm::vec4(1.0f));

// A rectangle on the XZ plane facing up (+Y), centred on the origin: size.x along X, size.y
// along Z. Ground, lots, station pads.
MeshData MakePlane(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f));

// A rectangle on the XY plane facing -Z (towards a camera that looks along +Z), centred on the
// origin: size.x along X, size.y along Y. Signs and screens placed in the world.
MeshData MakeQuad(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f));

// A flat disc on the XZ plane facing up (+Y), centred on the origin, with `segments` >= 3 sides:
// `centre` out to `core` (a share of the radius, 0 to 1), then fading to `rim` at the edge (a blob
// shadow with a solid middle and a soft edge).
MeshData MakeDisc(float radius, int segments, const glm::vec4& centre, const glm::vec4& rim, float core = 0.0f);

}  // namespace engine

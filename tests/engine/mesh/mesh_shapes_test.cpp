/*
 * Generates each basic shape and checks its geometry against numbers worked out by hand. Two
 * helpers do the general work: one compares every triangle's winding with its corner normals, the
 * other checks that faces point away from an inner point. The tests then add what is particular to
 * a shape: counts, bounds, facing and the smallest number of segments.
 */
#include "engine/mesh/mesh_shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::MeshData;

namespace {

// Every flat-shaded mesh must agree with itself: unit normals, and each triangle's winding
// (clockwise from the front) pointing the same way as the normals of its corners.
void ExpectFlatAndConsistent(const MeshData& m, const std::string& name) {
  // Validity comes first because the loops below use the indices unchecked. A failed ASSERT leaves
  // only this helper; the calling test carries on.
  ASSERT_EQ(m.Validate(), "") << name;
  ASSERT_FALSE(m.Empty()) << name;
  for (size_t i = 0; i < m.normals.size(); ++i) {
    EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-5f) << name << " vertex " << i;
  }
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const auto& a = m.positions[m.indices[t]];
    const auto& b = m.positions[m.indices[t + 1]];
    const auto& c = m.positions[m.indices[t + 2]];
    glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
    // All three corners are compared: in flat shading each has to carry the normal of its own
    // face.
    for (int k = 0; k < 3; ++k) {
      EXPECT_GT(glm::dot(face, m.normals[m.indices[t + static_cast<size_t>(k)]]), 0.999f)
          << name << " triangle " << t / 3;
    }
  }
}

// On a convex solid every face points away from a point inside it.
void ExpectOutward(const MeshData& m, const glm::vec3& inside, const std::string& name) {
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 centroid = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] +
                          m.positions[m.indices[t + 2]]) / 3.0f;
    // The normal alone is enough here, since its agreement with the winding is checked by the
    // other helper.
    EXPECT_GT(glm::dot(m.normals[m.indices[t]], centroid - inside), 0.0f)
        << name << " triangle " << t / 3 << " faces inwards";
  }
}

}  // namespace

TEST(MeshShapes, SolidsAreFlatShadedClosedAndFaceOutwards) {
  struct Case {
    std::string name;
    std::function<MeshData()> make;
    // A point strictly within the solid. The cone stands on y = 0, so the origin would lie in its
    // base and give a dot product of 0 there; it uses (0, 0.5, 0) instead.
    glm::vec3 inside;
    size_t vertices, triangles;
    glm::vec3 boundsMin, boundsMax;
  };
  const float r = 0.5f;
  // Faces share no vertices, so counts follow from the faces. The cylinder has 8 sides of 4
  // vertices and two caps of 8 separate triangles: 32 + 48 = 80. The cone has 8 side and 8 base
  // triangles: 16 x 3 = 48. Each sphere split turns one triangle into four: 20 x 4 x 4 = 320.
  const Case cases[] = {
      {"box", [] { return engine::MakeBox({2, 4, 6}); }, {0, 0, 0}, 24, 12, {-1, -2, -3}, {1, 2, 3}},
      {"cylinder", [] { return engine::MakeCylinder(0.5f, 2, 8); }, {0, 0, 0}, 80, 32,
       {-r, -1, -r}, {r, 1, r}},
      {"cone", [] { return engine::MakeCone(0.5f, 3, 8); }, {0, 0.5f, 0}, 48, 16,
       {-r, 0, -r}, {r, 3, r}},
      // The bare icosahedron's corners stop short of the axes; one split reaches them.
      {"sphere0", [] { return engine::MakeSphere(1, 0); }, {0, 0, 0}, 60, 20,
       glm::vec3(-0.8507f), glm::vec3(0.8507f)},
      {"sphere2", [] { return engine::MakeSphere(1, 2); }, {0, 0, 0}, 960, 320, {-1, -1, -1},
       {1, 1, 1}},
  };
  for (const auto& c : cases) {
    MeshData m = c.make();
    ExpectFlatAndConsistent(m, c.name);
    ExpectOutward(m, c.inside, c.name);
    EXPECT_EQ(m.VertexCount(), c.vertices) << c.name;
    EXPECT_EQ(m.TriangleCount(), c.triangles) << c.name;
    auto b = m.Bounds();
    for (int k = 0; k < 3; ++k) {
      // Faceted round shapes touch their radius only at some corners.
      EXPECT_NEAR(b.min[k], c.boundsMin[k], 0.05f) << c.name << " axis " << k;
      EXPECT_NEAR(b.max[k], c.boundsMax[k], 0.05f) << c.name << " axis " << k;
    }
  }
}

TEST(MeshShapes, PlaneFacesUpAndQuadFacesTheDefaultCamera) {
  MeshData plane = engine::MakePlane({4, 10}, {0.2f, 0.3f, 0.4f, 1});
  ExpectFlatAndConsistent(plane, "plane");
  for (const auto& n : plane.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  EXPECT_EQ(plane.Bounds().Size(), glm::vec3(4, 0, 10));
  EXPECT_EQ(plane.colors[0], glm::vec4(0.2f, 0.3f, 0.4f, 1));

  MeshData quad = engine::MakeQuad({2, 3});
  ExpectFlatAndConsistent(quad, "quad");
  // The quad faces -Z, towards a camera that looks along +Z.
  for (const auto& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  EXPECT_EQ(quad.Bounds().Size(), glm::vec3(2, 3, 0));
}

TEST(MeshShapes, SegmentCountsBelowThreeAreRaised) {
  EXPECT_EQ(engine::MakeCylinder(1, 1, 1).VertexCount(), engine::MakeCylinder(1, 1, 3).VertexCount());
  // Raised to 3 segments, the cone has 3 side and 3 base triangles.
  EXPECT_EQ(engine::MakeCone(1, 1, -5).TriangleCount(), 6u);
}

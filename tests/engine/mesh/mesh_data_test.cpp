/*
 * Builds simple shapes, merges or breaks them, and checks that the arrays of a MeshData still fit
 * together. Append and MergeMeshes place each part's vertices after those already there and shift
 * its indices to match. Transforms have to carry normals and winding along with the positions.
 * Validate is the common check: it returns an empty string for a sound mesh and otherwise a
 * message with the offending numbers.
 */
#include "engine/mesh/mesh_data.h"
#include "engine/mesh/mesh_shapes.h"
#include "engine/view/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>

using engine::MeshData;

TEST(MeshData, MergeAppliesTransformTintAndIndexOffset) {
  MeshData box = engine::MakeBox({1, 1, 1}, {1, 1, 1, 1});
  MeshData plane = engine::MakePlane({2, 2}, {0.5f, 0.5f, 0.5f, 1});
  const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // Scale is applied first, then the rotation, then the move; another order would stretch the box
  // along a different world axis.
  const glm::mat4 moved = engine::Trs({10, 0, 0}, yaw, {2, 1, 1});

  MeshData merged = engine::MergeMeshes({{&plane, glm::mat4(1.0f), glm::vec4(1.0f)},
                                         {&box, moved, glm::vec4(1, 0, 0, 0.5f)}});
  ASSERT_EQ(merged.Validate(), "");
  ASSERT_EQ(merged.VertexCount(), plane.VertexCount() + box.VertexCount());
  ASSERT_EQ(merged.indices.size(), plane.indices.size() + box.indices.size());
  // The box's indices follow the plane's vertices.
  EXPECT_EQ(merged.indices[plane.indices.size()], box.indices[0] + plane.VertexCount());

  // Scaled 2 along its own X, then turned right a quarter: it spans 2 m along world Z.
  engine::MeshBounds b;
  // Starting from a real vertex of the box keeps the origin and the plane out of the bounds.
  b.min = b.max = merged.positions[plane.VertexCount()];
  for (size_t i = plane.VertexCount(); i < merged.VertexCount(); ++i) {
    b.min = glm::min(b.min, merged.positions[i]);
    b.max = glm::max(b.max, merged.positions[i]);
  }
  EXPECT_NEAR(b.Center().x, 10, 1e-5f);
  EXPECT_NEAR(b.Size().x, 1, 1e-5f);
  EXPECT_NEAR(b.Size().z, 2, 1e-5f);

  // The box's local +X face now points along world -Z (a right turn carries +X to -Z).
  size_t firstBoxVertex = plane.VertexCount();
  // This counts on MakeBox writing its +X face first.
  EXPECT_NEAR(glm::distance(merged.normals[firstBoxVertex], glm::vec3(0, 0, -1)), 0, 1e-5f);
  // The tint multiplies the vertex colour; the box is white, so the tint itself comes out.
  EXPECT_EQ(merged.colors[firstBoxVertex], glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(merged.colors[0], glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST(MeshData, NonUniformScaleKeepsNormalsPerpendicularAndMirrorKeepsWinding) {
  MeshData sphere = engine::MakeSphere(1, 1);
  // The first scale would tilt normals that were transformed like positions. The second is a
  // mirror, which reverses the winding unless the triangle's corners are reordered.
  for (glm::vec3 scale : {glm::vec3(3, 1, 0.5f), glm::vec3(-1, 1, 1)}) {
    MeshData m;
    m.Append(sphere, glm::scale(glm::mat4(1.0f), scale));
    ASSERT_EQ(m.Validate(), "");
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const auto& a = m.positions[m.indices[t]];
      const auto& bb = m.positions[m.indices[t + 1]];
      const auto& c = m.positions[m.indices[t + 2]];
      glm::vec3 face = glm::normalize(glm::cross(bb - a, c - a));
      const auto& n = m.normals[m.indices[t]];
      EXPECT_NEAR(glm::length(n), 1, 1e-5f);
      // Perpendicular to the stretched face, on the side its winding calls the front.
      EXPECT_GT(glm::dot(face, n), 0.999f) << "scale " << scale.x << " triangle " << t / 3;
      // The sphere is centred on the origin, so an outward normal points the same way as its
      // position. This catches a triangle whose winding and normal were both turned inwards, which
      // would still agree with each other.
      EXPECT_GT(glm::dot(n, a), 0.0f) << "scale " << scale.x << " triangle " << t / 3;
    }
  }
}

TEST(MeshData, ValidateNamesWhatIsWrong) {
  const MeshData good = engine::MakePlane({1, 1});
  struct Case {
    const char* what;
    std::function<void(MeshData&)> breakIt;
    const char* expected;
  };
  // The plane has 4 vertices and 6 indices, so one normal fewer gives 3 and one index more gives
  // 7, which is not a multiple of three.
  const Case cases[] = {
      {"normals", [](MeshData& m) { m.normals.pop_back(); }, "3 normals for 4 positions"},
      {"colours", [](MeshData& m) { m.colors.push_back({}); }, "5 colours for 4 positions"},
      {"uvs", [](MeshData& m) { m.uvs.resize(1); }, "1 uvs for 4 positions"},
      {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "7 indices"},
      {"index range", [](MeshData& m) { m.indices[4] = 9; }, "index 9 at 4 is out of range"},
  };
  for (const auto& c : cases) {
    // Each case damages its own copy, so the faults do not add up.
    MeshData m = good;
    c.breakIt(m);
    EXPECT_NE(m.Validate().find(c.expected), std::string::npos) << c.what << ": " << m.Validate();
  }
  EXPECT_EQ(good.Validate(), "");
}

TEST(MeshData, UvsSurviveMergeOnlyWhenEveryPartHasThem) {
  MeshData withUv = engine::MakePlane({1, 1});
  withUv.uvs.assign(withUv.VertexCount(), glm::vec2(0.25f, 3));
  MeshData a;
  a.Append(withUv);
  a.Append(withUv);
  EXPECT_EQ(a.uvs.size(), a.VertexCount());
  // The box brings no uvs. Keeping the plane's would leave fewer uvs than positions, which
  // Validate rejects, so the merged mesh drops them all.
  a.Append(engine::MakeBox({1, 1, 1}));
  EXPECT_TRUE(a.uvs.empty());
  EXPECT_EQ(a.Validate(), "");
}

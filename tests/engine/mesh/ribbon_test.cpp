#include "engine/mesh/ribbon.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::MeshData;
using engine::RibbonOptions;

namespace {
// Distance from p to the infinite line through a and b.
float DistanceToLine(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::normalize(b - a);
  glm::vec3 v = p - a;
  return glm::length(v - d * glm::dot(v, d));
}
}  // namespace

TEST(Ribbon, CornerKeepsWidthOnBothSegments) {
  // Forward 10 m, then a right turn and 10 m more.
  const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  RibbonOptions o;
  o.width = 4;
  o.color = {0.3f, 0.3f, 0.3f, 1};
  MeshData m = engine::MakeRibbon(line, o);
  ASSERT_EQ(m.Validate(), "");
  EXPECT_EQ(m.VertexCount(), 6u);
  EXPECT_EQ(m.TriangleCount(), 4u);

  // Vertex 2k is the left edge and 2k+1 the right edge at point k. Seen from above looking along
  // +Z, right is +X.
  EXPECT_NEAR(glm::distance(m.positions[0], glm::vec3(-2, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(m.positions[1], glm::vec3(2, 0, 0)), 0, 1e-5f);
  // The corner points sit on both segments' edge lines: half the width from each centre line.
  for (int k : {2, 3}) {
    EXPECT_NEAR(DistanceToLine(m.positions[k], line[0], line[1]), 2, 1e-4f) << k;
    EXPECT_NEAR(DistanceToLine(m.positions[k], line[1], line[2]), 2, 1e-4f) << k;
  }
  // On the inside of a right turn the inner (right) corner is at (2, 0, 8), the outer (-2, 0, 12).
  EXPECT_NEAR(glm::distance(m.positions[3], glm::vec3(2, 0, 8)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(m.positions[2], glm::vec3(-2, 0, 12)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(m.positions[5], glm::vec3(10, 0, 8)), 0, 1e-4f);

  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const auto& a = m.positions[m.indices[t]];
    glm::vec3 face = glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
    EXPECT_GT(glm::normalize(face).y, 0.999f) << "triangle " << t / 3 << " must face up";
  }
  for (const auto& n : m.normals) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0, 1e-5f);
  ASSERT_EQ(m.uvs.size(), 6u);
  EXPECT_EQ(m.uvs[0], glm::vec2(0, 0));
  EXPECT_EQ(m.uvs[3], glm::vec2(1, 10));
  EXPECT_EQ(m.uvs[5], glm::vec2(1, 20));
  EXPECT_EQ(m.colors[4], o.color);
}

TEST(Ribbon, DuplicatePointsAreDroppedAndShortLinesAreEmpty) {
  RibbonOptions o;
  o.withUvs = false;
  MeshData m = engine::MakeRibbon({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5.00001f}}, o);
  EXPECT_EQ(m.Validate(), "");
  EXPECT_EQ(m.VertexCount(), 4u);
  EXPECT_TRUE(m.uvs.empty());
  EXPECT_TRUE(engine::MakeRibbon({{1, 2, 3}}).Empty());
  EXPECT_TRUE(engine::MakeRibbon({{1, 2, 3}, {1, 2, 3}}).Empty());
  EXPECT_TRUE(engine::MakeRibbon({}).Empty());
}

TEST(Ribbon, HairpinIsHeldToTheMiterLimitAndLiftRaisesIt) {
  RibbonOptions o;
  o.width = 2;
  o.miterLimit = 3;
  o.lift = 0.05f;
  // A near U-turn would push the mitred corner out towards infinity.
  MeshData m = engine::MakeRibbon({{0, 0, 0}, {0, 0, 10}, {0.2f, 0, 0}}, o);
  ASSERT_EQ(m.Validate(), "");
  for (int k : {2, 3}) {
    EXPECT_LE(glm::distance(m.positions[k], glm::vec3(0, 0.05f, 10)), 3.0f + 1e-4f);
    EXPECT_FALSE(std::isnan(m.positions[k].x));
  }
  for (const auto& p : m.positions) EXPECT_FLOAT_EQ(p.y, 0.05f);
}

TEST(Ribbon, FollowsSlopesAndVerticalSteps) {
  // Up a ramp, then straight up (a kerb face), then on: no NaNs and a valid mesh throughout.
  MeshData m = engine::MakeRibbon({{0, 0, 0}, {0, 1, 10}, {0, 2, 10}, {0, 2, 20}});
  ASSERT_EQ(m.Validate(), "");
  for (const auto& p : m.positions) EXPECT_FALSE(std::isnan(p.x + p.y + p.z));
  for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1, 1e-5f);
  // The ramp's normal leans back against the climb.
  EXPECT_LT(m.normals[0].z, -0.05f);
  EXPECT_GT(m.normals[0].y, 0.9f);
}

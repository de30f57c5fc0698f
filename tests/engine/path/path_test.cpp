#include "engine/core/log.h"
#include "engine/path/path.h"
#include "engine/path/path_component.h"
#include "engine/path/path_follower.h"
#include "engine/scene/engine_components.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

std::vector<glm::vec3> Circle(int n, float radius) {
  std::vector<glm::vec3> pts;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    pts.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
  }
  return pts;
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(PathTest, StraightPathsHaveTheirLengthAndEvenPointsAtDistance) {
  // Unevenly spaced points on a line: a curve through them must stay on the line and the table
  // must make distance even, whatever the knot spacing.
  std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, 10}};
  for (PathKind kind : {PathKind::Polyline, PathKind::CatmullRom}) {
    SCOPED_TRACE(kind == PathKind::Polyline ? "polyline" : "catmull-rom");
    Path p(line, kind);
    EXPECT_NEAR(p.Length(), 10.0f, 1e-3f);
    for (float d : {0.0f, 0.5f, 2.5f, 6.0f, 9.9f, 10.0f}) ExpectNear(p.PointAtDistance(d), {0, 0, d}, 2e-3f);
    ExpectNear(p.TangentAtDistance(4), {0, 0, 1}, 1e-4f);
    // Open paths clamp.
    ExpectNear(p.PointAtDistance(-3), {0, 0, 0}, 1e-5f);
    ExpectNear(p.PointAtDistance(25), {0, 0, 10}, 1e-5f);
  }
}

TEST(PathTest, ClosedCircleLengthPointsAndWrapping) {
  const float r = 10;
  Path poly(Circle(16, r), PathKind::Polyline, true);
  EXPECT_NEAR(poly.Length(), 16 * 2 * r * std::sin(kPi / 16), 1e-3f);

  Path curve(Circle(16, r), PathKind::CatmullRom, true);
  // The smooth curve is far closer to the true circle than the polygon through the same points.
  EXPECT_NEAR(curve.Length(), 2 * kPi * r, 0.002f * 2 * kPi * r);
  for (float d = 0; d < curve.Length(); d += 3.7f) EXPECT_NEAR(glm::length(curve.PointAtDistance(d)), r, 0.01f * r);
  // A quarter of the way round is a quarter turn from the start.
  ExpectNear(curve.PointAtFraction(0.25f), {0, 0, r}, 0.05f);
  // Closed paths wrap both ways.
  ExpectNear(curve.PointAtDistance(curve.Length() + 3), curve.PointAtDistance(3), 1e-3f);
  ExpectNear(curve.PointAtDistance(-3), curve.PointAtDistance(curve.Length() - 3), 1e-3f);
  // A repeated closing point adds nothing.
  auto pts = Circle(16, r);
  pts.push_back(pts.front());
  EXPECT_NEAR(Path(pts, PathKind::CatmullRom, true).Length(), curve.Length(), 1e-4f);
}

TEST(PathTest, OrientationFacesTheTangentWithYUp) {
  // Along +X: forward (+Z) turns onto +X, which is a yaw of 90 degrees to the right.
  Path east({{0, 0, 0}, {10, 0, 0}}, PathKind::Polyline);
  glm::quat q = east.RotationAtDistance(5);
  ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);
  ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f);
  EXPECT_NEAR(QuatToEuler(q).y, 90, 1e-3f);

  // On a circle the forward axis follows the direction of travel everywhere.
  Path curve(Circle(12, 5), PathKind::CatmullRom, true);
  for (float d = 0.3f; d < curve.Length(); d += 2.9f) {
    glm::vec3 ahead = curve.PointAtDistance(d + 0.01f) - curve.PointAtDistance(d - 0.01f);
    ExpectNear(curve.RotationAtDistance(d) * glm::vec3(0, 0, 1), glm::normalize(ahead), 2e-3f);
  }
  // A vertical stretch still gets a rotation that faces up it.
  Path up({{0, 0, 0}, {0, 5, 0}}, PathKind::Polyline);
  ExpectNear(up.RotationAtDistance(1) * glm::vec3(0, 0, 1), {0, 1, 0}, 1e-5f);
}

TEST(PathTest, DegenerateInputGivesAnEmptyPathNotAFault) {
  Path none;
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Length(), 0);
  ExpectNear(none.PointAtDistance(3), {0, 0, 0}, 0);
  Path one({{1, 2, 3}, {1, 2, 3}});
  EXPECT_TRUE(one.Empty());
  ExpectNear(one.PointAtDistance(1), {1, 2, 3}, 0);
  EXPECT_EQ(one.RotationAtDistance(1), glm::quat(1, 0, 0, 0));
  // Duplicates in the middle are dropped, not turned into zero-length knots (NaN).
  Path dup({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}});
  EXPECT_EQ(dup.Points().size(), 3u);
  EXPECT_NEAR(dup.Length(), 10, 1e-3f);
  EXPECT_FALSE(std::isnan(dup.PointAtDistance(5).z));
}

TEST(PathTest, AdvanceMovesBySpeedTimesFrameTimeAndStopsAtTheEnd) {
  World w;
  auto& car = w.GetScene().CreateObject("car");
  // A climbing turn: the path's rotation has pitch, and the mover keeps it with roll zero.
  Path path({{0, 0, 0}, {0, 2, 10}, {10, 4, 20}}, PathKind::CatmullRom);
  float travelled = 0;
  EXPECT_EQ(AdvanceAlongPath(path, travelled, 15, 0.5f, car.transform()), FollowStep::Moved);
  EXPECT_FLOAT_EQ(travelled, 7.5f);
  ExpectNear(car.transform().Position(), path.PointAtDistance(7.5f), 1e-5f);
  glm::vec3 e = car.transform().EulerAngles();
  glm::vec3 want = QuatToEuler(path.RotationAtDistance(7.5f));
  EXPECT_NEAR(e.y, want.y, 1e-2f);
  EXPECT_NEAR(e.x, want.x, 1e-2f);
  EXPECT_TRUE(e.z < 1e-2f || e.z > 360 - 1e-2f);

  glm::vec3 before = car.transform().Position();
  travelled = path.Length() - 0.1f;
  EXPECT_EQ(AdvanceAlongPath(path, travelled, 15, 0.5f, car.transform()), FollowStep::ReachedEnd);
  EXPECT_EQ(car.transform().Position(), before);

  float d = 0;
  EXPECT_EQ(AdvanceAlongPath(Path(), d, 3, 0.1f, car.transform()), FollowStep::ReachedEnd);
}

TEST(PathTest, ComponentPathIsInWorldSpaceAndFollowsItsObject) {
  World w;
  auto* seg = w.GetTemplates().Instantiate(w.GetScene(), nlohmann::json::parse(R"({
    "name": "Crossing", "position": [100, 0, 0], "rotation": [0, 90, 0],
    "children": [ { "name": "Path", "components": [
      { "type": "Path", "kind": "polyline", "points": [[0, 0, 0], [0, 0, 20]] } ] } ] })"),
                                     "crossing");
  ASSERT_NE(seg, nullptr);
  auto* path = seg->GetComponentInChildren<PathComponent>();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->kind, PathKind::Polyline);
  EXPECT_NEAR(path->Length(), 20, 1e-4f);
  // Local +Z of an object turned 90 degrees right runs along world +X.
  ExpectNear(path->PointAtDistance(5), {105, 0, 0}, 1e-4f);
  seg->transform().SetPosition({0, 0, 50});
  ExpectNear(path->PointAtDistance(5), {5, 0, 50}, 1e-4f);
  path->points.push_back({0, 0, 30});
  path->Changed();
  EXPECT_NEAR(path->Length(), 30, 1e-4f);

  LogCapture log;
  w.GetTemplates().Instantiate(w.GetScene(), nlohmann::json::parse(R"({ "name": "Bad",
    "components": [ { "type": "Path", "kind": "zigzag", "points": [[0,0,0]] } ] })"),
                         "bad");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown path kind \"zigzag\""));
}

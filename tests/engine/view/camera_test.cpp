#include "engine/view/camera.h"

#include <gtest/gtest.h>

using engine::Camera;
using engine::PixelRect;

namespace {
const PixelRect kPortrait{0, 0, 720, 1280};
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
}  // namespace

TEST(Camera, GameAxesShowUpRightAndForward) {
  Camera cam;
  glm::vec3 ahead = engine::WorldToScreenPoint(cam, {0, 0, 10}, kPortrait);
  EXPECT_NEAR(ahead.x, 360, 1e-3f);
  EXPECT_NEAR(ahead.y, 640, 1e-3f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  EXPECT_GT(engine::WorldToScreenPoint(cam, {1, 0, 10}, kPortrait).x, 360);   // +X is right
  EXPECT_LT(engine::WorldToScreenPoint(cam, {0, 1, 10}, kPortrait).y, 640);   // +Y is up
  EXPECT_LT(engine::WorldToScreenPoint(cam, {0, 0, -5}, kPortrait).z, 0);     // behind

  // Turning right (positive yaw) moves what was straight ahead to the left of the picture.
  cam.rotation = Yaw(30);
  EXPECT_LT(engine::WorldToScreenPoint(cam, {0, 0, 10}, kPortrait).x, 360);
  EXPECT_NEAR(glm::distance(cam.Forward(), glm::vec3(0.5f, 0, 0.8660254f)), 0, 1e-5f);

  // The vertical field of view spans the picture's height.
  cam.rotation = Yaw(0);
  cam.fieldOfView = 90;
  EXPECT_NEAR(engine::WorldToScreenPoint(cam, {0, 10, 10}, kPortrait).y, 0, 1e-2f);
}

TEST(Camera, TopDownMapHasForwardUpAndRightRight) {
  Camera map;
  map.projection = engine::Projection::Orthographic;
  map.orthographicSize = 20;
  map.position = {100, 80, 50};
  map.rotation = engine::LookRotation({0, -1, 0}, {0, 0, 1});
  const PixelRect corner{500, 40, 200, 200};
  glm::vec3 centre = engine::WorldToScreenPoint(map, {100, 0, 50}, corner);
  EXPECT_NEAR(centre.x, 600, 1e-3f);
  EXPECT_NEAR(centre.y, 140, 1e-3f);
  EXPECT_NEAR(centre.z, 80, 1e-3f);
  // 20 m ahead is the top edge; 10 m right is a quarter of the width right of centre.
  EXPECT_NEAR(engine::WorldToScreenPoint(map, {100, 0, 70}, corner).y, 40, 1e-3f);
  EXPECT_NEAR(engine::WorldToScreenPoint(map, {110, 0, 50}, corner).x, 650, 1e-3f);
}

TEST(Camera, LookRotationMatchesForwardAndKeepsUp) {
  struct Case {
    glm::vec3 forward, up;
  };
  const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}}, {{-3, 2, 0.5f}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 1, 0}}, {{0, -5, 0}, {0, 1, 0}}};
  for (const auto& c : cases) {
    glm::quat q = engine::LookRotation(c.forward, c.up);
    Camera cam;
    cam.rotation = q;
    EXPECT_NEAR(glm::distance(cam.Forward(), glm::normalize(c.forward)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(q), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(cam.Right(), cam.Forward()), 0, 1e-5f);
    if (std::abs(glm::normalize(c.forward).y) < 0.99f) {
      EXPECT_GT(cam.Up().y, 0);
    }
  }
  EXPECT_EQ(engine::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
  // Looking along +Z with +Y up is no rotation, and its right is +X.
  EXPECT_NEAR(glm::distance(engine::LookRotation({0, 0, 1}) * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)),
              0, 1e-6f);
}

TEST(Camera, DegenerateSettingsStillGiveFiniteMatrices) {
  Camera cam;
  cam.nearClip = 0;
  cam.farClip = -1;
  glm::mat4 m = cam.ProjectionMatrix(0);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r])) << c << "," << r;
  }
}

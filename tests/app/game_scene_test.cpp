#include "app/lib/game_scene.h"
#include "game/ui/ui_manager.h"
#include "engine/physics/physics_scene.h"
#include "engine/core/log.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/templates.h"
#include "game/core/game_manager.h"
#include "game/level/level_controller.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"

#include <algorithm>

using namespace curbside;

namespace {
struct GameSceneTest : GameFixture {
  GameSceneObjects objects;
  void Build(int level, bool autoplay) {
    world->GetInput() = engine::Input();
    world->EnablePhysics();
    objects = BuildGameScene(scene(), {autoplay, level});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->GetInput().BeginFrame();
      world->Step(1.0 / 60.0);
    }
  }
};
}  // namespace

// Until guests and parcels board, a normal level's car halts at its first pick-up and waits there;
// a bonus level has no pick-ups and runs to its end.
TEST_F(GameSceneTest, AutoplayDrivesEveryShippedLevelToItsFirstHalt) {
  Build(1, true);
  int levels = static_cast<int>(objects.level->levelDatas.levelInfos.size());
  ASSERT_GE(levels, 40);
  for (int n = 1; n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    objects.gameManager->GetPlayerData().currentLevel = n;
    objects.gameManager->ChangeStateStart();
    ASSERT_TRUE(objects.level->GenerateSegment(n - 1)) << objects.level->LastError();
    if (objects.hud) objects.hud->Init();  // the start screen, as the win screen's next button shows it
    Frames(10);  // the route arrives 0.1 s after the build
    auto* car = objects.car;
    ASSERT_GE(car->lineRenderer.size(), 2u);
    bool bonus = n % 10 == 0;
    float startZ = car->transform().Position().z;
    (void)startZ;
    int frames = 0;
    for (; frames < 60 * 60; ++frames) {
      Frames(1);
      if (bonus ? objects.gameManager->GetCurrentGameState() == GameStates::End
                : (car->GetIsPause() && car->GetSpeed() == 0 && car->GetIsStart()))
        break;
    }
    ASSERT_LT(frames, 60 * 60) << "the car never halted; at point " << car->CurrentPointIndex() << " of "
                               << car->lineRenderer.size();
    EXPECT_TRUE(car->rb->isKinematic);
    if (!bonus) {
      EXPECT_LT(car->CurrentPointIndex(), static_cast<int>(car->lineRenderer.size()) - 1);
    }
    objects.level->ResetMap();
    Frames(1);
  }
}

// The driver's view comes back after each won level with the body shrunk for it, so the eye is
// in the cabin again (the next level is built while the car, and its body, hear nothing).
TEST_F(GameSceneTest, TheNextLevelReturnsToTheDriversViewWithTheBodyShrunk) {
  Build(1, true);
  auto* car = objects.car;
  auto* body = car->gameObject().GetComponentInChildren<BodyCar>(true);
  ASSERT_NE(body, nullptr);
  auto levelNow = [&] { return objects.gameManager->GetPlayerData().currentLevel; };
  for (int i = 0; i < 60 * 60 && levelNow() == 1; ++i) Frames(1);
  ASSERT_EQ(levelNow(), 2) << "level 1 was never won";
  Frames(30);
  ASSERT_TRUE(car->FpsCameraEnabled());
  ASSERT_NE(car->tranBrakeCar, nullptr);
  float driversView = car->tranBrakeCar->LocalScale().x;
  body->AutoUpdateScale(false);  // the chase view's scale, to compare with
  EXPECT_FLOAT_EQ(driversView, car->tranBrakeCar->LocalScale().x * 0.8f);
}

// The scene is data: its tuning (the car's mass, the chase camera's lens) comes from the
// template, and a template that lacks the car is reported rather than played with half a scene.
TEST_F(GameSceneTest, TheSceneIsBuiltFromItsTemplateAndABrokenOneIsReported) {
  auto& templates = world->GetTemplates();
  const nlohmann::json* found = templates.Find(std::string(kGameSceneTemplate));
  ASSERT_NE(found, nullptr);
  const nlohmann::json shipped = *found;
  nlohmann::json tuned = shipped;
  for (auto& child : tuned["children"])
    if (child["name"] == "Car")
      for (auto& c : child["components"])
        if (c["type"] == "Rigidbody") c["mass"] = 900;
  templates.Define(std::string(kGameSceneTemplate), tuned);
  Build(1, false);
  ASSERT_NE(objects.car, nullptr);
  EXPECT_FLOAT_EQ(objects.car->rb->mass, 900);
  auto* chase = objects.mainCamera->GetComponent<engine::CameraView>();
  ASSERT_NE(chase, nullptr);
  EXPECT_FLOAT_EQ(chase->fieldOfView, 55);
  EXPECT_EQ(chase->cullingMask & (1u << 8), 0u) << "the mini-map layer stays off the main view";
  EXPECT_NE(objects.car->guestController, nullptr);
  EXPECT_NE(objects.car->packageBehindManager, nullptr);

  nlohmann::json broken = shipped;
  auto& children = broken["children"];
  children.erase(std::remove_if(children.begin(), children.end(), [](auto& c) { return c["name"] == "Car"; }),
                 children.end());
  templates.Define(std::string(kGameSceneTemplate), broken);
  engine::LogCapture logged;
  auto half = BuildGameScene(scene(), {false, 1});
  EXPECT_EQ(half.car, nullptr);
  EXPECT_TRUE(logged.Contains(engine::LogLevel::Error, "lacks the game manager, the car"));
}

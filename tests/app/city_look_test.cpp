// How the city and the car look in the shipped game scene, where a look carries a rule: the
// crossing's barrier follows its alert and its train, a gantry between the chase camera and the car
// turns see-through, the chase camera keeps the road ahead in a drift, and the exhaust trail and
// the crash smoke come and go with the crash and the continue.
#include "app/lib/game_scene.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/collider.h"
#include "engine/scene/collision.h"
#include "engine/scene/engine_components.h"
#include "engine/scene/shape.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/obstacle.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"
#include "game/level/city_palette.h"
#include "game/level/level_controller.h"
#include "game/level/main_segment_control.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_smoke.h"
#include "game/vehicle/smooth_camera_follow.h"
#include "test_support/game_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>

using namespace curbside;

namespace {
struct CityLookTest : GameFixture {
  GameSceneObjects objects;

  // The scene playing shipped level `level` with its route handed to the car; the bot drives
  // when `autoplay`.
  void Build(int level, bool autoplay) {
    world->GetRandom().Seed(11);
    world->GetInput() = engine::Input();
    world->EnablePhysics();
    objects = BuildGameScene(scene(), {autoplay, 0});
    world->StepFrames(10);
    objects.level->ResetMap();
    world->StepFrames(1);
    objects.gameManager->GetPlayerData().currentLevel = level;
    ASSERT_TRUE(objects.level->GenerateSegment(level - 1)) << objects.level->LastError();
    world->StepFrames(10);
    ASSERT_GE(objects.car->lineRenderer.size(), 2u);
  }
  void Frame() {
    world->GetInput().BeginFrame();
    world->Step(1.0 / 60.0);
  }
  template <class T>
  T* FirstInLevel() {
    for (auto* m : objects.level->GetMaps())
      if (auto* c = m->gameObject().GetComponentInChildren<T>()) return c;
    return nullptr;
  }
  // The main camera as the renderer sees it.
  engine::Camera ChaseCamera() {
    auto* cam = objects.mainCamera;
    auto* view = cam->GetComponent<engine::CameraView>();
    engine::Camera c;
    c.position = cam->transform().Position();
    c.rotation = cam->transform().Rotation();
    c.fieldOfView = view->fieldOfView;
    c.nearClip = view->nearClip;
    c.farClip = view->farClip;
    return c;
  }
  float RoadInView() {
    auto* car = objects.car;
    return RoadAheadInView(ChaseCamera(), 9.0f / 16.0f, car->lineRenderer,
                           static_cast<size_t>(car->CurrentPointIndex() + 1), car->transform().Position());
  }
};

engine::GameObject* FindNamed(engine::Transform& t, const std::string& name) {
  if (t.gameObject().Name() == name) return &t.gameObject();
  for (auto* c : t.Children())
    if (auto* f = FindNamed(*c, name)) return f;
  return nullptr;
}

// Where an arm's own X axis points: level when down, steep when raised.
float ArmPitchDegrees(engine::GameObject& arm) {
  glm::vec3 x = arm.transform().Rotation() * glm::vec3(1, 0, 0);
  return glm::degrees(std::asin(std::clamp(x.y, -1.0f, 1.0f)));
}
}  // namespace

// Level 3's crossing: the barrier is up until the alert, starts down with it and is down before
// the train leaves; it stays down while the train crosses the road and rises once it has gone by.
TEST_F(CityLookTest, TheCrossingsBarrierLowersWithTheAlertAndRisesAfterTheTrain) {
  Build(3, false);
  auto* spawner = FirstInLevel<TrainSpawner>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(spawner->barriers.size(), 2u);
  std::vector<engine::GameObject*> arms;
  for (auto& b : spawner->barriers) arms.push_back(b.Get());
  for (auto* a : arms) EXPECT_GT(std::abs(ArmPitchDegrees(*a)), 75) << a->Name() << " starts raised";
  auto* left = spawner->TrainSignalLightLeft.Get();
  double alertAt = -1, downAt = -1, sentAt = -1, risingAt = -1, upAt = -1;
  engine::Handle<TrainControl> train;
  const float middle = spawner->path->Length() * 0.5f;
  for (int frame = 0; frame < 60 * 30 && upAt < 0; ++frame) {
    Frame();
    const double now = world->GetClock().Time();
    if (alertAt < 0 && left->ActiveSelf()) alertAt = now;
    if (alertAt < 0) {
      ASSERT_EQ(spawner->BarrierDown(), 0) << "down before any alert";
      continue;
    }
    if (downAt < 0 && spawner->BarrierDown() == 1) downAt = now;
    if (sentAt < 0 && !spawner->SpawnedTrains.empty()) {
      sentAt = now;
      train = spawner->SpawnedTrains.front();
    }
    if (auto* t = train.Get()) {
      // Any part of the train over the road (6 m each side of the crossing's middle).
      const float length = t->gameObject().GetComponent<engine::Collider>()->size.z;
      if (t->distanceTravelled > middle - 6 && t->distanceTravelled - length < middle + 6) {
        ASSERT_EQ(spawner->BarrierDown(), 1) << "the train is on the road at " << now - alertAt << " s";
        for (auto* a : arms) ASSERT_NEAR(ArmPitchDegrees(*a), 0, 0.5) << a->Name() << " lies across the road";
      }
    }
    if (sentAt > 0 && risingAt < 0 && spawner->BarrierDown() < 1) risingAt = now;
    if (risingAt > 0 && spawner->BarrierDown() == 0) upAt = now;
  }
  ASSERT_GT(alertAt, 0) << "no alert";
  ASSERT_GT(sentAt, 0) << "no train";
  ASSERT_GT(upAt, 0) << "the barrier never rose";
  EXPECT_LE(downAt, sentAt) << "down before the train leaves";
  EXPECT_NEAR(downAt - alertAt, TrainSpawner::kBarrierLowerSeconds, 2.0 / 60);
  EXPECT_NEAR(upAt - risingAt, TrainSpawner::kBarrierRaiseSeconds, 2.0 / 60);
  for (auto* a : arms) EXPECT_GT(std::abs(ArmPitchDegrees(*a)), 75) << a->Name() << " raised again";
  // The lamps keep their blink: hidden once the alert is over.
  EXPECT_FALSE(left->ActiveSelf());
  EXPECT_FALSE(spawner->TrainSignalLightRight->ActiveSelf());
}

// The checkpoint gantry's banner and posts each fade while they stand between the chase camera and
// the car, and get their colour back when the camera has passed.
TEST_F(CityLookTest, AGantryBetweenTheChaseCameraAndTheCarTurnsSeeThrough) {
  Build(1, false);
  engine::GameObject* gantry = nullptr;
  for (auto* m : objects.level->GetMaps())
    if (!gantry) gantry = FindNamed(m->transform(), "Checkpoint");
  ASSERT_NE(gantry, nullptr);
  auto* fade = objects.mainCamera->GetComponent<CameraTransparency>();
  auto* follow = objects.mainCamera->GetComponent<SmoothCameraFollow>();
  ASSERT_TRUE(fade && follow);
  const glm::vec3 offset = follow->Offset();
  const glm::vec3 base = gantry->transform().Position();
  struct Case {
    const char* part;
    float height;  // of the part's middle
    float x;       // across the road
  };
  for (const Case& c : {Case{"Banner", 5.4f, 0.0f}, Case{"PostLeft", 2.6f, -4.6f}, Case{"PostRight", 2.6f, 4.6f}}) {
    SCOPED_TRACE(c.part);
    engine::GameObject* part = FindNamed(gantry->transform(), c.part);
    ASSERT_NE(part, nullptr);
    auto* look = part->GetComponent<engine::MeshShape>();
    // The car where the line from the camera to it passes through the part's middle.
    const float along = -offset.z * (c.height / offset.y);
    const glm::vec3 at = base + glm::vec3(c.x, 0, along);
    objects.car->transform().SetPosition(at);
    objects.mainCamera->transform().SetPosition(at + offset);
    world->StepFrames(3);
    EXPECT_LE(look->color.a, fade->transparentAlpha) << "between the camera and the car";
    objects.car->transform().SetPosition(at + glm::vec3(0, 0, 40));
    objects.mainCamera->transform().SetPosition(at + glm::vec3(0, 0, 40) + offset);
    world->StepFrames(3);
    EXPECT_EQ(look->color.a, 1.0f) << "the camera has passed it";
  }
}

// The measure: the share of the next 20 m of route inside the chase camera's picture. On the
// level's first straight it is the normal share; through every drift of a seeded run of the first
// levels it may fall below 90% of that for a few frames at most. The same run with the camera's
// road keeping turned off loses the road for longer, so the measure sees the fault it guards.
TEST_F(CityLookTest, TheChaseCameraNeverLosesTheRoadAheadForMoreThanAFewFramesInADrift) {
  struct Run {
    float normal = -1;
    int driftFrames = 0;
    int longestLoss = 0;
  };
  auto run = [&](int level, bool keepRoad) {
    Run r;
    Relaunch();
    Build(level, true);
    auto* follow = objects.mainCamera->GetComponent<SmoothCameraFollow>();
    if (!keepRoad) {
      follow->aheadShare = 0;
      follow->maxPullBack = 0;
      follow->maxLateralLag = 1e9f;
    }
    auto* car = objects.car;
    int loss = 0;
    for (int frame = 0; frame < 60 * 40 && objects.gameManager->GetCurrentGameState() != GameStates::End; ++frame) {
      Frame();
      const float yaw = glm::degrees(glm::angle(car->tranCar->LocalRotation()));
      const float share = RoadInView();
      if (r.normal < 0 && car->GetSpeed() > car->maxSpeed * 0.5f && yaw < 0.1f) r.normal = share;
      const bool drifting = std::abs(yaw) > 2 && std::abs(yaw) < 358 && car->GetSpeed() > 1;
      if (!drifting || r.normal < 0) {
        loss = 0;
        continue;
      }
      ++r.driftFrames;
      loss = share < r.normal * 0.9f ? loss + 1 : 0;
      r.longestLoss = std::max(r.longestLoss, loss);
    }
    return r;
  };
  int drifts = 0, unkeptLoss = 0;
  for (int level : {2, 4, 6}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Run kept = run(level, true);
    Run unkept = run(level, false);
    ASSERT_GT(kept.normal, 0.9f) << "the straight shows its road";
    EXPECT_LE(kept.longestLoss, 5) << "frames without the road ahead in a drift";
    drifts += kept.driftFrames;
    unkeptLoss = std::max(unkeptLoss, unkept.longestLoss);
  }
  EXPECT_GT(drifts, 60) << "the run drifted";
  EXPECT_GT(unkeptLoss, 5) << "the measure tells a camera that loses the road";
}

// The exhaust trail puffs behind the driving car, is hidden by a crash (when the crash smoke
// shows and billows) and shown again, starting over, by the continue.
TEST_F(CityLookTest, TheTrailHidesAtACrashAndShowsAtTheContinueWhileTheSmokeBillowsAndFades) {
  Build(1, false);
  auto* car = objects.car;
  ASSERT_NE(car->smokeTrailRight, nullptr);
  auto* trail = car->smokeTrailRight->GetComponent<ExhaustTrail>();
  ASSERT_NE(trail, nullptr);
  world->GetInput().PressAt({360, 900});
  world->StepSeconds(1.0);
  ASSERT_TRUE(car->smokeTrailRight->ActiveInHierarchy());
  EXPECT_GT(trail->LivePuffs(), 3);
  // The trail stays where it was made: its oldest puffs are behind the moving car.
  float farthest = 0;
  for (auto* s : car->smokeTrailRight->GetComponents<engine::MeshShape>())
    if (s->Enabled()) farthest = std::max(farthest, -s->offset.z);
  EXPECT_GT(farthest, 3.0f);

  auto* enemy = engine::InstancePool::Find(*world, kCarEnemyPoolName)
                    ->Spawn("E_car_05_And", car->transform().Position() + glm::vec3(3, 0, 0));
  engine::Collision hit;
  hit.other = car->gameObject().GetHandle();
  hit.contacts.push_back({car->transform().Position() + glm::vec3(0.9f, 0.1f, 0), glm::vec3(0, 0, 1), -0.01f});
  for (auto& comp : enemy->Components()) comp->OnCollisionEnter(hit);
  EXPECT_FALSE(car->smokeTrailRight->ActiveInHierarchy()) << "hidden by the crash";
  ASSERT_TRUE(car->smokeParti && car->smokeParti->ActiveInHierarchy());
  auto* smoke = car->smokeParti->GetComponent<SmokeBillow>();
  ASSERT_NE(smoke, nullptr);
  auto puffs = car->smokeParti->GetComponents<engine::MeshShape>();
  ASSERT_FALSE(puffs.empty());
  auto look = [&] {
    std::vector<glm::vec4> v;
    float thickest = 0;
    for (auto* s : puffs) {
      v.push_back({s->offset, s->color.a});
      thickest = std::max(thickest, s->color.a);
    }
    return std::make_pair(v, thickest);
  };
  world->StepSeconds(0.5);
  auto [early, earlyMax] = look();
  world->StepSeconds(0.4);
  auto [later, laterMax] = look();
  EXPECT_NE(early, later) << "the cloud rolls";
  world->StepSeconds(0.7);  // the continue offer is up
  ASSERT_EQ(objects.gameManager->GetCurrentGameState(), GameStates::Revive);
  world->StepSeconds(6.0);
  auto [thin, thinMax] = look();
  EXPECT_LT(thinMax, std::max(earlyMax, laterMax) * 0.5f) << "the smoke thins out";
  EXPECT_NEAR(smoke->Thickness(), smoke->lingering, 1e-4);

  world->GetInput().Release();
  objects.level->ContinuesGame();
  objects.gameManager->ChangeState(GameStates::Run);
  EXPECT_TRUE(car->smokeTrailRight->ActiveInHierarchy()) << "shown by the continue";
  EXPECT_FALSE(car->smokeParti->ActiveInHierarchy());
  EXPECT_EQ(trail->LivePuffs(), 0) << "starting over, with nothing from before the crash";
  world->StepSeconds(0.3);
  EXPECT_GT(trail->LivePuffs(), 0);
}

// Each city repaints a segment's buildings from its own palette: walls, piers and bands alike, the
// glass and the roof edge untouched.
TEST_F(CityLookTest, ACitysPaletteRepaintsTheWallsOfEveryBuilding) {
  Build(1, false);
  auto* map = objects.level->GetMaps().front();
  CityPalette* shown = nullptr;
  for (auto* p : map->gameObject().GetComponentsInChildren<CityPalette>()) shown = p;
  ASSERT_NE(shown, nullptr) << "the level shows a city's set";
  ASSERT_FALSE(shown->walls.empty());
  auto* group = shown->buildings.Get();
  ASSERT_NE(group, nullptr);
  int buildings = 0;
  for (auto* b : group->transform().Children()) {
    auto shapes = b->gameObject().GetComponents<engine::MeshShape>();
    ASSERT_GE(shapes.size(), 6u) << "a facade of bands, piers and glass";
    glm::vec4 wall = shapes.front()->color;
    EXPECT_TRUE(std::find(shown->walls.begin(), shown->walls.end(), wall) != shown->walls.end());
    int walls = 0;
    for (auto* s : shapes) walls += s->color == wall;
    EXPECT_GE(walls, 4) << "bands and piers share the wall's colour";
    EXPECT_LT(walls, static_cast<int>(shapes.size()) - 1) << "the glass and roof edge keep theirs";
    ++buildings;
  }
  EXPECT_GT(buildings, 0);
}

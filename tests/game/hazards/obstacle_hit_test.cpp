// A hazard knows the player's car by its tag and reports a hit on the bus; the car crashes on
// that report, without the hazards knowing the car's classes.
#include "engine/core/log.h"
#include "engine/scene/collision.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/player_car.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/obstacle.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"

#include <algorithm>

using namespace curbside;

namespace {
// Gives each test a world with a GameManager and one player car on a straight road, and listens on
// the bus for both halves of a crash. `hits` collects what hazards report and `crashes` counts
// what is raised in reply, so a test can tell a report that was ignored from one never made.
struct ObstacleHitTest : GameFixture {
  CarController* car = nullptr;
  std::vector<OnObstacleHit> hits;
  int crashes = 0;
  engine::Subscription hitSub, crashSub;

  void SetUp() override {
    GameFixture::SetUp();
    // Cleared here because the first test calls SetUp again in mid-run, on the same fixture
    // object.
    hits.clear();
    crashes = 0;
    scene().CreateObject("GameManager").AddComponent<GameManager>();
    auto& obj = scene().CreateObject("PlayerCar");
    auto& rb = obj.AddComponent<engine::Rigidbody>();
    rb.mass = 1200;
    car = &obj.AddComponent<CarController>();
    car->rb = &rb;
    std::vector<glm::vec3> road;
    // Both ends are included, so the road is 101 points, one unit apart along +z.
    for (int z = 0; z <= 100; ++z) road.push_back({0, 0, static_cast<float>(z)});
    car->SetLineMove(road, {}, 0, false, false, 0);
    world->StepFrames(1);
    // Subscribed after the first frame, so nothing raised during the setup is recorded.
    hitSub = world->Bus().Subscribe<OnObstacleHit>([this](const OnObstacleHit& e) { hits.push_back(e); });
    crashSub = world->Bus().Subscribe<OnCollisionWithObstacle>([this](const OnCollisionWithObstacle&) { ++crashes; });
  }
  void TearDown() override {
    // Both callbacks capture this fixture and hang on the world's bus, so they are dropped before
    // the base fixture tears down.
    hitSub.Reset();
    crashSub.Reset();
    GameFixture::TearDown();
  }
  // A solid hit by `by`, as the physics step reports it to the hazard.
  static engine::Collision HitBy(engine::GameObject& by, glm::vec3 point) {
    engine::Collision c;
    c.other = by.GetHandle();
    c.contacts.push_back({point, glm::vec3(0, 0, 1), -0.01f});
    c.relativeVelocity = glm::vec3(0, 0, 20);
    return c;
  }
  static void Deliver(engine::GameObject& hazard, const engine::Collision& c) {
    // Calls the handlers directly, without a physics step. Every component on the hazard gets the
    // same collision, so an Obstacle and a movement control on one object both react.
    for (auto& comp : hazard.Components()) comp->OnCollisionEnter(c);
  }
};
}  // namespace

TEST_F(ObstacleHitTest, AHitIsReportedOnTheBusAndTheCarCrashesOnTheReport) {
  for (bool human : {false, true}) {
    SCOPED_TRACE(human ? "a pedestrian" : "an enemy car");
    auto& hazard = scene().CreateObject(human ? "Walker" : "EnemyCar");
    hazard.transform().SetPosition({2, 0, 1});
    auto& obstacle = hazard.AddComponent<Obstacle>();
    obstacle.isHuman = human;
    RoadCrossManControl* walker = human ? &hazard.AddComponent<RoadCrossManControl>() : nullptr;
    // Set by hand so that finding it false after the hit proves the hit stopped the walker.
    if (walker) walker->Running = true;

    // A report for some other object crashes nobody.
    auto& stranger = scene().CreateObject("Stranger");
    world->Bus().Raise(OnObstacleHit{human, HitBy(stranger, {1, 0.2f, 1}), hazard.GetHandle()});
    EXPECT_FALSE(car->IsCrashed());
    EXPECT_EQ(crashes, 0);
    // The fixture recorded the stranger's report too; dropping it lets the size check below count
    // just the delivered hit.
    hits.clear();

    // No frame is stepped before the checks that follow, so report, crash and reply must all
    // complete inside this call.
    Deliver(hazard, HitBy(car->gameObject(), {1, 0.2f, 1}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].isHuman, human);
    EXPECT_EQ(hits[0].obstacle, hazard.GetHandle());
    EXPECT_EQ(hits[0].collision.other, car->gameObject().GetHandle());
    // The car's reply: stopped, the hazard listed for the continue, the crash thrown once, the
    // continue offer due.
    EXPECT_TRUE(car->IsCrashed());
    EXPECT_TRUE(car->HasPendingFail());
    EXPECT_TRUE(car->GetIsPause());
    EXPECT_EQ(car->GetSpeed(), 0);
    EXPECT_EQ(crashes, 1);
    const auto& listed = car->EnemiesHit();
    EXPECT_NE(std::find(listed.begin(), listed.end(), hazard.GetHandle()), listed.end());
    if (human) {
      EXPECT_FALSE(walker->Running);
      EXPECT_EQ(car->rb->mass, 1200) << "a pedestrian does not knock the car";
    } else {
      EXPECT_EQ(car->rb->mass, 7.5f) << "the car is knocked away";
      // The test gave the hazard no Rigidbody, so one found here was added by the game code.
      auto* pushed = hazard.GetComponent<engine::Rigidbody>();
      ASSERT_NE(pushed, nullptr) << "the obstacle was pushed";
      EXPECT_EQ(pushed->mass, 7.5f);
    }
    world->StepSeconds(1.6);
    EXPECT_FALSE(car->HasPendingFail()) << "the fail ran";
    // Run by hand after both passes; the second SetUp also leaves a live world for the framework's
    // own TearDown. References such as `hazard` must not be used past this point, and `car` is
    // replaced.
    TearDown();
    SetUp();  // a fresh world and car for the next kind
  }
}

TEST_F(ObstacleHitTest, OnlyTheObjectTaggedCarIsThePlayersCar) {
  EXPECT_EQ(car->gameObject().Tag(), kPlayerCarTag) << "an untagged car takes the tag when it wakes";
  {
    engine::LogCapture log;
    auto& mistagged = scene().CreateObject("OtherCar");
    // The wrong tag goes on before the controller, since adding the controller is what corrects
    // it.
    mistagged.SetTag("Player");
    mistagged.AddComponent<CarController>();
    EXPECT_EQ(mistagged.Tag(), kPlayerCarTag);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OtherCar"));
    // Removed, with a frame to finish, so that this second tagged car cannot affect the lookup at
    // the end.
    mistagged.GetScene().Destroy(mistagged);
    world->StepFrames(1);
  }

  auto& walkerObject = scene().CreateObject("Walker");
  auto& walker = walkerObject.AddComponent<RoadCrossManControl>();
  walkerObject.AddComponent<Obstacle>().isHuman = true;
  auto& enemyObject = scene().CreateObject("EnemyCar");
  auto& enemy = enemyObject.AddComponent<EnemyCarControl>();
  auto& trainObject = scene().CreateObject("Train");
  auto& train = trainObject.AddComponent<TrainControl>();

  // Anything else that runs into a hazard, a car of the same make included, is ignored.
  auto& lookalike = scene().CreateObject("Lookalike");
  lookalike.AddComponent<engine::Rigidbody>();
  walker.Running = enemy.Running = true;
  for (auto* hazard : {&walkerObject, &enemyObject, &trainObject}) Deliver(*hazard, HitBy(lookalike, {0, 0, 0}));
  EXPECT_TRUE(walker.Running);
  EXPECT_TRUE(enemy.Running);
  EXPECT_TRUE(train.IsRunning());
  EXPECT_TRUE(hits.empty());
  EXPECT_FALSE(car->IsCrashed());

  // Tagged "Car", the same object is the player's car to every hazard.
  lookalike.SetTag(kPlayerCarTag);
  EXPECT_TRUE(IsPlayerCar(&lookalike));
  for (auto* hazard : {&walkerObject, &enemyObject, &trainObject}) Deliver(*hazard, HitBy(lookalike, {0, 0, 0}));
  EXPECT_FALSE(walker.Running);
  EXPECT_FALSE(enemy.Running);
  EXPECT_FALSE(train.IsRunning());
  ASSERT_EQ(hits.size(), 1u) << "only the walker carries an obstacle here";
  EXPECT_TRUE(hits[0].isHuman);
  EXPECT_FALSE(car->IsCrashed()) << "the report names the lookalike, not this car";
  // Two objects now carry the tag; the fixture's car was created before the lookalike, so it is
  // the one found.
  EXPECT_EQ(FindPlayerCar(scene()), &car->gameObject()) << "the first car tagged, top-level objects first";
}

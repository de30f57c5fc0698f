// The hazards in the shipped game scene: the level crossing's clock and lamps, hazards on their
// paths, the enemy-car pool, the crash by hazard kind and car state, the continue, and a reckless
// bot's whole run.
#include "app/lib/game_scene.h"
#include "engine/path/path_component.h"
#include "engine/physics/physics_scene.h"
#include "engine/pool/instance_pool.h"
#include "engine/pool/pool_member.h"
#include "engine/scene/collision.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/templates.h"
#include "game/data/game_user_data.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/delivery/person_animator.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/man_spawner.h"
#include "game/hazards/obstacle.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"
#include "game/level/level_controller.h"
#include "game/level/main_segment_control.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/driver_controller.h"
#include "test_support/game_fixture.h"
#include "test_support/run_game.h"

#include <glm/gtx/norm.hpp>

#include <set>

using namespace curbside;

namespace {
struct Feedback : GameFeedback {
  std::vector<std::pair<std::string, double>> sounds;
  int vibrations = 0;
  engine::World* world = nullptr;
  void PlaySound(std::string_view name) override { sounds.push_back({std::string(name), world->GetClock().Time()}); }
  void Vibrate() override { ++vibrations; }
};

struct HazardSceneTest : GameFixture {
  GameSceneObjects objects;
  Feedback feedback;
  std::vector<GameStates> states;
  engine::Subscription stateSub;
  double builtAt = 0;

  void Build(int level) {
    world->GetRandom().Seed(11);
    world->EnablePhysics();
    feedback.world = world.get();
    world->Register<GameFeedback>(&feedback);
    // Many levels start here: the player has answered the rating question before, so it stays away.
    GameUserData(*world).SetShowRateCount(2);
    objects = BuildGameScene(scene(), {false, 0});
    world->StepFrames(10);
    objects.level->ResetMap();
    world->StepFrames(1);
    objects.gameManager->GetPlayerData().currentLevel = level;
    builtAt = world->GetClock().Time();
    ASSERT_TRUE(objects.level->GenerateSegment(level - 1)) << objects.level->LastError();
    world->StepFrames(10);
    stateSub = world->Bus().Subscribe<OnChangeStateGame>([this](const OnChangeStateGame& e) { states.push_back(e.gameState); });
  }
  void TearDown() override {
    stateSub.Reset();
    world.reset();
    GameFixture::TearDown();
  }
  template <class T>
  T* FirstInLevel() {
    for (auto* m : objects.level->GetMaps())
      if (auto* c = m->gameObject().GetComponentInChildren<T>()) return c;
    return nullptr;
  }
  int Revives() const { return static_cast<int>(std::count(states.begin(), states.end(), GameStates::Revive)); }
  // A solid hit by the car, as the physics step reports it to the hazard.
  engine::Collision HitByCar(glm::vec3 point) {
    engine::Collision c;
    c.other = objects.car->gameObject().GetHandle();
    c.contacts.push_back({point, glm::vec3(0, 0, 1), -0.01f});
    c.relativeVelocity = glm::vec3(0, 0, 20);
    return c;
  }
  void Deliver(engine::GameObject& hazard, const engine::Collision& c) {
    for (auto& comp : hazard.Components()) comp->OnCollisionEnter(c);
  }
  // A hazard of the kind near the car: "car", "train" or "walker".
  engine::GameObject* Hazard(const std::string& kind) {
    glm::vec3 at = objects.car->transform().Position() + glm::vec3(3, 0, 0);
    if (kind == "car") return engine::InstancePool::Find(*world, kCarEnemyPoolName)->Spawn("E_car_05_And", at);
    if (kind == "train") {
      auto* t = world->GetTemplates().Instantiate(scene(), "hazards/Train_01");
      t->transform().SetPosition(at);
      return t;
    }
    return objects.level->GetFromPool("ManWalk", at, glm::quat(1, 0, 0, 0));
  }
  void Drive(double seconds) {
    world->GetInput().PressAt({360, 900});
    world->StepSeconds(seconds);
  }
};
}  // namespace

// Level 3 has a level crossing: its first train, its lamps and its horn keep the crossing's clock.
TEST_F(HazardSceneTest, TheCrossingAlertsWithAlternatingLampsAndSendsItsTrainOnTime) {
  Build(3);
  auto* spawner = FirstInLevel<TrainSpawner>();
  ASSERT_NE(spawner, nullptr);
  auto* left = spawner->TrainSignalLightLeft.Get();
  auto* right = spawner->TrainSignalLightRight.Get();
  ASSERT_TRUE(left && right);
  std::vector<double> leftFlips, rightFlips;
  bool l = left->ActiveSelf(), r = right->ActiveSelf();
  double trainAt = -1;
  while (trainAt < 0 && world->GetClock().Time() < builtAt + 20) {
    world->StepFrames(1);
    double now = world->GetClock().Time();
    if (left->ActiveSelf() != l) leftFlips.push_back(now), l = !l;
    if (right->ActiveSelf() != r) rightFlips.push_back(now), r = !r;
    if (spawner->SpawnedTrains.size() > 0) trainAt = now;
  }
  ASSERT_GT(trainAt, 0) << "no train within 20 s";
  EXPECT_GE(trainAt, builtAt + 11.5 - 1e-6);
  EXPECT_LE(trainAt, builtAt + 16.5 + 1.0 / 30);
  const double frame = 1.0 / 60 + 1e-6;
  ASSERT_EQ(leftFlips.size(), 6u) << "shown at 0, 0.4, 0.8; hidden at 0.2, 0.6, 1.0";
  ASSERT_EQ(rightFlips.size(), 6u);
  double alert = leftFlips[0];
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(leftFlips[i] - alert, 0.2 * static_cast<double>(i), 2 * frame) << "left toggle " << i;
    EXPECT_NEAR(rightFlips[i] - alert, 0.2 + 0.2 * static_cast<double>(i), 2 * frame) << "right toggle " << i;
  }
  EXPECT_FALSE(left->ActiveSelf());
  EXPECT_FALSE(right->ActiveSelf());
  EXPECT_NEAR(trainAt - alert, 1.5, 2 * frame);
  world->StepSeconds(0.6);
  auto horn = std::find_if(feedback.sounds.begin(), feedback.sounds.end(), [](auto& s) { return s.first == "trainHorn"; });
  ASSERT_NE(horn, feedback.sounds.end());
  EXPECT_NEAR(horn->second - trainAt, 0.5, 2 * frame);
  auto* train = spawner->SpawnedTrains.front().Get();
  ASSERT_NE(train, nullptr);
  EXPECT_EQ(train->gameObject().Tag(), "EnemyTrain");
  EXPECT_GE(train->gameObject().transform().Children().size(), 1u);
}

TEST_F(HazardSceneTest, AHitDuringAnAlertFreezesTheLampsAndNoTrainFollows) {
  Build(3);
  auto* spawner = FirstInLevel<TrainSpawner>();
  ASSERT_NE(spawner, nullptr);
  // The first train is held on the track, so it is still there when the next alert begins.
  while (spawner->SpawnedTrains.empty()) world->StepFrames(1);
  auto first = spawner->SpawnedTrains.front();
  first->Stop();
  while (!spawner->TrainPending()) world->StepFrames(1);
  world->StepSeconds(0.3);
  bool l = spawner->TrainSignalLightLeft->ActiveSelf(), r = spawner->TrainSignalLightRight->ActiveSelf();
  // The lamps take turns while they blink; both dark would mean no alert ran, and their freeze below
  // would prove nothing (the blinking ends with both dark).
  ASSERT_NE(l, r) << "the lamps were not blinking when the hit came";
  Deliver(first->gameObject(), HitByCar(first->transform().Position()));
  EXPECT_TRUE(spawner->IsStopped());
  world->StepSeconds(20);
  EXPECT_EQ(spawner->TrainSignalLightLeft->ActiveSelf(), l);
  EXPECT_EQ(spawner->TrainSignalLightRight->ActiveSelf(), r);
  ASSERT_EQ(spawner->SpawnedTrains.size(), 1u) << "no train after the hit";
  EXPECT_TRUE(first.Valid()) << "the hit train stays where it stopped";
}

// A train on a path of 120 units at 60 a second: at 60 after one second, removed on the frame it
// reaches 120. Reaching the end removes that train only; the continue removes every train.
TEST_F(HazardSceneTest, ATrainRunsItsPathAndOnlyItLeavesAtTheEnd) {
  Build(1);
  auto& pathObject = scene().CreateObject("Track");
  auto& path = pathObject.AddComponent<engine::PathComponent>();
  path.points = {{500, 0, 0}, {620, 0, 0}};  // away from the car
  path.kind = engine::PathKind::Polyline;
  path.Changed();
  auto& crossingObject = scene().CreateObject("Crossing");
  crossingObject.SetActive(false);  // no alert loop of its own
  auto& crossing = crossingObject.AddComponent<TrainSpawner>();
  auto make = [&](float distance) {
    auto* t = world->GetTemplates().Instantiate(scene(), "hazards/Train_01");
    auto* c = t->GetComponent<TrainControl>();
    c->path = path.HandleAs<engine::PathComponent>();
    c->trainSpawner = crossing.HandleAs<TrainSpawner>();
    c->distanceTravelled = distance;
    t->transform().SetPosition({500 + distance, 0, 0});
    crossing.SpawnedTrains.push_back(c->HandleAs<TrainControl>());
    return c->HandleAs<TrainControl>();
  };
  auto moving = make(0);
  auto other = make(10);
  other->Stop();
  world->StepFrames(60);
  EXPECT_NEAR(moving->distanceTravelled, 60, 1e-3);
  EXPECT_NEAR(moving->transform().Position().x, 560, 1e-3);
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(moving->transform().Rotation()).y), 90, 1e-3) << "facing along the path";
  world->StepFrames(59);
  ASSERT_TRUE(moving.Valid());
  EXPECT_FALSE(moving->gameObject().IsDestroying());
  world->StepFrames(1);
  EXPECT_TRUE(!moving.Valid() || moving->gameObject().IsDestroying()) << "removed on the frame it reached 120";
  world->StepFrames(1);
  EXPECT_TRUE(other.Valid()) << "the crossing's other train stays";
  EXPECT_EQ(crossing.SpawnedTrains.size(), 1u);
  // Three live trains: the continue removes all of them, not every other one.
  make(20);
  make(30);
  crossing.DestroySpawnTrain();
  world->StepFrames(1);
  EXPECT_TRUE(crossing.SpawnedTrains.empty());
  EXPECT_FALSE(other.Valid());
  // No path: the train stands where it is (it does not count as at its end).
  auto* lone = world->GetTemplates().Instantiate(scene(), "hazards/Train_02");
  lone->transform().SetPosition({0, 0, -300});
  world->StepFrames(10);
  EXPECT_FALSE(lone->IsDestroying());
  EXPECT_EQ(lone->transform().Position(), glm::vec3(0, 0, -300));
}

TEST_F(HazardSceneTest, EnemyCarNamesRunFrom01To34AndEveryOneIsDrawn) {
  EXPECT_EQ(EnemyCarName(7), "E_car_07_And");
  EXPECT_EQ(EnemyCarName(10), "E_car_10_And");
  EXPECT_EQ(EnemyCarName(34), "E_car_34_And");
  Build(11);  // a level with a cross street of enemy cars
  auto* spawner = FirstInLevel<CarSpawner>();
  ASSERT_NE(spawner, nullptr);
  std::set<std::string> drawn;
  for (int i = 0; i < 600; ++i) {
    auto* car = spawner->GetRandomEnemyCar();
    ASSERT_NE(car, nullptr);
    drawn.insert(car->GetComponent<engine::PoolMember>()->TemplateName());
    EXPECT_EQ(car->Tag(), "EnemyCar");
    car->GetComponent<engine::PoolMember>()->Despawn();
  }
  EXPECT_EQ(drawn.size(), 34u);
  EXPECT_EQ(*drawn.begin(), "E_car_01_And");
  EXPECT_EQ(*drawn.rbegin(), "E_car_34_And");
}

// What a hit costs, by hazard kind and by what the car is doing: the continue offer 1.5 s later
// (once, even after two hits) or nothing.
TEST_F(HazardSceneTest, HitsByKindAndCarStateGiveOneReviveOrNone) {
  enum class CarState { Driving, RollingIn, Halted, Finishing };
  struct Case {
    const char* kind;
    CarState state;
    int revives;
  };
  const Case cases[] = {
      {"car", CarState::Driving, 1},      {"train", CarState::Driving, 1},     {"walker", CarState::Driving, 1},
      {"car", CarState::RollingIn, 0},    {"train", CarState::RollingIn, 0},   {"walker", CarState::RollingIn, 1},
      {"car", CarState::Halted, 0},       {"train", CarState::Halted, 0},      {"walker", CarState::Halted, 1},
      {"car", CarState::Finishing, 0},    {"train", CarState::Finishing, 0},   {"walker", CarState::Finishing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " state " + std::to_string(static_cast<int>(c.state)));
    Relaunch();
    states.clear();
    feedback.sounds.clear();
    ASSERT_NO_FATAL_FAILURE(Build(1));
    Drive(1.0);
    auto* car = objects.car;
    if (c.state == CarState::RollingIn || c.state == CarState::Halted) {
      objects.level->guest.Reset();  // nobody waits at this stop to come and release the car
      auto& volume = scene().CreateObject(c.state == CarState::RollingIn ? "SlowDown" : "Stop");
      volume.SetTag(volume.Name());
      car->OnTriggerEnter(volume);
      world->StepFrames(2);
      ASSERT_TRUE(car->GetIsPause());
    } else if (c.state == CarState::Finishing) {
      car->SetIsPause(true);
      objects.gameManager->ChangeStateEnd();
    }
    states.clear();
    auto* first = Hazard(c.kind);
    auto* second = Hazard(c.kind);
    ASSERT_TRUE(first && second);
    Deliver(*first, HitByCar(car->transform().Position() + glm::vec3(1, 0.2f, 0)));
    world->StepSeconds(0.5);
    Deliver(*second, HitByCar(car->transform().Position() + glm::vec3(1, 0.2f, 0)));
    Deliver(*second, HitByCar(car->transform().Position() + glm::vec3(1, 0.2f, 0)));
    EXPECT_LE(car->EnemiesHit().size(), 2u) << "each hazard listed once";
    world->StepSeconds(0.9);
    EXPECT_EQ(Revives(), 0) << "not before 1.5 s";
    world->StepSeconds(3.0);
    EXPECT_EQ(Revives(), c.revives);
    bool crashSound = std::any_of(feedback.sounds.begin(), feedback.sounds.end(), [](auto& s) { return s.first == "car_crash"; });
    EXPECT_EQ(crashSound, std::string(c.kind) != "walker" && c.state == CarState::Driving);
  }
}

// The continue: the hazards that hit leave, and the car is back on its route, still, facing the
// road, with the flags the crash set cleared; the rag doll goes back to the pool and the driver is
// seated. A second crash throws a rag doll that hangs together again.
TEST_F(HazardSceneTest, AContinueRestoresTheCarAndAReusedRagDollHangsTogether) {
  Build(1);
  Drive(0.8);
  auto* car = objects.car;
  auto* physics = world->Physics();
  const float base = car->rb->mass;
  for (int crash = 0; crash < 2; ++crash) {
    SCOPED_TRACE("crash " + std::to_string(crash));
    states.clear();
    auto* enemy = Hazard("car");
    auto enemyHandle = enemy->GetHandle();
    Deliver(*enemy, HitByCar(car->transform().Position() + glm::vec3(0.9f, 0.1f, 0)));
    EXPECT_EQ(car->rb->constraints, engine::FreezeNone);
    EXPECT_FLOAT_EQ(car->rb->mass, 7.5f);
    world->StepSeconds(0.5);
    EXPECT_GE(physics->JointCount(), 5u) << "the thrown driver's limbs are joined";
    auto* pool = engine::InstancePool::Find(*world, "Enemy");
    EXPECT_EQ(pool->CountActive("Ragdoll"), car->HasPassengerInCar() ? 2 : 1) << "the driver, and a riding passenger";
    world->StepSeconds(1.2);
    ASSERT_EQ(Revives(), 1);
    world->GetInput().Release();
    objects.level->ContinuesGame();
    objects.gameManager->ChangeState(GameStates::Run);
    const int index = car->CurrentPointIndex();
    EXPECT_LT(glm::distance(car->transform().Position(), car->lineRenderer[static_cast<size_t>(index)]), 0.05f);
    EXPECT_GT(glm::dot(car->transform().Forward(), car->directionMovement), 0.999f);
    EXPECT_EQ(car->GetSpeed(), 0);
    EXPECT_FALSE(car->GetIsPause());
    EXPECT_FALSE(car->IsSlow());
    EXPECT_FALSE(car->HasPendingFail());
    EXPECT_TRUE(car->EnemiesHit().empty());
    EXPECT_EQ(car->rb->constraints, engine::FreezePositionY);
    EXPECT_FLOAT_EQ(car->rb->mass, 7.5f) << "the rest of the level drives with the mass the crash left";
    EXPECT_FALSE(enemyHandle.Valid()) << "the car that hit is back in its pool";
    EXPECT_EQ(pool->CountActive("Ragdoll"), 0);
    auto* driver = car->gameObject().GetComponent<DriverController>();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->IsThrown());
    world->StepSeconds(2.0);
    EXPECT_EQ(Revives(), 1) << "the continue cancelled nothing it should not";
    Drive(1.0);
  }
  // A new route (the next level) starts from the car's own mass: a car of 7.5 kg would be thrown
  // by the lightest touch for the rest of the game.
  objects.level->SetLineCar();
  EXPECT_FLOAT_EQ(car->rb->mass, base);
}

// A walker taken again from the pool walks afresh: not "isDead", listed once, and the warning
// lists forget a hazard that left.
TEST_F(HazardSceneTest, AReusedWalkerStartsAfreshAndHazardsThatLeaveAreForgotten) {
  Build(4);  // a zebra crossing
  auto* spawner = FirstInLevel<ManSpawner>();
  ASSERT_NE(spawner, nullptr);
  while (spawner->SpawnedRoadCrossMen.empty()) world->StepFrames(1);
  auto walker = spawner->SpawnedRoadCrossMen.front();
  auto* animator = walker->gameObject().GetComponentInChildren<PersonAnimator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetBool(Obstacle::isWalking));
  engine::GameObject* body = &walker->gameObject();
  Deliver(*body, HitByCar(body->transform().Position()));
  EXPECT_TRUE(animator->GetBool(Obstacle::isDead));
  EXPECT_FALSE(walker->Running);
  // The continue hands it back; the next walker of that template is the same object, alive.
  world->StepSeconds(1.6);
  objects.level->ContinuesGame();
  objects.gameManager->ChangeState(GameStates::Run);
  EXPECT_FALSE(walker.Valid());
  EXPECT_TRUE(spawner->SpawnedRoadCrossMen.empty());
  auto* again = objects.level->GetFromPool(body->Name(), glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_EQ(again, body);
  EXPECT_FALSE(animator->GetBool(Obstacle::isDead));
  EXPECT_TRUE(animator->GetBool(Obstacle::isWalking));
  // An enemy car in a warning list leaves the list when it goes back to its pool.
  auto* enemy = Hazard("car");
  auto& lists = CheckNotification::Lists(*world);
  lists.rightCars.push_back(enemy->GetHandle());
  enemy->GetComponent<EnemyCarControl>()->Despawn();
  EXPECT_FALSE(lists.HasTraffic(0));
  EXPECT_TRUE(lists.rightCars.empty());
}

// The same rule for the roads that enemy cars drive: three continues leave one loop, one car
// every MinSpawnTime to MaxSpawnTime seconds (three extra loops would send about four times as many).
TEST_F(HazardSceneTest, ThreeContinuesInARowDoNotSpeedUpTheEnemyCars) {
  Build(11);
  auto* spawner = FirstInLevel<CarSpawner>();
  ASSERT_NE(spawner, nullptr);
  for (int i = 0; i < 3; ++i) objects.level->ContinuesSpawn();
  int sent = 0;
  engine::Handle<EnemyCarControl> last;
  for (int f = 0; f < 60 * 60; ++f) {
    world->StepFrames(1);
    if (!(spawner->lastSpawnedCar == last) && spawner->lastSpawnedCar.Valid()) {
      last = spawner->lastSpawnedCar;
      ++sent;
    }
  }
  EXPECT_GE(sent, static_cast<int>(60 / spawner->MaxSpawnTime) - 1);
  EXPECT_LE(sent, static_cast<int>(60 / spawner->MinSpawnTime) + 1);
}

// Every continue restarts the crossings' loops, but a crossing runs one loop at a time.
TEST_F(HazardSceneTest, ThreeContinuesInARowDoNotSpeedUpTheWalkers) {
  Build(4);
  auto* spawner = FirstInLevel<ManSpawner>();
  ASSERT_NE(spawner, nullptr);
  for (int i = 0; i < 3; ++i) objects.level->ContinuesSpawnMan();
  int sent = 0;
  engine::Handle<engine::GameObject> last;
  for (int f = 0; f < 60 * 60; ++f) {
    world->StepFrames(1);
    if (!spawner->EnemyRoadCrossMen.empty() && !(spawner->EnemyRoadCrossMen.back() == last)) {
      last = spawner->EnemyRoadCrossMen.back();
      ++sent;
    }
  }
  EXPECT_GE(sent, 4);  // one every 8 to 12 s over a minute
  EXPECT_LE(sent, 8);
}

// The reckless bot in the real game: it crashes, takes the continue, plays on and wins a level.
// Hazards cross its road only now and then (the first ten levels have two level crossings, three
// zebra crossings and no cross street), so it starts where a cross street and a zebra come early
// (level 21), and the first seed of a few whose run crashes counts.
TEST(RecklessBot, CrashesContinuesAndStillWinsALevel) {
  TempDir dir;
  bool crashed = false;
  for (int seed = 1; seed <= 8 && !crashed; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string trace = (dir / ("trace" + std::to_string(seed) + ".jsonl")).string();
    auto run = RunGame("--headless --autoplay reckless --level 21 --frames 12000 --seed " + std::to_string(seed) +
                       " --data-dir " + (dir / ("data" + std::to_string(seed))).string() + " --trace " + trace);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = ReadTrace(trace);
    int crash = -1, revive = -1, resumed = -1, wonAfter = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      auto& j = lines[static_cast<size_t>(i)];
      const std::string event = j.value("event", "");
      if (crash < 0 && event == "OnCollisionWithObstacle") crash = i;
      if (crash >= 0 && revive < 0 && event == "OnChangeStateGame" && j["gameState"] == "Revive") revive = i;
      if (revive >= 0 && resumed < 0 && event == "OnContinueGame") resumed = i;
      if (resumed >= 0 && wonAfter < 0 && event == "LevelAdvanced") wonAfter = i;
    }
    if (crash < 0) continue;
    crashed = true;
    ASSERT_GT(revive, crash);
    ASSERT_GT(resumed, revive);
    bool runAgain = false;
    for (int i = resumed; i < static_cast<int>(lines.size()) && !runAgain; ++i)
      runAgain = lines[static_cast<size_t>(i)].value("event", "") == "OnChangeStateGame" &&
                 lines[static_cast<size_t>(i)]["gameState"] == "Run";
    EXPECT_TRUE(runAgain) << "the level goes on after the continue";
    EXPECT_GT(wonAfter, resumed) << "no level was won after the continue";
  }
  EXPECT_TRUE(crashed) << "the reckless bot never crashed";
}

// Honks and vibration: a car leaving a "Notification" volume honks, a walker does not; a hit car
// or walker vibrates while "Vibration" is on (its default), a train never does.
TEST_F(HazardSceneTest, CarsHonkLeavingNotificationVolumesAndHitsVibrateByTheSetting) {
  Build(1);
  auto& volume = scene().CreateObject("Notification");
  volume.SetTag("Notification");
  auto* car = Hazard("car");
  auto* walker = Hazard("walker");
  car->GetComponent<Obstacle>()->OnTriggerExit(volume);
  walker->GetComponent<Obstacle>()->OnTriggerExit(volume);
  EXPECT_EQ(std::count_if(feedback.sounds.begin(), feedback.sounds.end(), [](auto& s) { return s.first == "bike_horn"; }), 1);
  Deliver(*Hazard("train"), HitByCar(objects.car->transform().Position()));
  EXPECT_EQ(feedback.vibrations, 0) << "trains do not vibrate";
  Deliver(*car, HitByCar(objects.car->transform().Position()));
  Deliver(*walker, HitByCar(objects.car->transform().Position()));
  EXPECT_EQ(feedback.vibrations, 2);
  world->Data().Save().Save("Vibration", false);
  Deliver(*Hazard("car"), HitByCar(objects.car->transform().Position()));
  EXPECT_EQ(feedback.vibrations, 2) << "the setting is off";
}

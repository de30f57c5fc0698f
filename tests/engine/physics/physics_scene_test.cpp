/*
 * Steps a whole scene and checks what reaches its components: trigger and collision messages, and
 * poses written back to transforms. The fixture ties a PhysicsScene to the World's scene; a test
 * builds objects, changes them between calls to world.Step, then reads the strings a Recorder
 * gathered or looks up a collider's body through BodyOf. Changes to components are picked up while
 * stepping, so a test steps at least once between a change and the check on it.
 */
#include "engine/physics/physics_scene.h"
#include "engine/scene/collider.h"
#include "engine/scene/collision.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace engine;

namespace {
// Messages become strings in arrival order, so one comparison covers which came, from whom and in
// what order. A hit ends in 1 when it carried contact points and in 0 when it had none, as in
// "hit:Ground:1".
struct Recorder : Component {
  std::vector<std::string> events;
  void OnTriggerEnter(GameObject& o) override { events.push_back("enter:" + o.Name()); }
  void OnTriggerExit(GameObject& o) override { events.push_back("exit:" + o.Name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + (c.other ? c.other->Name() : std::string("?")) + ":" + std::to_string(c.contacts.size() > 0));
  }
};

// The member order matters: physics and scene are both initialised from world, so world has to be
// declared first, and it is then also destroyed last.
struct PhysicsSceneTest : ::testing::Test {
  World world;
  PhysicsScene physics{world.GetScene()};
  Scene& scene = world.GetScene();

  GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<Collider>();
    // The size is the full edge length, not half of it: a ground of height 1 placed at y = -0.5
    // has its top face at y = 0.
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
};
}  // namespace

TEST_F(PhysicsSceneTest, AKinematicCarDrivenByItsTransformMeetsAStaticStationTrigger) {
  auto& station = Box("Stop", {0, 0, 10}, {4, 2, 1}, true);
  station.SetTag("Stop");
  auto& car = scene.CreateObject("Car");
  auto& rb = car.AddComponent<Rigidbody>();
  rb.isKinematic = true;
  car.AddComponent<Collider>().size = {2, 1, 4};
  auto& rec = car.AddComponent<Recorder>();
  auto& stationRec = station.AddComponent<Recorder>();
  for (int i = 0; i < 120; ++i) {
    // The station reaches 0.5 and the car 2 along Z, so they overlap while the car is within 2.5
    // of z = 10, between about 7.5 and 12.5. The last position is 119 * 0.25 = 29.75, far past it,
    // so both the enter and the exit fall inside the loop.
    car.transform().SetPosition({0, 0, i * 0.25f});
    world.Step(0.02);
  }
  EXPECT_EQ(rec.events, (std::vector<std::string>{"enter:Stop", "exit:Stop"}));
  EXPECT_EQ(stationRec.events, (std::vector<std::string>{"enter:Car", "exit:Car"}));
}

TEST_F(PhysicsSceneTest, DeactivatingATriggerReportsExitAndItsBodyFollowsTheObject) {
  auto& zone = Box("SlowDown", {0, 0, 0}, {4, 2, 4}, true);
  auto& car = scene.CreateObject("Car");
  car.AddComponent<Rigidbody>();
  car.AddComponent<Collider>();
  auto& rec = car.AddComponent<Recorder>();
  world.Step(0.02);
  world.Step(0.02);
  // The car has not left the zone, so the exit checked below can come only from the deactivation.
  zone.SetActive(false);
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"enter:SlowDown", "exit:SlowDown"}));
  // Moving the (static) zone onto the car again and re-activating it reports a fresh enter.
  zone.transform().SetPosition({0, 0, 0.5f});
  zone.SetActive(true);
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(rec.events.back(), "enter:SlowDown");
  scene.Destroy(zone);
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(rec.events.back(), "exit:SlowDown");
}

TEST_F(PhysicsSceneTest, DynamicBodiesFallAndWriteTheirPoseBack) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  auto& crate = scene.CreateObject("Crate");
  crate.transform().SetPosition({0, 3, 0});
  auto& rb = crate.AddComponent<Rigidbody>();
  rb.isKinematic = false;
  crate.AddComponent<Collider>();
  auto& rec = crate.AddComponent<Recorder>();
  // 150 steps are 3 s, while a fall of 2.5 m takes about 0.7 s, so the crate has time to settle
  // with its centre half its height above the ground.
  for (int i = 0; i < 150; ++i) world.Step(0.02);
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
  ASSERT_FALSE(rec.events.empty());
  // Only the first message is fixed; what follows the landing is left open.
  EXPECT_EQ(rec.events.front(), "hit:Ground:1");
}

TEST_F(PhysicsSceneTest, APooledColliderGetsAFreshBodyAndAFailedOneIsTriedAgain) {
  Box("Zone", {0, 0, 0}, {4, 2, 4}, true);
  auto& car = scene.CreateObject("Car");
  car.AddComponent<Rigidbody>();
  auto& collider = car.AddComponent<Collider>();
  auto& rec = car.AddComponent<Recorder>();
  world.Step(0.02);
  const BodyId first = physics.BodyOf(collider);
  ASSERT_TRUE(first);
  // Handed back to a pool: the old body goes, the collider (still woken) gets a new one.
  car.BumpGeneration();
  world.Step(0.02);
  world.Step(0.02);
  ASSERT_TRUE(physics.BodyOf(collider));
  EXPECT_FALSE(physics.BodyOf(collider) == first);
  // One body for the zone and one for the car; a third would mean the old body was left behind.
  EXPECT_EQ(physics.BodyCount(), 2u);
  // The replacement body starts without the old one's overlaps, so the zone is entered a second
  // time although the car never moved.
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "enter:Zone"), 2);

  // A collider no body can be built for is looked at again every step, without any new collider.
  auto& broken = Box("Broken", {10, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1, 1}, false);
  world.Step(0.02);
  EXPECT_FALSE(physics.BodyOf(*broken.GetComponent<Collider>()));
  // Only the size changes here; the component is neither added again nor woken by hand, so the
  // body below must come from the repeated attempt.
  broken.GetComponent<Collider>()->size = {1, 1, 1};
  world.Step(0.02);
  EXPECT_TRUE(physics.BodyOf(*broken.GetComponent<Collider>()));
}

TEST_F(PhysicsSceneTest, AxisLocksAndTagsChangedDuringPlayReachTheBody) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  auto& crate = scene.CreateObject("Crate");
  crate.transform().SetPosition({0, 3, 0});
  auto& rb = crate.AddComponent<Rigidbody>();
  rb.isKinematic = false;
  auto& collider = crate.AddComponent<Collider>();
  world.Step(0.02);
  world.Step(0.02);
  // Locked in height mid-fall, it hangs where it is.
  rb.constraints = FreezePositionY;
  world.Step(0.02);
  const float held = crate.transform().Position().y;
  for (int i = 0; i < 30; ++i) world.Step(0.02);
  EXPECT_NEAR(crate.transform().Position().y, held, 1e-4f);
  // Three steps of falling cost only a few centimetres from y = 3. The bound rules out a crate
  // that had already landed, which would also keep its height.
  EXPECT_GT(held, 2.0f);
  EXPECT_TRUE(physics.World().FreezePosition(physics.BodyOf(collider)).y);
  // Unlocked, it falls on.
  rb.constraints = FreezeNone;
  for (int i = 0; i < 150; ++i) world.Step(0.02);
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
  crate.SetTag("Heavy");
  world.Step(0.02);
  EXPECT_EQ(physics.World().Tag(physics.BodyOf(collider)), "Heavy");
}

namespace {
// Turns off its neighbour and adds a component when it hears of an overlap.
struct Meddler : Component {
  Component* neighbour = nullptr;
  int heard = 0;
  void OnTriggerEnter(GameObject&) override {
    ++heard;
    if (neighbour) neighbour->SetEnabled(false);
    gameObject().AddComponent<Recorder>();
  }
};
}  // namespace

TEST_F(PhysicsSceneTest, AMessageSkipsReceiversTurnedOffByAnEarlierOneAndWaitsForOnesAddedMeanwhile) {
  Box("Zone", {0, 0, 0}, {4, 2, 4}, true);
  auto& car = scene.CreateObject("Car");
  car.AddComponent<Rigidbody>();
  car.AddComponent<Collider>();
  auto& meddler = car.AddComponent<Meddler>();
  auto& silenced = car.AddComponent<Recorder>();
  // The meddler was added to the car first and is expected to hear the overlap first, so it can
  // disable the second receiver before the message gets there.
  meddler.neighbour = &silenced;
  world.Step(0.02);
  world.Step(0.02);
  EXPECT_EQ(meddler.heard, 1);
  EXPECT_TRUE(silenced.events.empty());
  // The first entry is the silenced recorder and the second the one added during delivery. Both
  // stay empty: one was disabled in time, the other arrived after the message had begun its round.
  auto recorders = car.GetComponents<Recorder>();
  ASSERT_EQ(recorders.size(), 2u);
  EXPECT_TRUE(recorders[1]->events.empty());
}

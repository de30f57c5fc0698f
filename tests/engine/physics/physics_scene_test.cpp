#include "engine/physics/physics_scene.h"
#include "engine/scene/collider.h"
#include "engine/scene/collision.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Recorder : Component {
  std::vector<std::string> events;
  void OnTriggerEnter(GameObject& o) override { events.push_back("enter:" + o.Name()); }
  void OnTriggerExit(GameObject& o) override { events.push_back("exit:" + o.Name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + (c.other ? c.other->Name() : std::string("?")) + ":" + std::to_string(c.contacts.size() > 0));
  }
};

struct PhysicsSceneTest : ::testing::Test {
  World world;
  PhysicsScene physics{world.GetScene()};
  Scene& scene = world.GetScene();

  GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& c = o.AddComponent<Collider>();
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
  for (int i = 0; i < 150; ++i) world.Step(0.02);
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.front(), "hit:Ground:1");
}

/*
 * Drives an InstancePool through a component that counts its own lifecycle and pool callbacks. The
 * fixture registers one template; the tests then spawn copies, hand them back and compare object
 * identity, idle and active counts, and callback counts. Together they pin down that a returned
 * object is reused rather than rebuilt, that handles and tweens from an earlier use do not carry
 * over, and that objects destroyed elsewhere drop out of the counts. Some cases step the world,
 * because a destroyed object is freed only when a frame ends.
 */
#include "engine/core/log.h"
#include "engine/pool/instance_pool.h"
#include "engine/pool/pool_member.h"
#include "engine/pool/pooled.h"
#include "engine/scene/engine_components.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Records what the pool did to it, so a test can tell a reused copy (awakes stays 1 while spawns
// grows) from a newly built one.
struct Walker : Component, IPooled {
  int awakes = 0, enables = 0, disables = 0, spawns = 0, despawns = 0;
  bool activeAtDespawn = false;
  // Starts at -1 on all three axes, a position no test spawns at, so a match proves OnEnable ran
  // and saw the final pose.
  glm::vec3 poseAtEnable{-1};
  void Awake() override { ++awakes; }
  void OnEnable() override {
    ++enables;
    poseAtEnable = transform().Position();
  }
  void OnDisable() override { ++disables; }
  void OnSpawned() override { ++spawns; }
  void OnDespawned() override {
    ++despawns;
    activeAtDespawn = gameObject().ActiveInHierarchy();
  }
};

struct InstancePoolTest : ::testing::Test {
  // Members are initialised in declaration order: the scene comes from the world and the pool is
  // created in the scene, so the three must stay in this sequence.
  World world;
  Scene& scene = world.GetScene();
  InstancePool& pool = InstancePool::Create(scene, "Enemy");

  void SetUp() override {
    // The factory gives each Walker a Legs child, which lets a test check that handles to children
    // are emptied along with those to the root.
    pool.Register("Walker", [](Scene& s, Transform* parent) {
      auto& o = s.CreateObject("Walker", parent);
      o.AddComponent<Walker>();
      s.CreateObject("Legs", &o.transform());
      return &o;
    });
  }
};
}  // namespace

TEST_F(InstancePoolTest, SpawnPlacesBeforeWakingAndReusesReturnedObjects) {
  auto& street = scene.CreateObject("street");
  street.transform().SetPosition({0, 0, 100});
  auto* w = pool.Spawn<Walker>("Walker", {1, 2, 3}, EulerToQuat({0, 90, 0}), &street.transform());
  ASSERT_NE(w, nullptr);
  GameObject& o = w->gameObject();
  EXPECT_EQ(o.transform().Parent(), &street.transform());
  // The parent sits at z = 100, yet the pose seen in OnEnable is exactly (1, 2, 3): Spawn takes a
  // world pose and sets it before enabling. A local pose would have read z = 103.
  EXPECT_EQ(w->poseAtEnable, glm::vec3(1, 2, 3));
  EXPECT_NEAR(o.transform().Forward().x, 1, 1e-5f);
  EXPECT_EQ(w->spawns, 1);
  EXPECT_TRUE(pool.IsSpawned(o));
  EXPECT_EQ(InstancePool::PoolOf(o), &pool);
  EXPECT_EQ(o.GetComponent<PoolMember>()->TemplateName(), "Walker");

  EXPECT_TRUE(pool.Despawn(o));
  EXPECT_EQ(w->despawns, 1);
  EXPECT_TRUE(w->activeAtDespawn);  // the hook runs before the object goes to sleep
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_EQ(o.transform().Parent()->Parent(), &pool.transform());
  EXPECT_EQ(pool.CountActive(), 0);
  EXPECT_EQ(pool.CountIdle("Walker"), 1);

  auto* again = pool.Spawn<Walker>("Walker", {5, 0, 0});
  EXPECT_EQ(again, w);
  EXPECT_EQ(o.transform().Parent(), nullptr);
  EXPECT_EQ(w->poseAtEnable, glm::vec3(5, 0, 0));
  // One object served both spawns: Awake ran once, while enable and spawn ran twice around a
  // single disable.
  EXPECT_EQ(w->awakes, 1);
  EXPECT_EQ(w->enables, 2);
  EXPECT_EQ(w->disables, 1);
  EXPECT_EQ(w->spawns, 2);
  EXPECT_EQ(pool.CountIdle(), 0);
}

TEST_F(InstancePoolTest, ReturningTwiceIsHarmlessAndInUseObjectsAreNeverHandedOut) {
  LogCapture log;
  auto* a = pool.Spawn("Walker");
  auto* b = pool.Spawn("Walker");
  ASSERT_NE(a, b);
  EXPECT_TRUE(pool.Despawn(*a));
  EXPECT_FALSE(pool.Despawn(*a));
  EXPECT_FALSE(a->GetComponent<PoolMember>()->Despawn());
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "already in the pool"));
  EXPECT_EQ(a->GetComponent<Walker>()->despawns, 1);
  EXPECT_EQ(pool.CountIdle(), 1);

  // One idle copy despite the double return: the next two spawns are two objects, neither of
  // them the one still out.
  auto* c = pool.Spawn("Walker");
  auto* d = pool.Spawn("Walker");
  EXPECT_EQ(c, a);
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_EQ(pool.CountActive("Walker"), 3);

  // An idle object someone switched on behind the pool's back may be in use: it is dropped.
  EXPECT_TRUE(pool.Despawn(*d));
  d->SetActive(true);
  auto* e = pool.Spawn("Walker");
  EXPECT_NE(e, d);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped from the pool"));
}

TEST_F(InstancePoolTest, DespawnEmptiesOldHandlesAndStopsTweensOfTheObject) {
  auto* o = pool.Spawn("Walker");
  Handle<GameObject> old = o->GetHandle();
  Handle<Walker> oldWalker = o->GetComponent<Walker>()->HandleAs<Walker>();
  Handle<GameObject> oldLegs = o->transform().Find("Legs")->gameObject().GetHandle();
  auto move = Tweens::LocalMoveX(*o, 10, 1);
  world.StepFrames(10);
  // Kept before the return so the 60 frames below can show that no tween moves the object while it
  // is idle.
  float x = o->transform().LocalPosition().x;

  pool.Despawn(*o);
  // Handing back the root empties handles to the object, its component and its child alike.
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldWalker);
  EXPECT_FALSE(oldLegs);
  EXPECT_FALSE(move.IsActive());
  world.StepFrames(60);
  EXPECT_EQ(o->transform().LocalPosition().x, x);

  auto* back = pool.Spawn("Walker");
  EXPECT_EQ(back, o);
  EXPECT_FALSE(old);  // a handle from an earlier use stays empty after reuse
  EXPECT_TRUE(back->GetHandle());
}

TEST_F(InstancePoolTest, ObjectsDestroyedFromOutsideLeaveThePool) {
  auto* out = pool.Spawn("Walker");
  auto* idle = pool.Spawn("Walker");
  pool.Despawn(*idle);
  scene.Destroy(*out);
  scene.Destroy(*idle);
  EXPECT_EQ(pool.CountActive(), 0);
  EXPECT_EQ(pool.CountIdle(), 0);
  EXPECT_FALSE(pool.Despawn(*out));  // being destroyed: not taken back
  // This step frees both objects, so neither out nor idle may be used after it.
  world.StepFrames(1);
  auto* fresh = pool.Spawn("Walker");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->ActiveInHierarchy());
  EXPECT_EQ(pool.CountActive(), 1);
  EXPECT_EQ(pool.DespawnAll(), 1);
  EXPECT_EQ(pool.CountIdle(), 1);
}

TEST_F(InstancePoolTest, PoolsAreFoundByNameWhileTheyExist) {
  EXPECT_EQ(InstancePool::Find(world, "Enemy"), &pool);
  EXPECT_EQ(&InstancePool::Create(scene, "Enemy"), &pool);
  EXPECT_EQ(InstancePool::Find(world, "CarEnemy"), nullptr);

  auto* out = pool.Spawn("Walker");
  // The spawned Walker has no parent, so destroying the pool's object does not take it along. The
  // pool reference dangles once the next step has run.
  scene.Destroy(pool.gameObject());
  world.StepFrames(1);
  EXPECT_EQ(InstancePool::Find(world, "Enemy"), nullptr);
  // Nothing can take it back any more, so handing it back removes it.
  ASSERT_NE(out->GetComponent<PoolMember>(), nullptr);
  EXPECT_EQ(out->GetComponent<PoolMember>()->Pool(), nullptr);
  out->GetComponent<PoolMember>()->Despawn();
  EXPECT_TRUE(out->IsDestroying());
}

TEST_F(InstancePoolTest, JsonTemplatesByNameAndUnknownNames) {
  LogCapture log;
  world.GetTemplates().Define("E_car_07_And", nlohmann::json::parse(R"({ "name": "E_car_07_And", "active": false,
    "components": [ { "type": "MeshShape", "shape": "box" } ] })"));
  // The name was never registered on this pool, so Spawn finds it in the world's templates. The
  // template says inactive, but the spawned copy is active.
  auto* car = pool.Spawn("E_car_07_And", {0, 0, 4});
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->ActiveSelf());
  EXPECT_EQ(car->Name(), "E_car_07_And");
  EXPECT_EQ(pool.Spawn("E_car_99_And"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "InstancePool Enemy: no template named \"E_car_99_And\""));

  auto* made = world.GetTemplates().Instantiate(scene, nlohmann::json::parse(R"({ "name": "Pools",
    "components": [ { "type": "InstancePool", "name": "CarEnemy", "templates": ["E_car_07_And"],
                      "prewarm": { "E_car_07_And": 3 } } ] })"),
                                      "pools");
  ASSERT_NE(made, nullptr);
  auto* cars = InstancePool::Find(world, "CarEnemy");
  ASSERT_NE(cars, nullptr);
  // Prewarming happens during Instantiate: three idle copies exist before any frame is stepped.
  EXPECT_EQ(cars->CountIdle("E_car_07_And"), 3);
  EXPECT_TRUE(cars->Has("E_car_07_And"));
}

TEST_F(InstancePoolTest, HooksOfANestedInstanceBelongToItsOwnSpawn) {
  auto* parcel = pool.Spawn("Walker");
  auto* rider = pool.Spawn("Walker", {}, glm::quat(1, 0, 0, 0), &parcel->transform());
  Handle<GameObject> riderHandle = rider->GetHandle();
  pool.Despawn(*parcel);
  EXPECT_EQ(rider->GetComponent<Walker>()->despawns, 0);
  EXPECT_TRUE(riderHandle);  // its own handle survives; it is still out of the pool
  EXPECT_TRUE(pool.IsSpawned(*rider));
}

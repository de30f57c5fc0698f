#include "engine/physics/physics_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/collider.h"
#include "engine/scene/joint.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
BodyId Dynamic(PhysicsWorld& w, glm::vec3 at, float mass = 1) {
  return w.CreateBody({.type = BodyType::Dynamic, .shape = Shape::Box({0.2f, 0.2f, 0.2f}), .position = at, .mass = mass});
}
}  // namespace

// Joint kinds by what they hold: the anchor distance a ball keeps, a fixed joint's rigid pose, and a
// hinge that lets a swinging body turn only about its axis.
TEST(PhysicsJoints, ABallJointKeepsTheBodiesAtTheirAnchorDistanceUnderGravity) {
  PhysicsWorld w;
  BodyId top = w.CreateBody({.type = BodyType::Static, .shape = Shape::Box({0.2f, 0.2f, 0.2f}), .position = {0, 5, 0}});
  BodyId bob = Dynamic(w, {1, 5, 0});
  JointId j = w.CreateJoint({.kind = JointKind::Ball, .a = bob, .b = top, .anchor = {0, 5, 0}});
  ASSERT_TRUE(w.IsValid(j));
  EXPECT_EQ(w.JointCount(), 1u);
  for (int i = 0; i < 120; ++i) w.Step();
  EXPECT_NEAR(glm::distance(w.Position(bob), glm::vec3(0, 5, 0)), 1.0f, 0.05f);
  EXPECT_LT(w.Position(bob).y, 4.9f) << "it swung down";
}

TEST(PhysicsJoints, FixedJointCarriesTheSecondBodyAndDiesWithEitherBody) {
  PhysicsWorld w;
  BodyId a = Dynamic(w, {0, 10, 0});
  BodyId b = Dynamic(w, {0.5f, 10, 0});
  JointId j = w.CreateJoint({.kind = JointKind::Fixed, .a = a, .b = b, .anchor = {0.25f, 10, 0}});
  w.AddImpulse(a, {3, 0, 0});
  for (int i = 0; i < 30; ++i) w.Step();
  EXPECT_NEAR(glm::distance(w.Position(a), w.Position(b)), 0.5f, 0.03f);
  EXPECT_GT(w.Position(b).x, 1.0f) << "pushed along with a";
  w.DestroyBody(a);
  EXPECT_FALSE(w.IsValid(j));
  EXPECT_EQ(w.JointCount(), 0u);
  w.Step();  // b falls alone, and nothing points at the removed body
  EXPECT_TRUE(w.IsValid(b));
}

TEST(PhysicsJoints, RefusedJointsAndADisabledBodyTakeTheJointOutOfTheSimulation) {
  PhysicsWorld w;
  BodyId a = Dynamic(w, {0, 0, 0});
  EXPECT_FALSE(w.CreateJoint({.a = a, .b = a}));
  EXPECT_FALSE(w.CreateJoint({.a = a, .b = BodyId{42, 7}}));
  EXPECT_FALSE(w.CreateJoint({.a = a, .b = Dynamic(w, {1, 0, 0}), .anchor = {NAN, 0, 0}}));
  BodyId b = Dynamic(w, {1, 0, 0});
  JointId j = w.CreateJoint({.kind = JointKind::Hinge, .a = a, .b = b, .anchor = {0.5f, 0, 0}, .axis = {0, 0, 1}});
  ASSERT_TRUE(w.IsValid(j));
  w.SetEnabled(b, false);
  for (int i = 0; i < 10; ++i) w.Step();  // a falls alone: b is out of the world
  EXPECT_LT(w.Position(a).y, -0.05f);
  EXPECT_NEAR(w.Position(b).y, 0.0f, 1e-5f);
  w.SetEnabled(b, true);
  w.Step();
  w.DestroyJoint(j);
  EXPECT_FALSE(w.IsValid(j));
  EXPECT_EQ(w.JointCount(), 0u);
}

// The scene's Joint component: the bridge joins two limbs once both have bodies, in the pose they
// have when they first take part, and the joint goes with the limb.
TEST(PhysicsJoints, AJointComponentHangsALimbFromATorso) {
  World world;
  PhysicsScene physics{world.GetScene()};
  Scene& scene = world.GetScene();
  auto limb = [&](const char* name, glm::vec3 at) -> GameObject& {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = false;
    o.AddComponent<Collider>().size = {0.3f, 0.6f, 0.3f};
    return o;
  };
  auto& torso = limb("Torso", {0, 10, 0});
  auto& arm = limb("Arm", {0.6f, 10, 0});
  auto& joint = arm.AddComponent<Joint>();
  joint.connectedBody = torso.GetHandle();
  joint.anchor = {-0.3f, 0, 0};
  world.StepSeconds(1.0);
  EXPECT_EQ(physics.JointCount(), 1u);
  EXPECT_NEAR(glm::distance(arm.transform().Position(), torso.transform().Position()), 0.6f, 0.05f)
      << "both fell together";
  EXPECT_LT(torso.transform().Position().y, 7.0f);
  scene.Destroy(arm);
  world.StepSeconds(0.1);
  EXPECT_EQ(physics.JointCount(), 0u);
}

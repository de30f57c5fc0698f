/*
 * Drives PhysicsWorld directly, without a scene, and pins down how bodies move, which pairs
 * report, when events begin and end, and what happens to bad input or to calls made from inside a
 * callback. A test fills a BodyDesc, keeps the returned BodyId, installs callbacks and steps by a
 * fixed time. Events are delivered during Step, so callbacks have to be set before the step under
 * test. ContactRecorder keeps events with their step number, which lets tests compare them with
 * positions worked out beforehand. Parameterised suites repeat one scenario over shapes, body
 * kinds and ways to end an overlap.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"

using engine::BodyDesc;
using engine::BodyId;
using engine::BodyType;
using engine::CollisionEvent;
using engine::ContactPhase;
using engine::PhysicsWorld;
using engine::Shape;
using engine::TriggerEvent;

namespace {

// Fifty steps make one second; the step counts in the tests are chosen from this, such as 25 steps
// for half a second of falling.
constexpr double kDt = 0.02;
// The constructor takes w first, so this is the rotation by nothing.
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Sizes here are half extents: the default of 0.5 gives a unit cube, which rests on the ground
// with its centre at y = 0.5.
BodyDesc Box(BodyType type, glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f), bool trigger = false) {
  BodyDesc d;
  d.type = type;
  d.shape = Shape::Box(halfExtents);
  d.position = position;
  d.isTrigger = trigger;
  return d;
}

// A wide static slab whose top face is y = 0.
BodyId AddGround(PhysicsWorld& world) {
  BodyDesc d = Box(BodyType::Static, {0, -0.5f, 0}, {50, 0.5f, 50});
  d.tag = "Ground";
  return world.CreateBody(d);
}

// Everything the world delivered, with the step it came in.
struct ContactRecorder {
  struct Trigger {
    // The count is read during delivery and already includes the running step: an event from the
    // third Step call is stored with 3.
    uint64_t step;
    TriggerEvent e;
  };
  struct Collision {
    uint64_t step;
    CollisionEvent e;
  };
  std::vector<Trigger> triggers;
  std::vector<Collision> collisions;

  // Both callbacks hold the recorder and the world by reference, so neither may be moved or go out
  // of scope while the world can still step. Events are copied into the vectors and stay readable
  // after the callback returns.
  void Attach(PhysicsWorld& world) {
    world.SetTriggerCallback([this, &world](const TriggerEvent& e) { triggers.push_back({world.StepCount(), e}); });
    world.SetCollisionCallback(
        [this, &world](const CollisionEvent& e) { collisions.push_back({world.StepCount(), e}); });
  }
  int CountTrigger(ContactPhase phase) const {
    int n = 0;
    // The comparison yields 0 or 1, so adding it up counts the matches.
    for (const auto& t : triggers) n += t.e.phase == phase;
    return n;
  }
  int CountCollision(ContactPhase phase) const {
    int n = 0;
    for (const auto& c : collisions) n += c.e.phase == phase;
    return n;
  }
};

}  // namespace

TEST(PhysicsWorld, DynamicBoxFallsAndRestsOnStaticGround) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  BodyDesc d = Box(BodyType::Dynamic, {0, 3, 0});
  d.mass = 2;
  const BodyId box = world.CreateBody(d);
  ContactRecorder rec;
  rec.Attach(world);

  // 4 s in all; the fall from 3 to 0.5 takes about 0.7 s, which leaves the rest for settling.
  for (int i = 0; i < 200; ++i) world.Step(kDt);

  const glm::vec3 p = world.Position(box);
  EXPECT_NEAR(p.y, 0.5f, 0.03f);  // resting on the top face, not sunk in and not hovering
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(world.LinearVelocity(box)), 0.05f);
  EXPECT_EQ(world.Position(ground), glm::vec3(0, -0.5f, 0));  // static bodies do not move
  // One Enter and no Exit mean the contact was held without a break from the landing on. A bounce
  // that cleared the ground would show up as an Exit and a second Enter.
  ASSERT_EQ(rec.CountCollision(ContactPhase::Enter), 1);
  EXPECT_EQ(rec.CountCollision(ContactPhase::Exit), 0);
  EXPECT_EQ(rec.collisions.back().e.phase, ContactPhase::Stay);
}

// Trigger and mover shapes all reach 1 and 0.5 from their centres along Z, so every pairing
// overlaps exactly while |z| < 1.5.
struct SweepCase {
  // Becomes the last part of the test's name, so gtest needs it to be unique within the suite and
  // free of spaces and punctuation.
  const char* name;
  Shape trigger;
  Shape mover;
};

class PhysicsTriggerSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PhysicsTriggerSweep, KinematicBodyMovedThroughTriggerReportsEnterStayExit) {
  PhysicsWorld world;
  BodyDesc t = Box(BodyType::Static, {0, 0, 0}, {1, 1, 1}, true);
  t.shape = GetParam().trigger;
  t.tag = "SlowDown";
  t.userValue = 7;
  const BodyId trigger = world.CreateBody(t);
  BodyDesc c = Box(BodyType::Kinematic, {0, 0, -5.05f});
  c.shape = GetParam().mover;
  c.tag = "Player";
  c.userValue = 42;
  const BodyId car = world.CreateBody(c);
  ContactRecorder rec;
  rec.Attach(world);

  // Entry 0 holds the start position, so the vector can be indexed directly with the step number
  // of an event, and the step before an event has an entry too.
  std::vector<float> zAtStep(1, -5.05f);
  for (int i = 1; i <= 40; ++i) {
    const float z = -5.05f + 0.3f * static_cast<float>(i);
    ASSERT_TRUE(world.MoveKinematic(car, {0, 0, z}, kIdentity));
    world.Step(kDt);
    zAtStep.push_back(z);
  }

  // Asserted rather than expected, because front() and back() below need a filled list, and they
  // are the Enter and the Exit only if there is one of each.
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Exit), 1);
  EXPECT_TRUE(rec.collisions.empty());  // a trigger never makes a solid contact
  const auto& enter = rec.triggers.front();
  const auto& exit = rec.triggers.back();
  EXPECT_EQ(enter.e.phase, ContactPhase::Enter);
  EXPECT_EQ(exit.e.phase, ContactPhase::Exit);
  EXPECT_EQ(enter.e.trigger, trigger);
  EXPECT_EQ(enter.e.other, car);
  EXPECT_EQ(enter.e.triggerValue, 7u);
  EXPECT_EQ(enter.e.otherValue, 42u);
  EXPECT_TRUE(world.CompareTag(enter.e.trigger, "SlowDown"));
  EXPECT_TRUE(world.CompareTag(enter.e.other, "Player"));
  // Overlap means |z| < 1.5 (half sizes 1 + 0.5): Enter on the first step inside, Exit on the first outside.
  EXPECT_LT(std::abs(zAtStep[enter.step]), 1.5f);
  // Looking at the step before as well is what proves the timing: an Enter that came one step late
  // would already have a position inside the range there.
  EXPECT_GE(std::abs(zAtStep[enter.step - 1]), 1.5f);
  EXPECT_GE(std::abs(zAtStep[exit.step]), 1.5f);
  EXPECT_LT(std::abs(zAtStep[exit.step - 1]), 1.5f);
  // Stay every step in between, and only then.
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Stay), static_cast<int>(exit.step - enter.step - 1));
  for (const auto& r : rec.triggers) {
    if (r.e.phase == ContactPhase::Stay) {
      EXPECT_GT(r.step, enter.step);
      EXPECT_LT(r.step, exit.step);
    }
  }
}

// In the compound case the second box reaches only 0.2 along Z, so the 0.5 of the first one still
// sets the range. Two child shapes inside the trigger must still give one Enter, since the pair is
// counted by body and not by child.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsTriggerSweep,
    ::testing::Values(SweepCase{"BoxThroughBox", Shape::Box(glm::vec3(1)), Shape::Box(glm::vec3(0.5f))},
                      SweepCase{"SphereThroughBox", Shape::Box(glm::vec3(1)), Shape::Sphere(0.5f)},
                      SweepCase{"CapsuleThroughBox", Shape::Box(glm::vec3(1)), Shape::Capsule(0.5f, 2.0f)},
                      SweepCase{"CompoundThroughBox", Shape::Box(glm::vec3(1)),
                                Shape::Compound({{glm::vec3(0.5f), glm::vec3(0), kIdentity},
                                                 {glm::vec3(0.2f), glm::vec3(0, 0.6f, 0), kIdentity}})},
                      SweepCase{"BoxThroughSphere", Shape::Sphere(1), Shape::Box(glm::vec3(0.5f))},
                      SweepCase{"CapsuleThroughSphere", Shape::Sphere(1), Shape::Capsule(0.5f, 1.5f)}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// Every pair that can touch reports, whatever Bullet would filter by default; static-static never.
struct PairCase {
  const char* name;
  BodyType typeA;
  bool triggerA;
  BodyType typeB;
  bool triggerB;
  // Two when both bodies are triggers, since each of them reports the other; a pair with one
  // trigger gives one event.
  int triggerEvents;   // Enter events after the first step
  int collisionEvents;
};

class PhysicsPairReports : public ::testing::TestWithParam<PairCase> {};

TEST_P(PhysicsPairReports, OverlappingPairReportsEnter) {
  const PairCase& c = GetParam();
  PhysicsWorld world;
  // Without this a dynamic body would start to fall, and the second step would no longer look at
  // the overlap that was set up.
  world.SetGravity({0, 0, 0});  // dynamic bodies stay where they are put
  const BodyId a = world.CreateBody(Box(c.typeA, {0, 0, 0}, glm::vec3(1), c.triggerA));
  // The larger box ends at x = 1 and this one begins at 0.9 - 0.5 = 0.4, an overlap of 0.6. It is
  // deep enough not to depend on contact margins.
  const BodyId b = world.CreateBody(Box(c.typeB, {0.9f, 0.2f, 0}, glm::vec3(0.5f), c.triggerB));
  ContactRecorder rec;
  rec.Attach(world);
  world.Step(kDt);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Enter), c.triggerEvents) << c.name;
  EXPECT_EQ(rec.CountCollision(ContactPhase::Enter), c.collisionEvents) << c.name;
  for (const auto& r : rec.collisions) {
    // In a solid contact the body created first is expected as a, whatever the types are. For
    // pairs that make no collision the list is empty and the loop checks nothing.
    EXPECT_EQ(r.e.a, a);
    EXPECT_EQ(r.e.b, b);
    EXPECT_FALSE(r.e.points.empty());
  }
  // With both bodies still overlapping, each Enter has to be followed by a Stay, so the same
  // expected numbers serve for the second step.
  world.Step(kDt);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Stay), c.triggerEvents) << c.name;
  EXPECT_EQ(rec.CountCollision(ContactPhase::Stay), c.collisionEvents) << c.name;
}

// Solid pairs expect 0 and 1, pairs with one trigger 1 and 0. The last two rows expect nothing:
// two static bodies do not report, even when one is a trigger.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, PhysicsPairReports,
    ::testing::Values(PairCase{"KinematicInStaticTrigger", BodyType::Static, true, BodyType::Kinematic, false, 1, 0},
                      PairCase{"KinematicTriggerOnStatic", BodyType::Static, false, BodyType::Kinematic, true, 1, 0},
                      PairCase{"KinematicInKinematicTrigger", BodyType::Kinematic, true, BodyType::Kinematic, false, 1,
                               0},
                      PairCase{"KinematicAgainstKinematic", BodyType::Kinematic, false, BodyType::Kinematic, false, 0,
                               1},
                      PairCase{"KinematicAgainstStatic", BodyType::Static, false, BodyType::Kinematic, false, 0, 1},
                      PairCase{"DynamicInStaticTrigger", BodyType::Static, true, BodyType::Dynamic, false, 1, 0},
                      PairCase{"DynamicAgainstKinematic", BodyType::Kinematic, false, BodyType::Dynamic, false, 0, 1},
                      PairCase{"TwoTriggersEachReport", BodyType::Static, true, BodyType::Kinematic, true, 2, 0},
                      PairCase{"StaticAgainstStatic", BodyType::Static, false, BodyType::Static, false, 0, 0},
                      PairCase{"StaticTriggerOnStatic", BodyType::Static, true, BodyType::Static, false, 0, 0}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, SwitchingKinematicToDynamicKeepsPlaceAndStartsFalling) {
  PhysicsWorld world;
  const glm::vec3 start{1, 5, 2};
  // A rotation other than identity shows whether the switch keeps the orientation and does not
  // reset it.
  const glm::quat yaw = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  BodyDesc d = Box(BodyType::Kinematic, start);
  d.rotation = yaw;
  const BodyId car = world.CreateBody(d);
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_EQ(world.Position(car), start);  // kinematic: gravity does not act

  ASSERT_TRUE(world.SetKinematic(car, false));
  EXPECT_EQ(world.Type(car), BodyType::Dynamic);
  EXPECT_EQ(world.Position(car), start);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; 1 means equal.
  EXPECT_NEAR(std::abs(glm::dot(world.Rotation(car), yaw)), 1.0f, 1e-6f);
  // A body left asleep by the switch would hang in the air until something touched it.
  EXPECT_FALSE(world.IsSleeping(car));

  // If each step updates velocity before position, ten steps fall 9.81 * 0.0004 * 55 = 0.216 m, a
  // little more than the formula below gives. The tolerance of 0.03 has room for that.
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  const glm::vec3 p = world.Position(car);
  // 0.2 s of free fall: about 0.5 * 9.81 * 0.2^2 = 0.2 m down, nothing sideways.
  EXPECT_NEAR(p.y, start.y - 0.2f, 0.03f);
  EXPECT_NEAR(p.x, start.x, 1e-4f);
  EXPECT_NEAR(p.z, start.z, 1e-4f);
  // Gravity alone gives 9.81 * 0.2 = 1.96 m/s by now; the looser bound leaves room for damping.
  EXPECT_LT(world.LinearVelocity(car).y, -1.5f);

  // And back: held where it is, velocity gone.
  ASSERT_TRUE(world.SetKinematic(car, true));
  const glm::vec3 held = world.Position(car);
  for (int i = 0; i < 5; ++i) world.Step(kDt);
  // Compared exactly: a body that kept some of its fall would drift by a small amount that a
  // tolerance could hide.
  EXPECT_EQ(world.Position(car), held);
  EXPECT_EQ(world.LinearVelocity(car), glm::vec3(0));
}

TEST(PhysicsWorld, SwitchingTypeKeepsOngoingContactsAndOverlaps) {
  PhysicsWorld world;
  AddGround(world);
  world.CreateBody(Box(BodyType::Static, {0, 1, 0}, {3, 1, 3}, true));
  // The lower face is at 0.49 - 0.5 = -0.01, so the box reaches 1 cm into the ground and also lies
  // in the trigger, which spans y from 0 to 2. A single step thus starts one contact and one
  // overlap.
  const BodyId car = world.CreateBody(Box(BodyType::Kinematic, {0, 0.49f, 0}));
  ContactRecorder rec;
  rec.Attach(world);
  world.Step(kDt);
  ASSERT_EQ(rec.CountCollision(ContactPhase::Enter), 1);
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);
  // Each switch falls between two steps. If it dropped the body from the world's record of pairs,
  // the next step would report an Exit and a new Enter; instead steps 2 and 3 must each add one
  // Stay.
  world.SetKinematic(car, false);
  world.Step(kDt);
  world.SetKinematic(car, true);
  world.Step(kDt);
  // Still the same contact with the ground and the same overlap with the station volume.
  EXPECT_EQ(rec.CountCollision(ContactPhase::Enter), 1);
  EXPECT_EQ(rec.CountCollision(ContactPhase::Exit), 0);
  EXPECT_EQ(rec.CountCollision(ContactPhase::Stay), 2);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Exit), 0);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Stay), 2);
}

TEST(PhysicsWorld, StaticBodyCannotSwitchType) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  // Log lines are looked up in this object, so it has to exist before the call that is expected to
  // write one.
  engine::LogCapture log;
  EXPECT_FALSE(world.SetKinematic(ground, true));
  EXPECT_EQ(world.Type(ground), BodyType::Static);
  EXPECT_TRUE(log.Contains("cannot switch"));
}

// Each way an overlap can end reports exactly one Exit, in the step after it ended.
enum class EndBy { MoveOut, DisableOther, DisableTrigger, DestroyOther, DestroyTrigger };

class PhysicsTriggerExit : public ::testing::TestWithParam<EndBy> {};

TEST_P(PhysicsTriggerExit, ReportsOneExitWithTheBodiesItHad) {
  PhysicsWorld world;
  BodyDesc t = Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}, true);
  t.userValue = 1;
  const BodyId trigger = world.CreateBody(t);
  BodyDesc o = Box(BodyType::Kinematic, {0, 0, 0});
  o.userValue = 2;
  const BodyId other = world.CreateBody(o);
  ContactRecorder rec;
  rec.Attach(world);
  // Step 1 gives the Enter and step 2 the Stay, so the Exit is due in step 3, whichever way the
  // overlap ends.
  world.Step(kDt);
  world.Step(kDt);
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Stay), 1);

  switch (GetParam()) {
    case EndBy::MoveOut: world.SetPosition(other, {10, 0, 0}); break;
    case EndBy::DisableOther: world.SetEnabled(other, false); break;
    case EndBy::DisableTrigger: world.SetEnabled(trigger, false); break;
    case EndBy::DestroyOther: world.DestroyBody(other); break;
    case EndBy::DestroyTrigger: world.DestroyBody(trigger); break;
  }
  // One step would be enough for the Exit. The two more would bring out a repeated Exit, a late
  // Stay or a new Enter.
  world.Step(kDt);
  world.Step(kDt);
  world.Step(kDt);

  ASSERT_EQ(rec.CountTrigger(ContactPhase::Exit), 1);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Stay), 1);
  const auto& exit = rec.triggers.back();
  EXPECT_EQ(exit.step, 3u);
  EXPECT_EQ(exit.e.phase, ContactPhase::Exit);
  // The ids and values are the ones the overlap had, even when a body is gone by now.
  EXPECT_EQ(exit.e.trigger, trigger);
  EXPECT_EQ(exit.e.other, other);
  EXPECT_EQ(exit.e.triggerValue, 1u);
  EXPECT_EQ(exit.e.otherValue, 2u);
}

INSTANTIATE_TEST_SUITE_P(AllWays, PhysicsTriggerExit,
                         ::testing::Values(EndBy::MoveOut, EndBy::DisableOther, EndBy::DisableTrigger,
                                           EndBy::DestroyOther, EndBy::DestroyTrigger));

// After step 1 the body is off and on again before step 2, so both steps find the same two bodies
// overlapping. The interruption must still be seen: step 2 delivers the Exit first and then an
// Enter, not a Stay, which makes three events together with the first Enter.
TEST(PhysicsWorld, DisableAndEnableBetweenStepsEndsTheOverlapAndStartsAFreshOne) {
  PhysicsWorld world;
  const BodyId trigger = world.CreateBody(Box(BodyType::Static, {0, 0, 0}, {2, 2, 2}, true));
  const BodyId other = world.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}));
  ContactRecorder rec;
  rec.Attach(world);
  world.Step(kDt);
  world.SetEnabled(other, false);
  EXPECT_FALSE(world.IsEnabled(other));
  world.SetEnabled(other, true);
  world.Step(kDt);
  ASSERT_EQ(rec.triggers.size(), 3u);
  EXPECT_EQ(rec.triggers[1].e.phase, ContactPhase::Exit);
  EXPECT_EQ(rec.triggers[2].e.phase, ContactPhase::Enter);
  EXPECT_EQ(rec.triggers[2].e.trigger, trigger);
  EXPECT_EQ(rec.triggers[2].e.other, other);
}

TEST(PhysicsWorld, DisabledBodyNeitherCollidesNorReports) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  world.SetEnabled(ground, false);
  const BodyId box = world.CreateBody(Box(BodyType::Dynamic, {0, 1, 0}));
  ContactRecorder rec;
  rec.Attach(world);
  // Half a second of falling covers about 1.2 m, enough to take the centre from y = 1 to below 0.
  for (int i = 0; i < 25; ++i) world.Step(kDt);
  EXPECT_LT(world.Position(box).y, 0.0f);  // fell through where the ground would be
  EXPECT_TRUE(rec.collisions.empty());
  // The ray goes down at z = 5, beside the falling box but over the slab. It comes back empty only
  // if the disabled ground is left out of ray casts too.
  EXPECT_FALSE(world.Raycast({0, 5, 5}, {0, -1, 0}, 20).has_value());
}

TEST(PhysicsWorld, CollisionEventCarriesContactPointsNormalVelocityAndImpulse) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  BodyDesc d;
  d.type = BodyType::Dynamic;
  d.shape = Shape::Sphere(0.5f);
  // The centre is 5 mm lower than the radius, so the sphere already reaches into the ground.
  d.position = {2, 0.495f, 3};  // just touching, so the first step sees the impact
  d.userValue = 99;
  const BodyId ball = world.CreateBody(d);
  world.SetLinearVelocity(ball, {0, -4, 0});
  ContactRecorder rec;
  rec.Attach(world);
  // Stops after the first step that delivers something, so the front event still shows the impact
  // and not the resting contact that follows.
  for (int i = 0; i < 5 && rec.collisions.empty(); ++i) world.Step(kDt);

  ASSERT_FALSE(rec.collisions.empty());
  const CollisionEvent& raw = rec.collisions.front().e;
  EXPECT_EQ(raw.phase, ContactPhase::Enter);
  EXPECT_EQ(raw.Other(ball), ground);
  // The ground was created first and is a in the raw event. ForBody gives the same contact seen
  // from the ball: the ball becomes a, and the direction of the impulse is turned round, which the
  // last check of this test compares with the raw one.
  const CollisionEvent e = raw.ForBody(ball);
  EXPECT_EQ(e.a, ball);
  EXPECT_EQ(e.aValue, 99u);
  ASSERT_FALSE(e.points.empty());
  for (const auto& p : e.points) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    EXPECT_NEAR(p.point.x, 2.0f, 0.05f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(p.point.z, 3.0f, 0.05f);
    EXPECT_LE(p.separation, 0.01f);
  }
  // The ground approaches the falling ball from below; the contact pushed the ball up.
  EXPECT_GT(e.relativeVelocity.y, 3.5f);
  EXPECT_GT(e.impulse.y, 0.0f);
  EXPECT_NEAR(raw.impulse.y, -e.impulse.y, 1e-6f);
}

TEST(PhysicsWorld, KinematicPairContactNormalPointsFromBToA) {
  PhysicsWorld world;
  const BodyId left = world.CreateBody(Box(BodyType::Kinematic, {-2, 0, 0}));
  const BodyId right = world.CreateBody(Box(BodyType::Kinematic, {2, 0, 0}));
  ContactRecorder rec;
  rec.Attach(world);
  for (int i = 1; i <= 20 && rec.collisions.empty(); ++i) {
    // The half sizes are 0.5 each, so the faces meet when x is 0.5, at i = 15. The limit of 20
    // brings both centres to 0, so a contact that is never reported ends the loop and fails the
    // assertion after it.
    const float x = 2.0f - 0.1f * static_cast<float>(i);
    world.MoveKinematic(left, {-x, 0, 0}, kIdentity);
    world.MoveKinematic(right, {x, 0, 0}, kIdentity);
    world.Step(kDt);
  }
  ASSERT_FALSE(rec.collisions.empty());
  const CollisionEvent& e = rec.collisions.front().e;
  EXPECT_EQ(e.a, left);
  EXPECT_EQ(e.b, right);
  ASSERT_FALSE(e.points.empty());
  // b lies on the right and a on the left, so pointing from b to a means toward negative x.
  EXPECT_NEAR(e.points[0].normal.x, -1.0f, 1e-3f);
  // Each moved 5 m/s toward the other: right moves at -10 m/s relative to left.
  EXPECT_NEAR(e.relativeVelocity.x, -10.0f, 1e-3f);
  EXPECT_EQ(e.impulse, glm::vec3(0));  // neither can be pushed
}

namespace {

// A small scene with stacking, sliding, a kinematic sweeper and a trigger.
struct StackScene {
  PhysicsWorld world;
  std::vector<BodyId> bodies;
  BodyId sweeper;
  // One line for each event, in delivery order. It catches two worlds that end in the same poses
  // but reported different contacts on the way.
  std::vector<std::string> trace;

  StackScene() {
    AddGround(world);
    const BodyId trigger = world.CreateBody(Box(BodyType::Static, {0, 1, 0}, {3, 1, 3}, true));
    (void)trigger;
    for (int i = 0; i < 12; ++i) {
      // The bodies start 1.1 apart in height, from 0.6 up to 12.7, with small shifts in x and z,
      // so that they topple and slide when they land and do not form a neat tower.
      BodyDesc d = Box(BodyType::Dynamic, {0.3f * static_cast<float>(i % 3) - 0.3f, 0.6f + 1.1f * i, 0.1f * i});
      d.rotation = glm::angleAxis(0.2f * static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3)));
      d.restitution = 0.2f;
      // Of the twelve, bodies 0, 4 and 8 are spheres, 1, 5 and 9 capsules, and the other six stay
      // boxes.
      if (i % 4 == 0) d.shape = Shape::Sphere(0.4f);
      if (i % 4 == 1) d.shape = Shape::Capsule(0.3f, 1.2f);
      bodies.push_back(world.CreateBody(d));
    }
    sweeper = world.CreateBody(Box(BodyType::Kinematic, {-6, 0.5f, 0}, {0.5f, 0.5f, 2}));
    world.SetTriggerCallback([this](const TriggerEvent& e) {
      trace.push_back(std::to_string(static_cast<int>(e.phase)) + ":" + std::to_string(e.other.index));
    });
    // Ids are written by index alone. Two scenes create their bodies in the same order, so equal
    // events give equal text. The number of points is included because a changed contact set would
    // show there first.
    world.SetCollisionCallback([this](const CollisionEvent& e) {
      trace.push_back(std::to_string(static_cast<int>(e.phase)) + "/" + std::to_string(e.a.index) + "-" +
                      std::to_string(e.b.index) + "/" + std::to_string(e.points.size()));
    });
  }

  void Step(int i) {
    // The target follows from the step number and is not added up, so the path depends on i alone.
    // At 0.05 m a step the sweeper moves at 2.5 m/s, from x = -6 to 3.95 after 200 steps, right
    // through the pile.
    world.MoveKinematic(sweeper, {-6 + 0.05f * static_cast<float>(i), 0.5f, 0}, kIdentity);
    // Given before the step and at a point 0.3 above the centre, so it adds spin as well as speed.
    // Both scenes get it at the same step.
    if (i == 50) world.AddImpulseAtPoint(bodies[3], {2, 5, 0}, world.Position(bodies[3]) + glm::vec3(0, 0.3f, 0));
    world.Step(kDt);
  }
};

}  // namespace

TEST(PhysicsWorld, IdenticalWorldsStayIdentical) {
  StackScene one, two;
  for (int i = 0; i < 200; ++i) {
    one.Step(i);  // interleaved, so shared hidden state between worlds would show
    two.Step(i);
  }
  // The loop below reads both lists with one index, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(one.bodies.size(), two.bodies.size());
  bool moved = false;
  for (size_t i = 0; i < one.bodies.size(); ++i) {
    const glm::vec3 p1 = one.world.Position(one.bodies[i]);
    const glm::vec3 p2 = two.world.Position(two.bodies[i]);
    EXPECT_EQ(p1, p2) << "body " << i;  // bit for bit, not approximately
    EXPECT_EQ(one.world.Rotation(one.bodies[i]), two.world.Rotation(two.bodies[i])) << "body " << i;
    EXPECT_EQ(one.world.LinearVelocity(one.bodies[i]), two.world.LinearVelocity(two.bodies[i])) << "body " << i;
    moved = moved || glm::length(p1 - glm::vec3(0, 0.6f + 1.1f * static_cast<float>(i), 0)) > 0.5f;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(one.trace.empty());
  EXPECT_EQ(one.trace, two.trace);
}

// Removal during delivery is put off: a destroyed body answers as valid until the step has
// delivered its events, and is gone once Step returns. That is why the callbacks can ask about
// both bodies right after destroying them.
TEST(PhysicsWorld, DestroyingAndDisablingBodiesFromCallbacksIsSafe) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  const BodyId trigger = world.CreateBody(Box(BodyType::Static, {0, 1, 0}, {3, 1, 3}, true));
  std::vector<BodyId> boxes;
  for (int i = 0; i < 6; ++i) {
    // The centres run from -2.75 to 2.75, 1.1 apart, so unit boxes leave gaps of 0.1 and do not
    // touch each other. At y = 0.49 each reaches into the ground and lies in the trigger, which
    // gives six overlaps and six contacts.
    boxes.push_back(world.CreateBody(Box(BodyType::Dynamic, {1.1f * static_cast<float>(i) - 2.75f, 0.49f, 0})));
  }
  int delivered = 0;
  bool validDuringDelivery = true;
  std::vector<BodyId> created;
  world.SetTriggerCallback([&](const TriggerEvent& e) {
    ++delivered;
    if (e.phase != ContactPhase::Enter) return;
    // Destroy the body this event is about, and the trigger too, then ask about both.
    world.DestroyBody(e.other);
    world.DestroyBody(e.other);  // twice is harmless
    world.DestroyBody(trigger);
    validDuringDelivery = validDuringDelivery && world.IsValid(e.other) && world.IsValid(trigger);
    (void)world.Position(e.other);
    // Creating bodies while delivering grows the body storage under the loop.
    for (int i = 0; i < 20; ++i) created.push_back(world.CreateBody(Box(BodyType::Static, {100, 100.0f + i, 0})));
  });
  world.SetCollisionCallback([&](const CollisionEvent& e) {
    ++delivered;
    if (e.phase != ContactPhase::Exit) {
      // The ground takes part in all six contacts, so the first callback already disables it. The
      // other five must still arrive, since they belong to the step that is being delivered.
      world.SetEnabled(e.a, false);
      world.SetEnabled(e.b, false);
    }
  });
  world.Step(kDt);

  EXPECT_TRUE(validDuringDelivery);
  EXPECT_EQ(delivered, 6 + 6);  // every event of the step was still delivered
  for (BodyId b : boxes) EXPECT_FALSE(world.IsValid(b));
  EXPECT_FALSE(world.IsValid(trigger));
  EXPECT_TRUE(world.IsValid(ground));
  // The 1 is the ground: it was disabled, not destroyed, and still counts.
  EXPECT_EQ(world.BodyCount(), 1u + created.size());

  // The next step reports the ends of everything that was removed, and nothing else breaks.
  std::vector<TriggerEvent> exits;
  // Replacing the callback matters, since the old one would go on counting and not keep the events
  // that are checked next.
  world.SetTriggerCallback([&](const TriggerEvent& e) { exits.push_back(e); });
  world.SetCollisionCallback({});
  world.Step(kDt);
  // The trigger and the six boxes no longer exist, so these six events can only come from what the
  // world remembered of each overlap, including the id of the trigger.
  ASSERT_EQ(exits.size(), boxes.size());
  for (size_t i = 0; i < exits.size(); ++i) {
    EXPECT_EQ(exits[i].phase, ContactPhase::Exit);
    EXPECT_EQ(exits[i].trigger, trigger);
  }
  world.Step(kDt);
}

TEST(PhysicsWorld, StepAndThrowingCallbacksAreContained) {
  PhysicsWorld world;
  world.CreateBody(Box(BodyType::Static, {0, 0, 0}, glm::vec3(1), true));
  world.CreateBody(Box(BodyType::Kinematic, {0, 0, 0}));
  // Both kinematic bodies lie in the trigger, so one step has two trigger events: the first
  // throws, and the second shows that delivery went on.
  world.CreateBody(Box(BodyType::Kinematic, {0.5f, 0, 0}));
  engine::LogCapture log;
  int calls = 0;
  world.SetTriggerCallback([&](const TriggerEvent&) {
    ++calls;
    world.Step(kDt);  // refused: would re-enter the simulation
    throw std::runtime_error("boom");
  });
  world.Step(kDt);
  EXPECT_EQ(calls, 2);  // the first throw did not stop delivery
  // The refused inner calls are not counted, so only the outer step is.
  EXPECT_EQ(world.StepCount(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Step called from inside a physics callback"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "trigger callback failed: boom"));
}

TEST(PhysicsWorld, StaleBodyIdIsRejected) {
  PhysicsWorld world;
  BodyDesc d = Box(BodyType::Dynamic, {0, 1, 0});
  d.userValue = 5;
  const BodyId old = world.CreateBody(d);
  // Outside of a step the removal takes effect at once, which is why the next body can take over
  // the slot.
  world.DestroyBody(old);
  d.userValue = 6;
  const BodyId fresh = world.CreateBody(d);
  ASSERT_EQ(fresh.index, old.index);  // the slot is reused...
  ASSERT_NE(fresh, old);              // ...under a new generation

  engine::LogCapture log;
  EXPECT_FALSE(world.IsValid(old));
  EXPECT_FALSE(world.SetPosition(old, {3, 3, 3}));
  EXPECT_FALSE(world.AddImpulse(old, {1, 0, 0}));
  EXPECT_FALSE(world.SetEnabled(old, false));
  // Reads through a stale id give an empty answer, 0 or "", and not the value 6 of the body that
  // now has the slot.
  EXPECT_EQ(world.UserValue(old), 0u);
  EXPECT_EQ(world.Tag(old), "");
  // Destroying through a stale id must leave the new body alone; the checks on it come after this
  // call for that reason.
  world.DestroyBody(old);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "stale body id"));

  // The body that took the slot is untouched by all of that.
  EXPECT_TRUE(world.IsValid(fresh));
  EXPECT_EQ(world.UserValue(fresh), 6u);
  EXPECT_EQ(world.Position(fresh), glm::vec3(0, 1, 0));
  EXPECT_TRUE(world.IsEnabled(fresh));

  // An id that was never handed out is refused as well, be it the default one or one whose index
  // lies beyond the slots in use.
  EXPECT_FALSE(world.IsValid(BodyId{}));
  EXPECT_FALSE(world.IsValid(BodyId{1000, 1}));
  EXPECT_FALSE(world.SetPosition(BodyId{1000, 1}, {0, 0, 0}));
}

TEST(PhysicsWorld, InvalidInputIsRefusedWithALoggedError) {
  PhysicsWorld world;
  engine::LogCapture log;
  // One half extent of zero is enough to refuse the box. The result is the empty id, which callers
  // can test with IsNone.
  EXPECT_TRUE(world.CreateBody(Box(BodyType::Static, {0, 0, 0}, {1, 0, 1})).IsNone());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "box half extents"));
  BodyDesc sphere;
  sphere.shape = Shape::Sphere(-1);
  EXPECT_TRUE(world.CreateBody(sphere).IsNone());
  EXPECT_TRUE(world.CreateBody(BodyDesc{.shape = Shape::Compound({})}).IsNone());
  EXPECT_TRUE(world.CreateBody(Box(BodyType::Static, {NAN, 0, 0})).IsNone());
  // None of the refused calls may leave a body behind.
  EXPECT_EQ(world.BodyCount(), 0u);

  BodyDesc massless = Box(BodyType::Dynamic, {0, 0, 0});
  // A mass of zero is treated differently when creating and when changing: CreateBody falls back
  // to 1 kg and still returns a body, while SetMass refuses a bad value.
  massless.mass = 0;
  const BodyId b = world.CreateBody(massless);
  EXPECT_FLOAT_EQ(world.Mass(b), 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "using 1 kg"));
  EXPECT_FALSE(world.SetMass(b, -2));
  EXPECT_FALSE(world.SetPosition(b, {0, INFINITY, 0}));

  world.Step(0);
  world.Step(-1);
  world.Step(NAN);
  EXPECT_EQ(world.StepCount(), 0u);
  // One line each for 0, -1 and NaN. None of them advances the step count.
  EXPECT_EQ(log.Count("is not positive and finite"), 3);
}

TEST(PhysicsWorld, LayerMatrixDecidesWhichPairsExist) {
  PhysicsWorld world;
  BodyDesc g = Box(BodyType::Static, {0, -0.5f, 0}, {50, 0.5f, 50});
  g.layer = 1;
  world.CreateBody(g);
  BodyDesc t = Box(BodyType::Static, {5, 0, 0}, glm::vec3(1), true);
  t.layer = 3;
  world.CreateBody(t);
  BodyDesc d = Box(BodyType::Dynamic, {0, 2, 0});
  d.layer = 2;
  const BodyId box = world.CreateBody(d);
  BodyDesc k = Box(BodyType::Kinematic, {5, 0, 0});
  k.layer = 2;
  world.CreateBody(k);
  // Set as 1 and 2 but asked as 2 and 1 below: the setting holds for the pair, whichever layer is
  // named first.
  world.SetLayerCollision(1, 2, false);
  EXPECT_FALSE(world.LayersCollide(2, 1));
  ContactRecorder rec;
  rec.Attach(world);
  // 0.8 s of falling is about 3.1 m, so the box that starts at y = 2 ends well below the slab's
  // top face.
  for (int i = 0; i < 40; ++i) world.Step(kDt);
  EXPECT_LT(world.Position(box).y, 0.0f);  // passed through the ground
  // This covers the kinematic body too: it is sunk into the ground at y = 0, but is on layer 2
  // like the box and so makes no contact with it.
  EXPECT_TRUE(rec.collisions.empty());
  ASSERT_EQ(rec.CountTrigger(ContactPhase::Enter), 1);  // layer 3 still sees layer 2

  // Switching a pair off while it overlaps ends the overlap; switching back on restores it.
  world.SetLayerCollision(3, 2, false);
  // Nothing has moved, so both this Exit and the Enter after the next step come from the layer
  // table alone.
  world.Step(kDt);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Exit), 1);
  world.SetLayerCollision(3, 2, true);
  world.Step(kDt);
  EXPECT_EQ(rec.CountTrigger(ContactPhase::Enter), 2);

  // Moving a body to a layer that meets the ground makes it land.
  ASSERT_TRUE(world.SetLayer(box, 5));
  // The box is below the ground and still falling fast by now. Its place and speed are set back,
  // or it would have nothing to land on.
  world.SetPosition(box, {0, 2, 0});
  world.SetLinearVelocity(box, {0, 0, 0});
  for (int i = 0; i < 60; ++i) world.Step(kDt);
  EXPECT_NEAR(world.Position(box).y, 0.5f, 0.03f);
}

TEST(PhysicsWorld, RaycastFindsClosestHitAndHonoursFilter) {
  PhysicsWorld world;
  const BodyId ground = AddGround(world);
  BodyDesc near = Box(BodyType::Static, {0, 0.5f, 5});
  near.userValue = 11;
  near.layer = 4;
  const BodyId nearBox = world.CreateBody(near);
  const BodyId farBox = world.CreateBody(Box(BodyType::Static, {0, 0.5f, 10}));
  const BodyId trigger = world.CreateBody(Box(BodyType::Static, {0, 0.5f, 2}, glm::vec3(0.5f), true));

  // The direction has length 2, yet the distance comes back as 4.5, so it is measured in world
  // units and not in multiples of the direction. The trigger, whose face at z = 1.5 is nearer, is
  // passed over because triggers are left out unless asked for.
  auto hit = world.Raycast({0, 0.5f, 0}, {0, 0, 2}, 50);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, nearBox);
  EXPECT_EQ(hit->userValue, 11u);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  hit = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 50, {.hitTriggers = true});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, trigger);

  // Clears just bit 4, the layer of the near box; the ray goes on to the box behind it.
  hit = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 50, {.layerMask = ~(1u << 4)});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, farBox);

  // The nearest solid face is at 4.5, half a metre past the end of this ray.
  hit = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 4);  // too short to reach
  EXPECT_FALSE(hit.has_value());

  hit = world.Raycast({0, 5, 7}, {0, -1, 0}, 10, {.ignore = nearBox});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, ground);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);

  // A direction of zero length cannot be normalised, so there is nothing to hit.
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 0}, 10).has_value());
}

// Frozen axes have to hold against every way of moving the body tried here: gravity, an impulse, a
// velocity set directly and a torque impulse. Over 0.4 s a free body would fall about 0.8 m, so a
// height of exactly 2 is no accident of timing.
TEST(PhysicsWorld, FrozenAxesDoNotMove) {
  PhysicsWorld world;
  BodyDesc d = Box(BodyType::Dynamic, {0, 2, 0});
  d.freezePosition = {false, true, false};
  d.freezeRotation = {true, true, true};
  const BodyId car = world.CreateBody(d);
  world.AddImpulse(car, {1, 5, 0});
  world.SetLinearVelocity(car, world.LinearVelocity(car) + glm::vec3(0, 3, 0));
  world.AddTorqueImpulse(car, {16.5f, 0, 16.5f});
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  EXPECT_FLOAT_EQ(world.Position(car).y, 2.0f);  // no fall, no jump
  EXPECT_GT(world.Position(car).x, 0.3f);        // free axes still move
  EXPECT_EQ(world.AngularVelocity(car), glm::vec3(0));

  // Unfreezing lets it tumble and fall, as after a crash.
  world.SetFreezePosition(car, {false, false, false});
  world.SetFreezeRotation(car, {false, false, false});
  EXPECT_EQ(world.FreezePosition(car), glm::bvec3(false));
  // The same torque impulse that had no effect while frozen now has to spin the body.
  world.AddTorqueImpulse(car, {16.5f, 0, 16.5f});
  world.Step(kDt);
  EXPECT_LT(world.Position(car).y, 2.0f);
  EXPECT_GT(glm::length(world.AngularVelocity(car)), 1.0f);
}

TEST(PhysicsWorld, ForcesImpulsesAndKinematicPush) {
  PhysicsWorld world({.gravity = {0, 0, 0}});
  BodyDesc d = Box(BodyType::Dynamic, {0, 0, 0});
  d.mass = 2;
  // Damping would slow the spin that is measured further down.
  d.angularDamping = 0;
  const BodyId box = world.CreateBody(d);
  world.AddForce(box, {10, 0, 0});  // 10 N on 2 kg for one 0.02 s step: 0.1 m/s
  world.Step(kDt);
  EXPECT_NEAR(world.LinearVelocity(box).x, 0.1f, 1e-5f);
  world.Step(kDt);
  EXPECT_NEAR(world.LinearVelocity(box).x, 0.1f, 1e-5f);  // the force lasted one step only

  // An impulse of 2 on 2 kg changes the speed by 1 m/s at once, so it is read without a step in
  // between. Acting 0.5 off centre along X, it also gives an angular impulse of size 0.5 * 2 = 1
  // about Y.
  world.AddImpulseAtPoint(box, {0, 0, 2}, world.Position(box) + glm::vec3(0.5f, 0, 0));
  EXPECT_NEAR(world.LinearVelocity(box).z, 1.0f, 1e-5f);
  EXPECT_GT(std::abs(world.AngularVelocity(box).y), 0.1f);  // off-centre: it spins about Y

  // A kinematic body moved into a resting dynamic body pushes it along.
  const BodyId ball = world.CreateBody(BodyDesc{.type = BodyType::Dynamic, .shape = Shape::Sphere(0.5f),
                                                .position = {10, 0, 0}});
  const BodyId pusher = world.CreateBody(Box(BodyType::Kinematic, {8.5f, 0, 0}));
  EXPECT_FALSE(world.AddImpulse(pusher, {1, 0, 0}));  // impulses move dynamic bodies only
  for (int i = 1; i <= 20; ++i) {
    // The box's front face starts at 9 and the ball's near side is at 9.5, so they meet after five
    // moves. The front face ends at 11, which carries the ball well past its start at 10.
    world.MoveKinematic(pusher, {8.5f + 0.1f * static_cast<float>(i), 0, 0}, kIdentity);
    world.Step(kDt);
  }
  // The speed of a kinematic body comes from its moves: 0.1 m in 0.02 s.
  EXPECT_NEAR(world.LinearVelocity(pusher).x, 5.0f, 1e-3f);
  EXPECT_GT(world.Position(ball).x, 10.4f);
  // The reverse of the refused impulse above: a dynamic body cannot be placed by a kinematic move.
  EXPECT_FALSE(world.MoveKinematic(ball, {0, 0, 0}, kIdentity));
}

TEST(PhysicsWorld, SleepHoldsABodyUntilItIsPushed) {
  PhysicsWorld world;
  const BodyId box = world.CreateBody(Box(BodyType::Dynamic, {0, 5, 0}));
  world.Step(kDt);
  // The box is put to sleep in mid-air, where any step that still applied gravity would lower it.
  ASSERT_TRUE(world.Sleep(box));
  EXPECT_TRUE(world.IsSleeping(box));
  const glm::vec3 held = world.Position(box);
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_EQ(world.Position(box), held);
  // The push is sideways, so the drop in y after the next step can only come from gravity acting
  // again on the woken body.
  world.AddImpulse(box, {0, 0, 1});
  EXPECT_FALSE(world.IsSleeping(box));
  world.Step(kDt);
  EXPECT_LT(world.Position(box).y, held.y);
}

TEST(PhysicsWorld, CompoundBodyRestsOnItsLowestBox) {
  PhysicsWorld world;
  AddGround(world);
  // A car-like body: a chassis and a cabin on top, offset forward.
  BodyDesc d;
  d.type = BodyType::Dynamic;
  // The chassis has half height 0.25, and the cabin's lower face is at 0.55 - 0.3 = 0.25, right on
  // top of it. Landing upright, the car comes to rest at y = 0.25. The position read back is
  // therefore the origin of the compound, not a point moved up by the cabin.
  d.shape = Shape::Compound({{.halfExtents = {1, 0.25f, 2}, .center = {0, 0, 0}},
                             {.halfExtents = {0.8f, 0.3f, 1}, .center = {0, 0.55f, -0.3f}}});
  d.position = {0, 1.5f, 0};
  const BodyId car = world.CreateBody(d);
  ContactRecorder rec;
  rec.Attach(world);
  for (int i = 0; i < 150; ++i) world.Step(kDt);
  EXPECT_NEAR(world.Position(car).y, 0.25f, 0.03f);
  ASSERT_FALSE(rec.collisions.empty());
  // Three points are the least that can hold a flat face; one or two would mean it stands on a
  // corner or an edge.
  EXPECT_GE(rec.collisions.back().e.points.size(), 3u);  // flat on the ground
}

// A kinematic move leaves the body's bounds to the next step, which refreshes them anyway; a ray
// cast before that step still finds the body where it was sent, and not where it was. A move, a
// removal and a new body in the same slot before the step leave nothing stale behind.
TEST(PhysicsWorld, ARayCastBetweenAKinematicMoveAndTheStepSeesTheNewPlace) {
  PhysicsWorld world;
  const BodyId mover = world.CreateBody(Box(BodyType::Kinematic, {0, 0.5f, 5}));
  world.Step();
  // Sideways, so a ray along the new lane misses the old bounds altogether.
  ASSERT_TRUE(world.MoveKinematic(mover, {10, 0.5f, 20}, glm::quat(1, 0, 0, 0)));
  auto hit = world.Raycast({10, 0.5f, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, mover);
  // The near face of the box at its new place: 20 - 0.5 = 19.5. The same value has to come back
  // after the step, so the early answer was already the final one.
  EXPECT_NEAR(hit->point.z, 19.5f, 1e-3f);
  // The old place at z = 5 lies on this ray and has to be empty as soon as the move is made.
  EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 50).has_value());
  world.Step();
  hit = world.Raycast({10, 0.5f, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.z, 19.5f, 1e-3f);

  // This move is still waiting for a step when its body is destroyed. If it were carried out later
  // for whichever body has the slot, the new one would be affected.
  ASSERT_TRUE(world.MoveKinematic(mover, {0, 0.5f, 30}, glm::quat(1, 0, 0, 0)));
  world.DestroyBody(mover);
  const BodyId next = world.CreateBody(Box(BodyType::Static, {0, 0.5f, 8}));
  hit = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, next);
  EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);
  world.Step();
  // The ray covers z from 25 to 45 and so the target of the dropped move at z = 30. The new body
  // at z = 8 lies behind its start, so a hit would mean that something was left at or sent to the
  // old target.
  EXPECT_FALSE(world.Raycast({0, 0.5f, 25}, {0, 0, 1}, 20).has_value());
}

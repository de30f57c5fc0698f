#pragma once
// Rigid bodies, triggers, contact reports and ray casts for one scene.
//
// Main thread only. The world advances only in Step(dt), normally once per fixed step of the
// engine clock (Clock::kDefaultFixedDelta, 0.02 s of game time); it never reads a clock itself,
// so the same calls in the same order give the same results, bit for bit.
//
// Contacts and trigger overlaps are compared with the previous step and reported after the step
// as Enter (first step touching), Stay (every further step) and Exit (the step after they stop
// touching, or after either body was destroyed or disabled). Every pair is reported, whatever the
// body types, except static against static: a kinematic vehicle gets its Enter against a static
// station trigger, a kinematic train and a kinematic vehicle report their contact.
//
// Bodies are named by BodyId. Every call except IsValid with a stale or unknown id logs a warning
// and does nothing: setters return false, getters return a zero value. Lists that keep ids of
// bodies that may be gone should ask IsValid first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/physics/body_id.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;

  using TriggerCallback = std::function<void(const TriggerEvent&)>;
  using CollisionCallback = std::function<void(const CollisionEvent&)>;

  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Simulation -------------------------------------------------------------------------------

  // Advances the world by `dt` seconds in exactly one solver step, then delivers this step's
  // trigger events and then its collision events, each sorted by the pair's body ids. Refused
  // (logged) for a dt that is not positive and finite, and when called from inside a callback.
  void Step(double dt = Clock::kDefaultFixedDelta);
  uint64_t StepCount() const;
  // While on, Step adds the wall time spent inside the physics engine's own solver step to
  // SolverSeconds(), for the bench; off (the default), no clock is read.
  void SetSolverTiming(bool on);
  double SolverSeconds() const;

  glm::vec3 Gravity() const;
  void SetGravity(glm::vec3 gravity);

  // --- Bodies ---------------------------------------------------------------------------------

  // Returns a none id, with the reason logged, for a shape that cannot be built (a size that is
  // not positive and finite, an empty compound) or a position or rotation that is not finite. A
  // dynamic body with a mass that is not positive gets 1 kg, with an error logged.
  BodyId CreateBody(const BodyDesc& desc);
  // Removes the body. Its overlaps get their Exit in the next step. Called while events are being
  // delivered, the removal waits until delivery ends, so the rest of that delivery (and any query
  // it makes) still sees the body.
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  size_t BodyCount() const;

  BodyType Type(BodyId id) const;
  bool IsTrigger(BodyId id) const;
  // Turns a dynamic body kinematic or back. The body keeps its place, its velocity starts at zero,
  // and it is woken. Static bodies cannot switch (returns false).
  bool SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;

  // A disabled body leaves the simulation at once: it stops colliding, and its overlaps get their
  // Exit in the next step, also when it is enabled again before that step (then followed by a
  // fresh Enter). Enabling wakes it.
  bool SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;

  // --- Joints -----------------------------------------------------------------------------------

  // Joins two bodies (see JointDesc). A none id, with the reason logged, for a stale body, a body
  // joined to itself or a value that is not finite. A joint acts while both its bodies are enabled
  // and dynamic; it is removed with either body.
  JointId CreateJoint(const JointDesc& desc);
  void DestroyJoint(JointId id);
  bool IsValid(JointId id) const;
  size_t JointCount() const;

  // --- Placement ------------------------------------------------------------------------------

  // Where the body is now; after MoveKinematic, the place it was sent to.
  glm::vec3 Position(BodyId id) const;
  glm::quat Rotation(BodyId id) const;
  // Teleports: the body is placed there with no sweep in between, a kinematic body gets no
  // velocity from the jump, and a dynamic body keeps its velocity and is woken.
  bool SetPosition(BodyId id, glm::vec3 position);
  bool SetRotation(BodyId id, glm::quat rotation);
  bool SetTransform(BodyId id, glm::vec3 position, glm::quat rotation);
  // Kinematic bodies only: the place the body reaches at the end of the next step. Its velocity
  // for that step follows from the move, so it pushes dynamic bodies on the way. Call it every
  // step the body moves; a step without a call leaves it standing still.
  bool MoveKinematic(BodyId id, glm::vec3 position, glm::quat rotation);

  // --- Motion (dynamic bodies; the setters return false for the other types) -------------------

  // The velocity of the last step; for a kinematic body, the one its last move implied.
  glm::vec3 LinearVelocity(BodyId id) const;
  glm::vec3 AngularVelocity(BodyId id) const;  // radians per second about each world axis
  bool SetLinearVelocity(BodyId id, glm::vec3 velocity);
  bool SetAngularVelocity(BodyId id, glm::vec3 velocity);
  // Forces and torques act during the next step only (newtons, newton-metres).
  bool AddForce(BodyId id, glm::vec3 force);
  bool AddForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
  bool AddTorque(BodyId id, glm::vec3 torque);
  // Impulses change the velocity at once (newton-seconds).
  bool AddImpulse(BodyId id, glm::vec3 impulse);
  bool AddImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
  bool AddTorqueImpulse(BodyId id, glm::vec3 torqueImpulse);

  // Sleep stops a dynamic body until something touches it or a call moves or pushes it; it keeps
  // its contacts and their Stay reports. Kinematic bodies never sleep (their overlaps must keep
  // being found), so Sleep leaves them awake.
  bool Sleep(BodyId id);
  bool WakeUp(BodyId id);
  bool IsSleeping(BodyId id) const;

  // --- Material and mass --------------------------------------------------------------------------

  float Mass(BodyId id) const;
  bool SetMass(BodyId id, float mass);  // mass > 0
  bool SetFriction(BodyId id, float friction);
  bool SetRestitution(BodyId id, float restitution);
  bool SetDamping(BodyId id, float linearDamping, float angularDamping);
  // Locks world axes of a dynamic body (kept for a kinematic body that turns dynamic later).
  // Locking an axis also clears the velocity along it.
  bool SetFreezePosition(BodyId id, glm::bvec3 frozen);
  bool SetFreezeRotation(BodyId id, glm::bvec3 frozen);
  glm::bvec3 FreezePosition(BodyId id) const;
  glm::bvec3 FreezeRotation(BodyId id) const;

  // --- Tags, layers, user values ------------------------------------------------------------------

  // The tag is "" for a stale id.
  const std::string& Tag(BodyId id) const;
  bool CompareTag(BodyId id, std::string_view tag) const;
  bool SetTag(BodyId id, std::string tag);
  int Layer(BodyId id) const;
  bool SetLayer(BodyId id, int layer);
  uint64_t UserValue(BodyId id) const;
  bool SetUserValue(BodyId id, uint64_t value);

  // Layers collide (and report) when the matrix allows the pair; every pair is allowed at first.
  // The matrix is symmetric. Pairs that are no longer allowed get their Exit in the next step.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // --- Events ---------------------------------------------------------------------------------------

  // One callback of each kind; setting a new one replaces the old, an empty one removes it.
  // Callbacks run inside Step, after the simulation: they may create, destroy, enable, disable and
  // move bodies (destruction waits until delivery ends), but may not call Step or destroy the
  // world. An exception thrown by a callback is logged and delivery goes on.
  void SetTriggerCallback(TriggerCallback callback);
  void SetCollisionCallback(CollisionCallback callback);
  // The events of the last step, in delivery order; valid until the next Step.
  const std::vector<TriggerEvent>& TriggerEvents() const;
  const std::vector<CollisionEvent>& CollisionEvents() const;

  // --- Queries -------------------------------------------------------------------------------------

  // The closest body along the ray from `origin` in `direction` (need not be unit length) within
  // `maxDistance` metres. Disabled bodies are never hit; triggers only when the filter asks.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    const RaycastFilter& filter = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine

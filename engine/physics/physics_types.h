#pragma once
// Plain records that go in and out of PhysicsWorld. No physics library types appear here, so
// gameplay code can hold and copy them freely. Every field has a default, so designated
// initialisers (BodyDesc{.type = ..., .shape = ...}) name only what differs.
//
// Coordinates are the game's: metres, Y up, +X right, +Z forward, positive yaw turns right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/body_id.h"

namespace engine {

// Static bodies never move by simulation (roads, buildings, station volumes). Kinematic bodies
// are moved by gameplay and push dynamic bodies without being pushed back. Dynamic bodies are
// moved by forces, impulses and contacts.
enum class BodyType { Static, Kinematic, Dynamic };

// One box of a compound shape, placed in the body's local frame.
struct BoxPart {
  glm::vec3 halfExtents{0.5f};
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The collision shape of a body, centred on the body's origin (which is also its centre of mass).
struct Shape {
  enum class Kind { Box, Sphere, Capsule, Compound };

  Kind kind = Kind::Box;
  glm::vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;          // Sphere, Capsule
  float height = 2.0f;          // Capsule: full height along local Y, both caps included
  std::vector<BoxPart> boxes{};  // Compound

  static Shape Box(glm::vec3 halfExtents);
  static Shape Sphere(float radius);
  // A capsule standing on local Y. A height below 2 * radius gives a sphere.
  static Shape Capsule(float radius, float height);
  static Shape Compound(std::vector<BoxPart> boxes);
};

struct BodyDesc {
  BodyType type = BodyType::Static;
  Shape shape{};
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Kilograms; used by dynamic bodies (and kept for a kinematic body that later turns dynamic).
  float mass = 1.0f;
  // Friction and restitution of a pair are the products of the two bodies' values.
  float friction = 0.5f;
  float restitution = 0.0f;
  // Fraction of velocity lost per second, each in [0, 1].
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;

  // A trigger never pushes or is pushed; it reports overlaps as TriggerEvents.
  bool isTrigger = false;
  // A disabled body is out of the simulation: it neither collides nor reports.
  bool enabled = true;

  // Locks world axes of a dynamic body: position (x, y, z) and rotation about (x, y, z).
  glm::bvec3 freezePosition{false};
  glm::bvec3 freezeRotation{false};

  std::string tag{};       // "Player", "SlowDown", "Stop", ...
  int layer = 0;           // 0 .. PhysicsWorld::kLayerCount - 1
  uint64_t userValue = 0;  // handed back in every event and hit, e.g. the owning object's handle
};

enum class ContactPhase { Enter, Stay, Exit };

// One overlap of a trigger with another body. When both bodies are triggers, each gets its own
// event with itself as `trigger`.
struct TriggerEvent {
  ContactPhase phase = ContactPhase::Enter;
  BodyId trigger{};
  BodyId other{};
  uint64_t triggerValue = 0;
  uint64_t otherValue = 0;
};

struct ContactPoint {
  glm::vec3 point{0.0f};   // world position, midway between the two surfaces
  glm::vec3 normal{0.0f};  // unit world normal pointing from body b toward body a
  float separation = 0;    // negative while the surfaces overlap
  float impulse = 0;       // normal impulse the solver applied at this point this step (N·s)
};

// Solid contact between bodies a and b. Each touching pair is reported once per step, with a
// the body whose id sorts first; Flipped() gives the same contact seen from b.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Enter;
  BodyId a{};
  BodyId b{};
  uint64_t aValue = 0;
  uint64_t bValue = 0;
  // The touching points this step; empty on Exit.
  std::vector<ContactPoint> points{};
  // Velocity of b relative to a, taken before this step's contacts were solved.
  glm::vec3 relativeVelocity{0.0f};
  // Total impulse the contact applied to a this step (b received the opposite).
  glm::vec3 impulse{0.0f};

  // The same contact from b's side: bodies swapped, normals, velocity and impulse negated.
  CollisionEvent Flipped() const;
  // The contact from the side of `self` (a or b).
  CollisionEvent ForBody(BodyId self) const { return self == b ? Flipped() : *this; }
  // The body that is not `self`; `self` must be a or b.
  BodyId Other(BodyId self) const { return self == a ? b : a; }
};

struct RaycastFilter {
  uint32_t layerMask = 0xffffffffu;  // bit n set: bodies on layer n can be hit
  bool hitTriggers = false;
  BodyId ignore{};  // a body the ray starts inside, typically the caster's own
};

struct RaycastHit {
  BodyId body{};
  uint64_t userValue = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin
  float distance = 0;      // metres from the ray's origin
};

// A joint holds two dynamic bodies together at a shared anchor. Ball: the bodies swing freely
// about the anchor, up to `swingLimitDegrees` away from the pose they were joined in (0: no limit)
// and twist up to `twistLimitDegrees`. Hinge: they turn only about `axis`, between `lowerDegrees`
// and `upperDegrees` from the joined pose. Fixed: they keep the joined pose.
enum class JointKind { Ball, Hinge, Fixed };

struct JointDesc {
  JointKind kind = JointKind::Ball;
  BodyId a{};
  BodyId b{};
  glm::vec3 anchor{0.0f};      // world space, at the time of joining
  glm::vec3 axis{1, 0, 0};     // Hinge: world space, at the time of joining
  float swingLimitDegrees = 0;
  float twistLimitDegrees = 0;
  float lowerDegrees = -90;
  float upperDegrees = 90;
  // Whether the two joined bodies still collide with each other (limbs usually should not).
  bool collideConnected = false;
};

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Surfaces closer than this count as touching: it keeps resting contacts from flickering
  // between Exit and Enter as the solver settles them.
  float contactOffset = 0.01f;
  int solverIterations = 10;
};

}  // namespace engine

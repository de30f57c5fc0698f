#pragma once
// A physics body on an object, as gameplay sees it. The physics bridge keeps the real body in step:
// it reads these flags and velocities before each step and writes the pose and velocities back.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace engine {

enum RigidbodyConstraints : unsigned {
  FreezeNone = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = true;
  unsigned constraints = FreezeNone;
  // Metres per second / radians per second, world space.
  glm::vec3 velocity{0};
  glm::vec3 angularVelocity{0};
  // Centre of mass and inertia follow the colliders (true) or stay as last set.
  bool automaticCenterOfMass = true;
  bool automaticInertiaTensor = true;

  void Sleep() { _sleeping = true; velocity = glm::vec3(0); angularVelocity = glm::vec3(0); }
  void WakeUp() { _sleeping = false; }
  bool IsSleeping() const { return _sleeping; }
  // Impulses queued for the next physics step (newton-seconds, world space).
  void AddForce(glm::vec3 impulse) { _pendingImpulse += impulse; _sleeping = false; }
  glm::vec3 TakePendingImpulse() { auto i = _pendingImpulse; _pendingImpulse = glm::vec3(0); return i; }
  // An impulse at a world point (it also turns the body) and a torque impulse (newton-metre-seconds),
  // both for the next physics step.
  void AddImpulseAtPosition(glm::vec3 impulse, glm::vec3 worldPoint) {
    _pointImpulses.push_back({impulse, worldPoint});
    _sleeping = false;
  }
  void AddTorqueImpulse(glm::vec3 torque) { _pendingTorque += torque; _sleeping = false; }
  struct PointImpulse {
    glm::vec3 impulse, point;
  };
  std::vector<PointImpulse> TakePointImpulses() { return std::exchange(_pointImpulses, {}); }
  glm::vec3 TakePendingTorque() { return std::exchange(_pendingTorque, glm::vec3(0)); }

 private:
  bool _sleeping = false;
  glm::vec3 _pendingImpulse{0};
  glm::vec3 _pendingTorque{0};
  std::vector<PointImpulse> _pointImpulses;
};

}  // namespace engine

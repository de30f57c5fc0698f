#pragma once
// A joint from this object's body to the body of `connectedBody`, as authored. Both objects need
// a Collider and a Rigidbody; the physics bridge joins them once both bodies exist, in the pose
// they have then, and the joint goes with either body. Rag dolls hang their limbs together this way.
// Template type "Joint":
//   { "type": "Joint", "connectedBody": "@../Torso", "kind": "ball" | "hinge" | "fixed",
//     "anchor": [0, 0.5, 0], "axis": [1, 0, 0], "swingLimit": 60, "twistLimit": 20,
//     "lower": -90, "upper": 0 }
// Angles in degrees; anchor and axis in this object's local space. Main thread only.
#include "engine/core/handle.h"
#include "engine/pool/pooled.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {

class GameObject;

enum class JointType { Ball, Hinge, Fixed };

class Joint : public Component, public IPooled {
 public:
  JointType kind = JointType::Ball;
  Handle<GameObject> connectedBody;
  // Joins to `body`. A pooled instance gets fresh handles each time it is taken, so a joint set
  // this way to a part of its own instance finds that part again after every reuse.
  void SetConnectedBody(GameObject& body);
  void OnSpawned() override;
  glm::vec3 anchor{0};
  glm::vec3 axis{1, 0, 0};
  float swingLimit = 0;  // Ball: 0 swings freely
  float twistLimit = 0;
  float lower = -90, upper = 90;  // Hinge
  bool enableCollision = false;

 private:
  GameObject* _connectedPart = nullptr;
};

}  // namespace engine

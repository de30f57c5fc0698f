#pragma once
// A simple pose animator for the low-poly people: named flags, as an animation state machine
// would take them, pick a pose for the limbs each frame. Guests use "isWaving", "isWalking" and
// "isSitting"; the seated passenger uses "TurnLeft" and "TurnRight", which lean its body; a
// pedestrian hit by the car lies down with "isDead". Limbs
// pivot at the hip or shoulder and hang down their -Y axis. Template type "PersonAnimator":
//
//   { "type": "PersonAnimator", "body": "@Model", "armLeft": "@Model/ArmLeft", "armRight": "@Model/ArmRight",
//     "legLeft": "@Model/LegLeft", "legRight": "@Model/LegRight" }
//
// Every bone is optional. Main thread only.
#include "engine/scene/component.h"

#include <map>
#include <string>

namespace curbside {

class PersonAnimator : public engine::Component {
 public:
  engine::Transform* body = nullptr;
  engine::Transform* armLeft = nullptr;
  engine::Transform* armRight = nullptr;
  engine::Transform* legLeft = nullptr;
  engine::Transform* legRight = nullptr;

  void SetBool(const std::string& name, bool value) { _flags[name] = value; }
  // False for a flag never set.
  bool GetBool(const std::string& name) const;
  // Sets every flag to false.
  void ResetFlags();

 protected:
  void Update() override;

 private:
  std::map<std::string, bool> _flags;
  float _time = 0;  // seconds of game time the animator has run, for the swings
};

}  // namespace curbside

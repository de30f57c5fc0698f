/*
 * Turns named flags into limb rotations. Each update starts from neutral rotations, lets sitting
 * win over walking, lays the wave over the right arm, and then writes the bones. Poses are not
 * blended, so one lasts as long as its flag is set. The dead pose is written after the others and
 * returns before the body's position and lean are set back.
 */
#include "game/delivery/person_animator.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace curbside {
namespace {
glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

void Pose(engine::Transform* bone, glm::quat q) {
  if (bone) bone->SetLocalRotation(q);
}
}  // namespace

bool PersonAnimator::GetBool(const std::string& name) const {
  auto it = _flags.find(name);
  return it != _flags.end() && it->second;
}

void PersonAnimator::ResetFlags() {
  for (auto& [name, value] : _flags) value = false;
}

void PersonAnimator::Update() {
  _time += static_cast<float>(GetWorld().GetClock().DeltaTime());
  const float pi2 = 6.2831853f;
  glm::quat armL{1, 0, 0, 0}, armR{1, 0, 0, 0}, legL{1, 0, 0, 0}, legR{1, 0, 0, 0};
  if (GetBool("isSitting")) {
    // Thighs forward, hands on the knees.
    legL = legR = AboutX(-85);
    armL = armR = AboutX(-40);
  } else if (GetBool("isWalking")) {
    // 1.8 swings a second. A quarter period in, at about 0.14 s, swing is 28: left leg 28 degrees,
    // right leg -28, left arm -22.4, so each arm moves against the leg on its side.
    float swing = 28.0f * std::sin(_time * pi2 * 1.8f);
    legL = AboutX(swing);
    legR = AboutX(-swing);
    armL = AboutX(-swing * 0.8f);
    armR = AboutX(swing * 0.8f);
  }
  if (GetBool("isWaving")) {
    // The right arm goes up beside the head and sways.
    armR = AboutZ(150.0f + 18.0f * std::sin(_time * pi2 * 2.5f));
  }
  Pose(armLeft, armL);
  Pose(armRight, armR);
  Pose(legLeft, legL);
  Pose(legRight, legR);
  if (GetBool("isDead")) {
    // Knocked down: flat on the back, arms thrown out.
    Pose(armLeft, AboutZ(-100));
    Pose(armRight, AboutZ(100));
    Pose(body, AboutX(-90));
    if (body) body->SetLocalPosition(glm::vec3(0, 0.2f, 0));
    return;
  }
  // Takes back the 0.2 lift of the dead pose once "isDead" clears. Any other local offset given to
  // the body is overwritten here too.
  if (body && body->LocalPosition() != glm::vec3(0)) body->SetLocalPosition(glm::vec3(0));
  float lean = GetBool("TurnLeft") ? 8.0f : (GetBool("TurnRight") ? -8.0f : 0.0f);
  Pose(body, AboutZ(lean));
}

}  // namespace curbside

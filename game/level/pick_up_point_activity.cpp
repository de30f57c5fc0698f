/*
 * Arms a station by switching its trigger volumes and putting a fresh indicator component on one
 * of two marker objects. The normal and the red marker exclude each other: arming either through
 * its own method hides the other.
 */
#include "game/level/pick_up_point_activity.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/level/pick_up_indicator.h"

namespace curbside {

void PickUpPointActivity::SetVolumes(engine::GameObject* slowDown, engine::GameObject* stop,
                                    engine::GameObject* redIndicator) {
  _slowDown = slowDown;
  _stop = stop;
  _redIndicator = redIndicator;
}

void PickUpPointActivity::InitializedPickup(bool value) {
  if (_stop) _stop->SetActive(value);
  if (_slowDown) _slowDown->SetActive(value);
}

// The type is written with its namespace because the member PickUpIndicator hides the class name
// inside this class.
curbside::PickUpIndicator* PickUpPointActivity::FreshIndicator(engine::GameObject& object) {
  for (auto* old : object.GetComponents<curbside::PickUpIndicator>()) object.GetScene().Destroy(*old);
  object.SetActive(true);
  return &object.AddComponent<curbside::PickUpIndicator>();
}

engine::GameObject* PickUpPointActivity::CheckpointChild() const {
  for (auto* child : transform().Children())
    if (child->gameObject().Name() == "Checkpoint") return &child->gameObject();
  return nullptr;
}

void PickUpPointActivity::InitializedPickUpIndicator(bool isRedIndicator) {
  if (!PickUpIndicator) return;
  if (PointBase) PointBase->SetActive(true);
  auto* indicator = FreshIndicator(*PickUpIndicator);
  indicator->isRedIndicator = isRedIndicator;
  // The spinning part is child 1, so at least two children are needed.
  if (auto* checkpoint = CheckpointChild(); checkpoint && checkpoint->transform().ChildCount() >= 2) {
    auto& spinner = checkpoint->transform().GetChild(1)->gameObject();
    // A pass turns the spinner by 540 degrees, which leaves it half a turn off; the identity
    // rotation undoes that.
    spinner.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (!isRedIndicator) indicator->checkPointMove = &spinner;
  }
  if (_redIndicator) _redIndicator->SetActive(false);
}

void PickUpPointActivity::InitializedPackagePoint(bool /*hasPackage*/) {
  if (!PickUpIndicator) return;
  if (PointBase) PointBase->SetActive(true);
  // The component's default already marks it as red, so no flag is set.
  FreshIndicator(*PickUpIndicator);
}

void PickUpPointActivity::InitializedRedIndicator() {
  if (!_redIndicator) return;
  if (PointBase) PointBase->SetActive(true);
  FreshIndicator(*_redIndicator)->isRedIndicator = true;
  if (PickUpIndicator) PickUpIndicator->SetActive(false);
}

}  // namespace curbside

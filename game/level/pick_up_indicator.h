#pragma once
// The floating marker of a live station: a pick-up, a parcel point or a drop-off (a red
// indicator), or a checkpoint. It is added fresh to the indicator object each time its station is
// armed (PickUpPointActivity), so no state carries over from an earlier level. The vehicle passes
// through the object (tagged "PickUpIndicator") to count it. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace curbside {

class PickUpIndicator : public engine::Component {
 public:
  float upDuration = 1.0f;    // seconds of one bob up
  float downDuration = 1.0f;  // seconds of one bob down
  int loopCount = -1;         // bob repetitions; -1 is endless
  // True for pick-up, parcel and drop-off indicators; false for a checkpoint.
  bool isRedIndicator = true;
  // The spinning part of a checkpoint, or nullptr.
  engine::GameObject* checkPointMove = nullptr;

  // The live indicator on an object: the one that is not being removed by a re-arm (a removed
  // component stays on its object, disabled, until the end of the frame).
  static PickUpIndicator* LiveOn(const engine::GameObject& object);

  // Bobs up one metre and back, `loopCount` times, from the indicator's rest place.
  void EffectStart();
  // The vehicle drove through: count the checkpoint once, spin, then shrink away.
  void EffectEnd();
  // Spins `target` one and a half turns about its vertical axis in 0.4 s.
  static void RotateObjectTo540Degrees(engine::GameObject& target);
  // True once the vehicle's pass was counted; later passes only replay the effect.
  bool HasCrossed() const { return _hasCrossed; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  // Euler angles (degrees) and local scale taken on the first frame, restored after the passing
  // effect.
  glm::vec3 _originalRotation{0};
  glm::vec3 _originalScale{1};
  bool _hasCrossed = false;  // already counted
  engine::Sequence _moveSequence;
  engine::Sequence _mySequence;
};

// Checkpoint scenery whose banner spins each time a checkpoint is passed.
class CheckPointInGameView : public engine::Component {
 public:
  // The banner that spins (the template's "_banner"), or nullptr.
  void SetBanner(engine::GameObject* banner) { _banner = banner; }
  void RotateBanner(engine::GameObject& target) { PickUpIndicator::RotateObjectTo540Degrees(target); }

 protected:
  void Awake() override;

 private:
  engine::GameObject* _banner = nullptr;
};

}  // namespace curbside

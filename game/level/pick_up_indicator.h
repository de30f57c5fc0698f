#pragma once
// The floating marker of a live station: a pick-up, a parcel point or a drop-off (a red
// indicator), or a checkpoint. It is added fresh to the indicator object each time its station is
// armed (PickUpPointActivity), so no state carries over from an earlier level. The vehicle passes
// through the object (tagged "PickUpIndicator") to count it. Main thread only.
//
// The bobbing and the passing effect (EffectStart, EffectEnd, RotateObjectTo540Degrees) and their
// tween sequences are not built yet; this holds the indicator's settings and counting state.
#include "engine/scene/component.h"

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

  // Euler angles (degrees) and local scale taken on the first frame, restored after the passing
  // effect.
  glm::vec3 _originalRotation{0};
  glm::vec3 _originalScale{1};
  bool _hasCrossed = false;  // already counted

  // The live indicator on an object: the one that is not being removed by a re-arm (a removed
  // component stays on its object, disabled, until the end of the frame).
  static PickUpIndicator* LiveOn(const engine::GameObject& object);

 protected:
  void Start() override;
};

}  // namespace curbside

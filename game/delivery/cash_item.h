#pragma once
// One cash pick-up on a bonus route. Its value is drawn once, when the object first starts, from 3
// to 9; a pick-up reused from the pool keeps it. The vehicle collects it by driving through it
// (tag "Cash"). Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace curbside {

class CashItem : public engine::Component {
 public:
  int cashValue = 0;
  int GetCashValue() const { return cashValue; }
  // Where the pick-up shows on the UI canvas (canvas units, y up): through the main camera onto
  // the screen; the canvas origin when there is no main camera or canvas.
  glm::vec2 GetPosUI() const;

 protected:
  void Awake() override;
};

}  // namespace curbside

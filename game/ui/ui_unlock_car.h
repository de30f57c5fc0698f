#pragma once
// The free car the filled unlock bar gives (the garage issue builds the screen out).
#include "game/ui/ui_element.h"

namespace curbside {

class UIUnlockCar : public UIElement {
 public:
  static constexpr const char* kClassName = "UIUnlockCar";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // Picks the car the filled bar gives; the garage issue decides which. Counts the calls.
  virtual void GetUnlockCar() { ++unlockRequests; }
  int unlockRequests = 0;
};

}  // namespace curbside

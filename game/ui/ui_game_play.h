#pragma once
// A minimal screen nothing in the game opens yet.
#include "game/ui/ui_element.h"

namespace curbside {

class UIGamePlay : public UIElement {
 public:
  static constexpr const char* kClassName = "UIGamePlay";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
};

}  // namespace curbside

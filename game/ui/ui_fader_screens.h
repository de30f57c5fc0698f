#pragma once
// A full-screen fade; nothing in the game opens it yet.
#include "game/ui/ui_element.h"

namespace curbside {

class UIFaderScreens : public UIElement {
 public:
  static constexpr const char* kClassName = "UIFaderScreens";
  static constexpr const char* Fade = "fade";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // Always ends on top, then plays its fade.
  void Show() override;
};

}  // namespace curbside

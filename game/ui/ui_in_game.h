#pragma once
// A minimal screen nothing in the game opens yet; a pause button in its template may call
// "UIPause".
#include "engine/ui/screen_binder.h"
#include "game/ui/ui_element.h"

namespace curbside {

class UIInGame : public UIElement {
 public:
  static constexpr const char* kClassName = "UIInGame";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // The game has no pause screen, so it does nothing.
  void UIPause() {}

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override {
    UIElement::DeclareParts(binder);
    binder.Operation("UIPause", [this] { UIPause(); });
  }
};

}  // namespace curbside

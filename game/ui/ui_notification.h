#pragma once
// A short message over everything for a few seconds.
#include "game/ui/ui_element.h"

#include <string>

namespace engine {
class Text;
}

namespace curbside {

class UINotification : public UIElement {
 public:
  static constexpr const char* kClassName = "UINotification";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  engine::Text* message = nullptr;
  // Shows `text` (the caller shows the screen) and, when `seconds` > 0, hides the screen after
  // that many seconds of game time; a second notice while one shows restarts the wait.
  void Setup(const std::string& text, float seconds);
  // The last message shown.
  std::string LastMessage() const { return _last; }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;

 private:
  std::string _last;
  engine::RoutineId _hide = 0;
};

}  // namespace curbside

#pragma once
// Two small screens nothing in the game opens yet, kept ready for the screens that will:
//   UIPopUpNotification  a message over the dimming panel with a continue button (which does
//                        nothing of its own yet) and a back button that closes it;
//   UINewRace            a screen that closes with a click;
//   UIPopUpNoInternet    the game's own no-internet notice, whose retry button clicks (the
//                        connectivity check shows the SDK's popup, over every screen, instead).
#include "game/ui/ui_element.h"

namespace engine {
class Button;
}

namespace curbside {

class UIPopUpNotification : public UIElement {
 public:
  static constexpr const char* kClassName = "UIPopUpNotification";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return true; }
  const char* ClassName() const override { return kClassName; }

  engine::Button* continueButton = nullptr;
  engine::Button* backButton = nullptr;
  engine::GameObject* fade = nullptr;

  void ContinueButton() {}
  void BackButton() { Hide(); }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override;
};

class UINewRace : public UIElement {
 public:
  static constexpr const char* kClassName = "UINewRace";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // Clicks, then closes.
  void Hide() override;
};

class UIPopUpNoInternet : public UIElement {
 public:
  static constexpr const char* kClassName = "UIPopUpNoInternet";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return true; }
  const char* ClassName() const override { return kClassName; }

  engine::Button* retryButton = nullptr;

  void RetryButton();

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Start() override;
};

}  // namespace curbside

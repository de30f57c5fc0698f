#pragma once
// A full screen or popup. Screens are found or made through GameUI::Get<T>() and opened and closed
// with Show() and Hide(), which keep GameUI's stack and its dimming panel right. A derived Show or
// Hide must call the base one (a Hide always ends in UIElement::Hide, or HideAll cannot empty the
// stack). Every screen class names itself (ClassName) for its template "GameUI/" + class name.
// Main thread only.
#include "engine/scene/component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
}

namespace curbside {

class UIElement : public engine::Component {
 public:
  // Raised each time the screen is hidden.
  std::vector<std::function<void()>> onHidden;
  // The child that carries the visible content: on while shown, off while hidden. May be null.
  engine::GameObject* holder = nullptr;

  // Only the screen's own code closes it (a tap on the dimming panel does not).
  virtual bool ManualHide() const = 0;
  // Hiding unregisters and destroys the screen; the next Get makes a fresh one.
  virtual bool DestroyOnHide() const = 0;
  // The dimming panel sits right behind this screen while it is the top one that asks for it.
  virtual bool UseBehindPanel() const = 0;
  virtual const char* ClassName() const = 0;
  virtual void Show();
  virtual void Hide();
  // Shown: in GameUI's stack.
  bool IsShown() const;
  // Run first thing on wake: a template wires its references to other objects' components here,
  // since those components are attached only after the template's objects all exist.
  std::vector<std::function<void()>> bindings;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// The three minimal screens nothing in the game opens yet.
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

class UIGamePlay : public UIElement {
 public:
  static constexpr const char* kClassName = "UIGamePlay";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
};

class UIInGame : public UIElement {
 public:
  static constexpr const char* kClassName = "UIInGame";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // The pause button's handler; the game has no pause screen, so it does nothing.
  void UIPause() {}
};

// A spinner that turns clockwise while shown; Setup can make it hide itself after a while.
class UIWaiting : public UIElement {
 public:
  static constexpr const char* kClassName = "UIWaiting";
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return true; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }
  // Above 0: hides itself after that many seconds of game time.
  void Setup(float timeAutoHide);
  // What turns (nullptr: nothing) and how fast, in degrees a second.
  void SetSpin(engine::GameObject* spinTransform, float spinSpeed) {
    _spinTransform = spinTransform;
    _spinSpeed = spinSpeed;
  }
  float SpinSpeed() const { return _spinSpeed; }

 protected:
  void Update() override;

 private:
  engine::GameObject* _spinTransform = nullptr;
  float _spinSpeed = 100;  // degrees a second
};

// Registers the screens' component types for the templates (the framework's own and the game's).
void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace curbside

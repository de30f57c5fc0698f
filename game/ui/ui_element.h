#pragma once
// A full screen or popup. Screens are found or made through GameUI::Get<T>() and opened and closed
// with Show() and Hide(), which keep GameUI's stack and its dimming panel right. A derived Show or
// Hide must call the base one (a Hide always ends in UIElement::Hide, or HideAll cannot empty the
// stack). Every screen class names itself (ClassName) for its template "GameUI/" + class name.
//
// A screen's template lists its parts once ("parts", engine/ui/screen_binder.h); the class declares
// once, in DeclareParts, the fields they go to and the operations its buttons may call, and the
// parts are bound when the screen wakes. Main thread only.
#include "engine/core/handle.h"
#include "engine/scene/component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class ScreenBinder;
}  // namespace engine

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
  // The button that closes or leaves this screen (its template's part marked "back"), which the
  // desktop's Esc presses; null when it has none (the HUD).
  engine::Button* BackButton() const { return _backButton; }

  // The screen's factory hands over its template's "parts" (null: none) and the instance's root;
  // they are bound when the screen wakes. `templateName` names the screen in every error.
  void TakeParts(std::string templateName, nlohmann::json parts, engine::GameObject& root);
  // What binding the parts logged (empty for a screen made without a template).
  const std::vector<std::string>& BindErrors() const { return _bindErrors; }

 protected:
  // The parts this class takes and the operations its buttons may name, said once. A derived
  // class calls its base's first: this one takes the optional "holder" and offers "Hide".
  virtual void DeclareParts(engine::ScreenBinder& binder);
  void Awake() override;
  void OnDestroy() override;

 private:
  struct TemplateParts {
    std::string templateName;
    nlohmann::json parts;
    engine::Handle<engine::GameObject> root;
  };
  std::optional<TemplateParts> _templateParts;
  std::vector<std::string> _bindErrors;
  engine::Button* _backButton = nullptr;
};

}  // namespace curbside

#pragma once
// A screen's parts are named once, in its template; a binder hands them to the screen's class.
//
// The template's screen entry lists them under "parts", each under the name the class knows it by:
//
//   "parts": {
//     "money":    {"path": "@Holder/CashHolder/Money", "type": "Text"},
//     "skinMenu": {"path": "@Holder/Start/SkinMenu", "type": "Object", "onClick": "OpenGarage"},
//     "rows":     {"paths": ["@Holder/Rows/Row0", "@Holder/Rows/Row1"], "type": "Object"},
//     "close":    {"path": "@Holder/Panel/Close", "type": "Button", "onClick": "Hide"}
//   }
//
// A "path" runs from the template's root ("@" alone is the root), as every template reference
// does. "type" is "Object" (the object itself) or the component the part must carry ("Text",
// "Image", "Button", "RectTransform", "CanvasGroup", "UiAnimator", "Slider", "Toggle", "TextInput"). "onClick" names the screen's
// operation that the part's Button calls when it is pressed; a part that only connects a button
// needs no place in the class. `"back": true` makes a button part the screen's way back: the one a
// desktop's Esc (a phone's back key) presses (BackButton).
//
// The class says once which parts it takes (Part: the name and the field it goes to) and which
// operations its buttons may call (Operation, by name); Bind then fills the fields, connects the
// buttons and logs each mismatch as an error naming the screen and the part: a part the template
// lacks, a path that names nothing, an object without the part's component, a type the template
// and the class disagree on, a part the class does not take, an unknown operation, a click on an
// object with no Button. A part that failed leaves its field null, so the screen runs on without
// it. One binder binds one screen once. Main thread only.
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The name a component type goes by in a template's "type". Specialise it for a component of your
// own to take it as a part.
template <class C>
struct PartType;
template <>
struct PartType<RectTransform> {
  static constexpr const char* kName = "RectTransform";
};
template <>
struct PartType<Image> {
  static constexpr const char* kName = "Image";
};
template <>
struct PartType<Text> {
  static constexpr const char* kName = "Text";
};
template <>
struct PartType<Button> {
  static constexpr const char* kName = "Button";
};
template <>
struct PartType<CanvasGroup> {
  static constexpr const char* kName = "CanvasGroup";
};
template <>
struct PartType<UiAnimator> {
  static constexpr const char* kName = "UiAnimator";
};
template <>
struct PartType<Slider> {
  static constexpr const char* kName = "Slider";
};
template <>
struct PartType<Toggle> {
  static constexpr const char* kName = "Toggle";
};
template <>
struct PartType<TextInput> {
  static constexpr const char* kName = "TextInput";
};

class ScreenBinder {
 public:
  enum class Need { Required, Optional };
  static constexpr const char* kObject = "Object";

  // `screen` names the screen in every line logged (its template's name).
  explicit ScreenBinder(std::string screen) : _screen(std::move(screen)) {}

  // The class's side. `out` must outlive Bind; an optional part may be left out of the template.
  void Part(const std::string& name, GameObject*& out, Need need = Need::Required);
  void Part(const std::string& name, std::vector<GameObject*>& out, Need need = Need::Required);
  template <class C>
  void Part(const std::string& name, C*& out, Need need = Need::Required) {
    out = nullptr;
    Declared part;
    part.type = PartType<C>::kName;
    part.need = need;
    part.take = [&out](GameObject& o) { return (out = o.template GetComponent<C>()) != nullptr; };
    Declare(name, std::move(part));
  }
  // An operation a button may name in "onClick". Registered once per name.
  void Operation(const std::string& name, std::function<void()> operation);

  // The template's side: binds `parts` (the entry's "parts"; null when it has none) to the
  // objects under `root`. Returns the number of errors logged.
  int Bind(const nlohmann::json& parts, GameObject& root);
  // The errors Bind logged, without the screen's name in front.
  const std::vector<std::string>& Errors() const { return _errors; }
  // The button of the part marked "back", or null when the template marks none.
  Button* BackButton() const { return _back; }
  const std::string& Screen() const { return _screen; }

 private:
  struct Declared {
    std::string type;
    Need need = Need::Required;
    bool list = false;
    std::function<bool(GameObject&)> take;              // one object: false when it lacks the type
    std::function<void(std::vector<GameObject*>)> takeList;  // a list: the objects by position
    bool seen = false;
  };
  void Declare(const std::string& name, Declared part);
  void BindOne(const std::string& name, const nlohmann::json& entry, GameObject& root);
  GameObject* Find(GameObject& root, const std::string& path) const;
  void Error(std::string message);

  std::string _screen;
  std::map<std::string, Declared> _parts;
  std::map<std::string, std::function<void()>> _operations;
  std::vector<std::string> _errors;
  bool _bound = false;
  Button* _back = nullptr;
};

}  // namespace engine

#pragma once
// The root of the game's UI canvas. It finds or makes each screen by its class (a screen's template
// is "GameUI/" + its class name), keeps the stack of shown screens in drawing order, puts the one
// dimming panel right behind the top-most shown screen that wants it, and raises a transparent
// panel over everything that swallows every touch while input is blocked. One a world
// (GameUI::Of). Main thread only.
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/ui/singleton.h"
#include "game/ui/ui_element.h"

#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class Canvas;
}

namespace curbside {

class GameUI : public Singleton<GameUI> {
 public:
  // The world's GameUI (made on a new object when there is none yet).
  static GameUI& Of(engine::World& world) { return Instance(world, "GameUI"); }

  std::vector<UIElement*> ActiveElements;  // bottom first; the last one is on top
  std::map<std::type_index, UIElement*> Elements;
  engine::GameObject* FrontPanel = nullptr;
  engine::GameObject* BehindPanel = nullptr;
  std::string FolderPath = "GameUI/";
  engine::GameObject* carCamera = nullptr;  // on while the garage is open
  engine::GameObject* itemKey = nullptr;    // the key icon the key pick-up flies
  engine::GameObject* itemCash = nullptr;   // the cash icon a cash pick-up flies to the counter

  int ActiveCount() const { return static_cast<int>(ActiveElements.size()); }

  // The registered T, else a new one from its template; nullptr (logged) when there is no
  // template, so a caller must check.
  template <class T>
  T* Get() {
    if (auto it = Elements.find(std::type_index(typeid(T))); it != Elements.end())
      return dynamic_cast<T*>(it->second);
    std::string path = FolderPath + T::kClassName;
    auto& templates = GetWorld().GetTemplates();
    if (!templates.Find(path)) {
      engine::Log::Error("GameUI: there is no screen template \"{}\"", path);
      return nullptr;
    }
    engine::GameObject* made = templates.Instantiate(gameObject().GetScene(), path, &transform());
    if (made) SetParent(*made, transform());
    auto it = Elements.find(std::type_index(typeid(T)));
    if (it == Elements.end()) {
      engine::Log::Error("GameUI: the template \"{}\" holds no {}", path, T::kClassName);
      return nullptr;
    }
    return dynamic_cast<T*>(it->second);
  }

  void Submit(UIElement& element);
  void ShowOnTop(UIElement& element);
  void Unsubmit(UIElement& element);
  void HideOnTop();
  // The desktop's Esc (a phone's back key): the top shown screen that has a way back
  // (UIElement::BackButton) is left as a press on that button would leave it, when the button
  // would take a press. Nothing while input is blocked, nor when the top is a dimmed screen with no
  // way back (it asks for a choice); screens with neither under the top (the HUD, a notice) are
  // passed over. True when a button was pressed.
  bool Back();
  void HideAll();
  void Block(bool value);
  bool IsBlocked() const;
  bool CheckUIElent(const std::string& elementName) const;
  void Register(UIElement& element);
  void Unregister(UIElement& element);

  // Child of `parent` with local scale 1 and local position 0.
  static void SetParent(engine::GameObject& target, engine::Transform& parent);
  engine::Canvas* GetCanvas() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateBehindPanelSibling();
  engine::GameObject& MakePanel(const std::string& name, glm::vec4 color);
};

}  // namespace curbside

/*
 * Keeps two separate lists of screens by raw pointer: Elements, a registry by class, and
 * ActiveElements, the stack of shown ones. Submit, ShowOnTop and Unsubmit change the stack and
 * then have UpdateBehindPanelSibling place the dimming panel anew, so the panel follows from the
 * stack's order. HideOnTop, Back and HideAll read the stack and leave through the screen's own
 * Hide or back button. Block works apart from the stack, through FrontPanel alone.
 */
#include "game/ui/game_ui.h"

#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

#include <algorithm>

namespace curbside {

void GameUI::Awake() {
  Singleton<GameUI>::Awake();
  // A GameUI that is not the one the world answers with makes no panels, so its FrontPanel and
  // BehindPanel stay null; Block, IsBlocked and UpdateBehindPanelSibling check for that.
  if (GetWorld().Get<GameUI>() != this) return;
  FrontPanel = &MakePanel("FrontPanel", {1, 1, 1, 0});
  BehindPanel = &MakePanel("BehindPanel", {0, 0, 0, 0.9725f});
  BehindPanel->AddComponent<engine::Button>().AddListener([this] { HideOnTop(); });
}

void GameUI::OnDestroy() {
  Singleton<GameUI>::OnDestroy();
  ActiveElements.clear();
  Elements.clear();
}

engine::GameObject& GameUI::MakePanel(const std::string& name, glm::vec4 color) {
  auto& o = gameObject().GetScene().CreateObject(name, &transform());
  SetParent(o, transform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  // The whole canvas with 2 units to spare on every side.
  rt.Stretch(-2);
  o.AddComponent<engine::Image>().color = color;
  o.SetActive(false);
  return o;
}

void GameUI::SetParent(engine::GameObject& target, engine::Transform& parent) {
  target.transform().SetParent(&parent, false);
  target.transform().SetLocalScale(glm::vec3(1));
  target.transform().SetLocalPosition(glm::vec3(0));
}

engine::Canvas* GameUI::GetCanvas() const { return gameObject().GetComponent<engine::Canvas>(); }

// The key is the object's run-time class, and Get<T> looks up exactly T, so a screen registered as
// a subclass of T is not found under T.
void GameUI::Register(UIElement& element) {
  // A second screen of a class already registered stays out of the registry.
  Elements.emplace(std::type_index(typeid(element)), &element);
}

void GameUI::Unregister(UIElement& element) {
  auto it = Elements.find(std::type_index(typeid(element)));
  // The pointer is compared too, so a second screen of the same class can leave without evicting
  // the registered one.
  if (it != Elements.end() && it->second == &element) Elements.erase(it);
}

// A screen already on the stack keeps its place here; ShowOnTop is the one that moves it up.
void GameUI::Submit(UIElement& element) {
  if (std::find(ActiveElements.begin(), ActiveElements.end(), &element) != ActiveElements.end()) return;
  ActiveElements.push_back(&element);
  element.transform().SetAsLastSibling();
  UpdateBehindPanelSibling();
}

void GameUI::ShowOnTop(UIElement& element) {
  std::erase(ActiveElements, &element);
  ActiveElements.push_back(&element);
  element.transform().SetAsLastSibling();
  UpdateBehindPanelSibling();
}

void GameUI::Unsubmit(UIElement& element) {
  auto before = ActiveElements.size();
  std::erase(ActiveElements, &element);
  if (ActiveElements.size() != before) UpdateBehindPanelSibling();
}

void GameUI::UpdateBehindPanelSibling() {
  if (!BehindPanel) return;
  // Back under the root first, so the panel is not left a child of a screen that has gone off the
  // stack.
  BehindPanel->transform().SetParent(&transform(), false);
  UIElement* target = nullptr;
  for (auto it = ActiveElements.rbegin(); it != ActiveElements.rend(); ++it)
    if ((*it)->UseBehindPanel()) {
      target = *it;
      break;
    }
  if (!target) {
    BehindPanel->SetActive(false);
    return;
  }
  BehindPanel->SetActive(true);
  // Inside the target as its first child, the panel is drawn before the screen's other children
  // and above the screens below. With A (dimmed), B, C (dimmed) shown, it sits in C, and moves to
  // A once C leaves.
  SetParent(*BehindPanel, target->transform());
  BehindPanel->transform().SetAsFirstSibling();
}

void GameUI::HideOnTop() {
  if (ActiveElements.empty()) return;
  UIElement* top = ActiveElements.back();
  // A screen whose ManualHide is true ignores a tap on the dimming panel and stays up.
  if (!top->ManualHide()) top->Hide();
}

bool GameUI::Back() {
  if (IsBlocked()) return false;
  for (auto it = ActiveElements.rbegin(); it != ActiveElements.rend(); ++it) {
    UIElement* element = *it;
    if (auto* back = element->BackButton()) {
      // A back button that would not take a press ends the search, so the key never reaches a
      // screen underneath it.
      if (!engine::Canvas::Responds(*back)) return false;
      back->Invoke();
      return true;
    }
    if (element->UseBehindPanel()) return false;
  }
  return false;
}

void GameUI::HideAll() {
  // A screen whose Hide does not leave the stack at once (it waits for an animation) would keep
  // this loop spinning; such a screen is taken off the stack here and the fault logged.
  while (!ActiveElements.empty()) {
    UIElement* first = ActiveElements.front();
    first->Hide();
    if (!ActiveElements.empty() && ActiveElements.front() == first) {
      engine::Log::Error("GameUI:HideAll: {} stayed shown after Hide; taken off the stack", first->ClassName());
      Unsubmit(*first);
    }
  }
}

// A plain switch, not a count: one Block(false) undoes any number of Block(true) calls.
void GameUI::Block(bool value) {
  if (!FrontPanel) return;
  FrontPanel->SetActive(value);
  if (value) FrontPanel->transform().SetAsLastSibling();
  else FrontPanel->transform().SetAsFirstSibling();
}

bool GameUI::IsBlocked() const { return FrontPanel && FrontPanel->ActiveSelf(); }

// True only for a screen that is both registered and on the stack; a registered but hidden one
// gives false.
bool GameUI::CheckUIElent(const std::string& elementName) const {
  for (auto& [type, element] : Elements)
    if (element->ClassName() == elementName)
      return std::find(ActiveElements.begin(), ActiveElements.end(), element) != ActiveElements.end();
  return false;
}

}  // namespace curbside

#pragma once
// The layer every level-end screen (win, continue offer, lose) draws on: the game screen's
// "GameOver" part, its fade, the pop-in its elements share and the opening every level-end screen
// makes (the checkpoint panel up, the banner swapped for the screen's MREC, the top bar away).
// Added to the game screen's object by UIManager, which holds the parts it shows. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace curbside {

class GameAds;
class UIManager;

class LevelEndLayer : public engine::Component {
 public:
  void Setup(UIManager& ui) { _ui = &ui; }
  // Fades the layer in or out over 0.3 s (it is switched off once faded out); the next and retry
  // buttons take taps exactly while it is shown.
  void UpdateGameOverCanvas(bool isShow);
  // Pop-in: from scale 0, active, growing to 1 over `duration` after `delay` (ease out-back).
  static void OutBackScale(engine::GameObject& scaleObject, float duration, float delay,
                           std::function<void()> onCompleteAction = {});
  void CommonOpening(const std::string& mrecPlacement);
  // The title's plate (the parent of the level-end title), or nullptr.
  engine::GameObject* TitlePlate() const;

  // Small helpers the level-end screens share; each ignores a missing part.
  static void SetActive(engine::GameObject* o, bool on);
  static void SetLocalX(engine::GameObject* o, float x);
  static void SetLocalY(engine::GameObject* o, float y);
  static void SetInteractable(engine::GameObject* o, bool on);
  static void SetAnimatorEnabled(engine::GameObject* o, bool on);

  UIManager& Ui() const { return *_ui; }
  GameAds& Ads() const;
  void Sound(const std::string& name) const;

 private:
  UIManager* _ui = nullptr;
  engine::Tween _overFade;
};

}  // namespace curbside

#pragma once
// The game's screens as a layer of the world's input router: a press lands on them where the
// canvas has a raycast target under the point, and a button runs when the finger lifts over the
// button it went down on, as on a phone; a slider or page view under the finger drags with it
// (then the button does not run), and a text field takes the focus. Presses the screens take never reach the world's touch
// input, so the car does not hear them; the input still answers "over the UI" from this canvas.
//
// Add it to the canvas's object. Main thread only.
#include "engine/input/input_router.h"
#include "engine/scene/component.h"

#include <optional>
#include <string>

namespace engine {

class Button;
class Canvas;
class GameObject;

class CanvasPressLayer : public Component {
 public:
  // The button the last completed tap ran: for comparing only, it may be gone since (its
  // listeners may have closed its screen).
  const Button* LastClicked() const { return _lastClicked; }
  // Taps that ran a button so far.
  int Clicks() const { return _clicks; }
  const std::string& LayerName() const { return _name; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Canvas* _canvas = nullptr;
  int _layer = 0;
  std::string _name;
  const Button* _lastClicked = nullptr;
  int _clicks = 0;
};

// Where a finger aims to press `element` on `canvas`: the centre of its drawn rectangle in
// pixels, or nothing when it is not shown (inactive, or not a rectangle).
std::optional<glm::vec2> AimAt(Canvas& canvas, GameObject& element);

// Taps `element` the way a finger does: at its drawn centre, through `router`, so whatever lies
// over it there (an ad, an SDK screen, another screen) takes the tap instead. True when the
// element's own button (or the button it is part of) ran. With `lookFirst` (the bot, which
// sees the screen as a player does) a tap that would not reach the element is not made at all.
bool TapElement(InputRouter& router, Canvas& canvas, GameObject& element, bool lookFirst = false);
// The same for the element at `path` below the canvas ("UIManager/Holder/GameOver/Next").
bool TapElement(InputRouter& router, Canvas& canvas, const std::string& path, bool lookFirst = false);

}  // namespace engine

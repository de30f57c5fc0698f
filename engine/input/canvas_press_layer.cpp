/*
 * Connects a canvas to the world's input router and lets code press elements as a finger would.
 * Awake registers callbacks that forward router presses to the canvas and count the buttons that
 * ran; OnDestroy takes them back. TapElement finds the element's centre, sends a tap through the
 * router, then compares the layer's click count and last button with what it expected.
 */
#include "engine/input/canvas_press_layer.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

#include <utility>

namespace engine {

void CanvasPressLayer::Awake() {
  _canvas = gameObject().GetComponent<Canvas>();
  if (!_canvas) {
    Log::Error("CanvasPressLayer: \"{}\" has no canvas", gameObject().Name());
    return;
  }
  _name = gameObject().Name();
  // The router and the input keep these callbacks, so each one tests the handle before it touches
  // the component.
  auto life = GetHandle();
  InputLayer layer;
  layer.name = _name;
  layer.band = InputBand::GameScreens;
  layer.takes = [this, life](glm::vec2 p) { return life && _canvas->IsOverUi(p); };
  // The canvas's own pointer handling: a button clicks when the finger lifts over it, a slider or
  // page view drags, a text field takes the focus.
  layer.press = [this, life](glm::vec2 p, int) {
    if (life) _canvas->PointerDown(p);
  };
  layer.move = [this, life](glm::vec2 p, int) {
    if (life) _canvas->PointerMove(p);
  };
  layer.release = [this, life](glm::vec2 p, int, bool canceled) {
    if (!life) return false;
    if (canceled) {
      _canvas->PointerCancel();
      return false;
    }
    Button* clicked = _canvas->PointerUp(p);
    if (!clicked) return false;
    _lastClicked = clicked;
    // The count tells a new click from an old one: tapping the same button twice leaves
    // _lastClicked unchanged, but the count still goes up.
    ++_clicks;
    return true;
  };
  auto& world = GetWorld();
  _layer = world.Router().Add(std::move(layer));
  // The same test as `takes`, so gameplay asking about the UI and the router agree on which points
  // the canvas covers.
  world.GetInput().SetOverUiQuery([this, life](glm::vec2 p) { return life && _canvas->IsOverUi(p); });
}

void CanvasPressLayer::OnDestroy() {
  // Without a canvas Awake registered nothing, so there is nothing to take back.
  if (!_canvas) return;
  auto& world = GetWorld();
  world.Router().Remove(_layer);
  world.GetInput().SetOverUiQuery({});
}

std::optional<glm::vec2> AimAt(Canvas& canvas, GameObject& element) {
  auto* rt = element.GetComponent<RectTransform>();
  if (!rt || !element.ActiveInHierarchy()) return std::nullopt;
  // Layout runs before the centre is read, so the aim does not rest on an earlier arrangement.
  canvas.Layout();
  return canvas.PixelCenter(*rt);
}

namespace {
// Whether `button` is the element's own button or the one the element is part of.
bool IsButtonOf(const Button* button, GameObject& element) {
  // Walks from the element up through its parents, so a label inside a button counts as that
  // button. A button below the element does not, and a null button gives false.
  for (const Transform* t = &element.transform(); t && button; t = t->Parent())
    if (&t->gameObject() == &button->gameObject()) return true;
  return false;
}
}  // namespace

bool TapElement(InputRouter& router, Canvas& canvas, GameObject& element, bool lookFirst) {
  auto* layer = canvas.gameObject().GetComponent<CanvasPressLayer>();
  auto at = AimAt(canvas, element);
  // Taken now: the tap may close the element's screen and destroy it.
  const std::string name = element.Name();
  if (!layer || !at) {
    Log::Debug("Input: \"{}\" is not shown, so it cannot be pressed", name);
    return false;
  }
  // Looked up before the tap, because listeners may change the screen. Afterwards the pointer is
  // only compared, never followed.
  const Button* aimed = canvas.ButtonAt(*at);
  const bool ours = IsButtonOf(aimed, element);
  const std::string layerName = layer->LayerName();
  if (lookFirst) {
    // Only asks which layer lies on top; nothing is pressed yet, so returning here leaves the game
    // untouched.
    std::string over = router.LayerAt(*at);
    if (over != layerName || !ours) {
      Log::Debug("Input: \"{}\" is covered at ({}, {}) by {}", name, at->x, at->y,
                 over == layerName ? "another element" : over);
      return false;
    }
  }
  int before = layer->Clicks();
  auto layerLife = layer->GetHandle();
  PressOutcome out = router.Tap(*at);
  // The order matters: the handle is checked before Clicks() and LastClicked(), since a listener
  // may have destroyed the layer during the tap.
  bool ran = ours && out.layer == layerName && out.acted && layerLife.Valid() && layer->Clicks() != before &&
             layer->LastClicked() == aimed;
  if (!ran)
    Log::Debug("Input: a tap on \"{}\" at ({}, {}) went to {} and pressed nothing of it", name, at->x, at->y,
               out.layer.empty() ? std::string("nothing") : out.layer);
  return ran;
}

bool TapElement(InputRouter& router, Canvas& canvas, const std::string& path, bool lookFirst) {
  Transform* t = canvas.transform().Find(path);
  // A wrong path is logged as an error, while an element that is merely hidden gets a debug line
  // in the overload above.
  if (!t) {
    Log::Error("Input: no element \"{}\" to press", path);
    return false;
  }
  return TapElement(router, canvas, t->gameObject(), lookFirst);
}

}  // namespace engine

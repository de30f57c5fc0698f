#pragma once
// The root of a UI: lays out its elements for the screen, answers which element a touch lands on,
// turns taps into button clicks, and builds the draw list the renderer draws.
//
// Scaling: elements are authored for a portrait reference resolution (720 x 1280 by default). The
// canvas is scaled so that it matches the screen's width and height half and half (on a log
// scale), so a taller or wider screen shows a little more canvas instead of stretching it.
//
// Hit testing walks the elements in reverse draw order: the element drawn last (on top) is asked
// first. An element is drawn after its parent and before its later siblings. Inactive objects are
// neither drawn nor hit. A touch that lands on any raycast target is "over the UI": the car does
// not take it as the accelerator.
//
// Main thread only. Positions handed in and out are pixels of the drawable area, origin top-left,
// y down (engine::Input's space), unless they say canvas units.
#include "engine/scene/component.h"
#include "engine/ui/draw_list.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Button;
class Draggable;
class Font;
class SpriteSheet;
class GameObject;
class TextInput;
class Input;
class RectTransform;

// The world's canvas is registered in it (World::Get<Canvas>()) while it exists.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{720.0f, 1280.0f};
  // 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0.5f;

  // The drawable size in pixels (the window sets it every frame; headless it stays 720 x 1280).
  void SetScreenSize(glm::ivec2 pixels);
  glm::ivec2 ScreenSize() const { return _screen; }
  // Pixels per canvas unit, and the canvas's size in its units.
  float ScaleFactor() const { return _scale; }
  glm::vec2 CanvasSize() const { return glm::vec2(_screen) / _scale; }

  // The touches this canvas turns into clicks (and answers "over the UI" for). Without one the
  // canvas only draws; Click() still works.
  void SetInput(Input* input);

  // Recomputes every element's rect; runs before hit tests and drawing, and every frame.
  void Layout();

  // The topmost raycast target under `pixel`, or nullptr.
  GameObject* HitTest(glm::vec2 pixel);
  // Whether a raycast target lies under `pixel`. The bot and the car ask this of the same point
  // in one frame: the answer is kept for the rest of the frame while nothing is laid out, clicked,
  // made, destroyed, moved, turned on or off, reordered or enabled or disabled (see
  // Scene::HierarchyChanges), so the second asker gets it without a walk over the elements.
  // Settings changed in place (an anchor, a group's flags, raycastTarget) are the canvas's next
  // layout's to see, as they are for drawing.
  bool IsOverUi(glm::vec2 pixel);
  // The button a tap at `pixel` would press (the hit target's nearest Button ancestor), if it
  // would respond: active, interactable, under interactable groups and visible.
  Button* ButtonAt(glm::vec2 pixel);
  // Whether a button responds to a tap at all (see ButtonAt).
  static bool Responds(const Button& button);
  // Whether the groups above a control let it take touches: interactable, blocking and visible.
  static bool UnderInteractableGroups(const Component& control);

  // A tap on the element at `path` (below the canvas, "Screen/Panel/Next"), the way a player's
  // finger taps it: at the element's centre, through hit testing, so a covered, hidden or
  // disabled button does not respond. True when a button's listeners ran.
  bool Click(const std::string& path);
  // The same for an object already in hand.
  bool Click(GameObject& element);
  // The element's centre in pixels.
  glm::vec2 PixelCenter(const RectTransform& rect) const;
  // A canvas position (units, y up) to pixels, and back.
  glm::vec2 CanvasToPixel(glm::vec2 canvas) const;
  glm::vec2 PixelToCanvas(glm::vec2 pixel) const;

  // Fills `out` with this canvas's triangles in pixels, measuring text with `font`.
  void BuildDrawList(const Font& font, UiDrawList& out);

  // The picture at resource path `path` (sprites.h), read on first use and kept while the canvas
  // lives; null (logged once) when it cannot be read.
  std::shared_ptr<const SpriteSheet> Picture(const std::string& path);
  // Puts a picture made in memory under `path` (tests, generated pictures).
  void SetPicture(const std::string& path, std::shared_ptr<const SpriteSheet> sheet);
  // Logs, once per picture and sprite, that an image names a sprite its picture lacks.
  void ReportMissingSprite(const std::string& picture, const std::string& sprite, const std::string& element);

  // The pointer as the canvas hears it (Update feeds these from its Input): a press, the pointer
  // held and moved, the release. A press and release on one button click it; a press on a control
  // that takes drags (a slider, a page view) drags it once the pointer has moved far enough, and
  // then the button under it does not click.
  // A press also gives the focus to the text field under it, or drops it when there is none.
  // PointerUp answers the button it clicked (null: none); PointerCancel ends a press that lifts
  // nowhere (the finger was cut off), clicking nothing.
  void PointerDown(glm::vec2 pixel);
  void PointerMove(glm::vec2 pixel);
  Button* PointerUp(glm::vec2 pixel);
  void PointerCancel();

  // The text field that takes typing (the input's TextThisFrame, handed over in Update), or
  // null. Focus(null) drops it; a field that cannot take it is refused.
  void Focus(TextInput* field);
  TextInput* Focused() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateScale();
  Input& TypingInput();
  Input* _input = nullptr;
  Handle<Component> _focused;
  glm::ivec2 _screen{720, 1280};
  float _scale = 1.0f;
  Button* _pressed = nullptr;
  Handle<Component> _pressedHandle;
  // The control a press may drag, where the press began (canvas units) and whether it drags yet.
  Draggable* _drag = nullptr;
  Handle<Component> _dragHandle;
  glm::vec2 _dragFrom{0.0f};
  bool _dragging = false;
  std::map<std::string, std::shared_ptr<const SpriteSheet>> _pictures;
  std::set<std::string> _reported;
  // The last IsOverUi answer and what it was worked out in.
  struct OverUiAnswer {
    bool known = false;
    bool over = false;
    glm::vec2 pixel{0.0f};
    int64_t frame = 0;
    uint64_t moves = 0, changes = 0;
  };
  OverUiAnswer _overUi;
};

}  // namespace engine

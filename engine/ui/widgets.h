#pragma once
// The UI's building blocks, as components on scene objects under a Canvas (canvas.h):
//
//   RectTransform  where an element sits: anchors (fractions of the parent's rect), a pivot (a
//                  fraction of its own rect), a size delta and its anchored position. The anchored
//                  position is the object's local position (x, y), so transform tweens (LocalMoveY,
//                  Scale, LocalRotate about Z) move UI elements too. Units are those of the
//                  canvas's reference resolution; y points up.
//   Image          a filled shape (rectangle, rounded rectangle, ellipse or ring) in one colour,
//                  optionally cut by a horizontal, vertical or radial fill amount; or a sprite from a picture
//                  (sprites.h) tinted by that colour, whole or sliced in nine for panels.
//   Text           a line or a few lines of text in the element's rect, with an optional outline;
//                  with richText, <color=#RRGGBB[AA]> and <size=N%> (or <size=N>, canvas units)
//                  runs are drawn in their colour and size.
//   Button         calls its listeners when a press and release both land on it.
//   CanvasGroup    multiplies the alpha of everything below it and can make it ignore touches.
//   UiAnimator     the few named animation states and triggers a screen plays (see below).
//
// An element without a RectTransform fills its parent. No GL here: the canvas turns these into a
// draw list that engine/render draws. Main thread only.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  // Added to the size the anchors give (with equal anchors: the size itself).
  glm::vec2 sizeDelta{100.0f};

  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // Anchors (0,0)-(1,1) with the edges `inset` inside the parent's (negative: outside).
  void Stretch(float inset = 0.0f);

  // From the last layout (Canvas::Layout): the element's size and its local-to-canvas matrix
  // (canvas units, origin at the canvas's bottom-left corner, y up). Local coordinates have the
  // pivot at the origin.
  glm::vec2 Size() const { return _size; }
  const glm::mat3& ToCanvas() const { return _toCanvas; }
  // The rect in local coordinates: min corner, max corner.
  glm::vec2 LocalMin() const { return -pivot * _size; }
  glm::vec2 LocalMax() const { return (glm::vec2(1.0f) - pivot) * _size; }
  // The rect's centre on the canvas.
  glm::vec2 CanvasCenter() const;

  // The position relative to the parent's pivot (the anchored position plus where the anchors put
  // the pivot), as of the last layout.
  glm::vec2 LocalPosition2D() const { return AnchoredPosition() + _anchorRef; }
  void SetLocalPosition2D(glm::vec2 p) { SetAnchoredPosition(p - _anchorRef); }

  // Written by the canvas's layout pass.
  void SetLayout(glm::vec2 size, const glm::mat3& toCanvas, glm::vec2 anchorRef) {
    _size = size;
    _toCanvas = toCanvas;
    _anchorRef = anchorRef;
  }

 private:
  glm::vec2 _size{0.0f};
  glm::mat3 _toCanvas{1.0f};
  glm::vec2 _anchorRef{0.0f};
};

// What draws: a colour and whether it catches touches.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  // Catches touches (and so blocks what lies below it).
  bool raycastTarget = true;
};

enum class ImageShape { Rect, RoundedRect, Ellipse, Ring };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// How a sprite fills the rect: stretched whole, or sliced in nine (the corners keep their size,
// the edges stretch one way, the centre both).
enum class ImageType { Simple, Sliced };

class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 16.0f;   // RoundedRect, canvas units
  float ringThickness = 12.0f;  // Ring, canvas units
  FillMethod fillMethod = FillMethod::None;
  // 0..1. Horizontal fills from the left (or the right with fillOrigin 1), Vertical from the
  // bottom (or the top with fillOrigin 1); Radial360 sweeps
  // clockwise from the top (counter-clockwise with fillClockwise false).
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;

  // A sprite instead of the shape: `picture` is the resource path of a PNG ("images/ui/hud.png"),
  // `sprite` the part's name on it ("" the whole picture). The colour tints it. A missing picture
  // or part is logged once and the image draws as its shape. Horizontal and vertical fills cut a Simple sprite;
  // radial fill and the ring apply to shapes only.
  std::string picture;
  std::string sprite;
  ImageType type = ImageType::Simple;
  // Simple: keeps the sprite's width to height inside the rect (centred).
  bool preserveAspect = false;
  // Sliced: the borders are the sprite's, in canvas units times this.
  float borderScale = 1.0f;
  bool fillCenter = true;
  bool HasPicture() const { return !picture.empty(); }
};

enum class TextAnchor { Left, Center, Right };

// A stretch of rich text in one colour and size. Line breaks stay in `text`.
struct TextRun {
  std::string text;
  glm::vec4 color{1.0f};
  float size = 36.0f;
};
// Splits `text` at its <color=#RRGGBB[AA]>...</color> and <size=N%>/<size=N>...</size> tags
// (nested as deep as wanted) into runs; text outside any tag has `color` and `size`. A tag that is
// none of these, or is malformed, stays in the text as it is; a closing tag with nothing open is
// dropped. Runs of no text are left out.
std::vector<TextRun> ParseRichText(const std::string& text, glm::vec4 color, float size);
// The text of the runs alone: what a reader without rich text should show.
std::string StripRichText(const std::string& text);

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 36.0f;  // line height, canvas units
  TextAnchor alignment = TextAnchor::Center;
  // A darker copy drawn under the text, offset by this many canvas units (0: none).
  float shadow = 0.0f;
  // An outline this many canvas units wide around every glyph (0: none), for text over the 3D
  // picture, which a pale wall would otherwise swallow. Its alpha follows the text's.
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Draws the colour and size tags (ParseRichText) instead of showing them. Rich text breaks
  // lines only at its own line breaks.
  bool richText = false;
};

class Button : public Component {
 public:
  bool interactable = true;
  // Listeners, called in the order they were added.
  void AddListener(std::function<void()> fn) { _onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { _onClick.clear(); }
  // Runs the listeners now, as a completed tap does (Canvas decides whether a tap counts).
  void Invoke();
  int ListenerCount() const { return static_cast<int>(_onClick.size()); }

 private:
  std::vector<std::function<void()>> _onClick;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  // False: buttons below do not respond (touches are still caught).
  bool interactable = true;
  // False: nothing below catches touches; they fall through to what lies under it.
  bool blocksRaycasts = true;
};

// The animation states of a screen, kept deliberately small: a looping "idle" motion that runs
// while the animator is enabled (a button's gentle pulse), named triggers that play a one-shot
// clip (a fade, a pop), and named flags that hold a pose while set (a popup's closing state).
// A clip moves the object's scale or its CanvasGroup alpha from `from` to `to`.
struct UiClip {
  enum class Property { Scale, Alpha };
  Property property = Property::Scale;
  float from = 1.0f;
  float to = 1.0f;
  float seconds = 0.5f;
  bool yoyo = false;  // there and back again
};

class UiAnimator : public Component {
 public:
  bool hasIdle = false;
  UiClip idle;
  std::map<std::string, UiClip> triggers;
  std::map<std::string, UiClip> flags;

  void SetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Names of the triggers fired so far, oldest first (tests and the trace read them).
  const std::vector<std::string>& FiredTriggers() const { return _fired; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Tween Play(const UiClip& clip, bool loop);
  Tween _idle, _oneShot;
  std::map<std::string, bool> _bools;
  std::vector<std::string> _fired;
};

// Registers the widgets above (and Canvas) as template component types: "RectTransform",
// "Image", "Text", "Button", "CanvasGroup", "UiAnimator", "Canvas", and the controls and layouts
// of controls.h and layout_groups.h.
void RegisterUiComponents(ComponentRegistry& registry);

// The widget parts of an object, or null for a missing object or part (a screen built from data
// may lack either).
RectTransform* RectOf(GameObject* o);
CanvasGroup* CanvasGroupOf(GameObject* o);

}  // namespace engine

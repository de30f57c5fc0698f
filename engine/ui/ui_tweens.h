#pragma once
// Tweens of UI properties. Each tween is tied to the widget it changes: it stops by itself, without
// its completion callbacks, once the widget's object is destroyed or pooled. Position, scale and
// rotation of an element are its transform's, so the transform tweens of engine/tween serve them.
// Seconds of game time. Main thread only.
#include "engine/tween/tweens.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

struct UiTweens {
  static Tween AnchorPos(RectTransform& rect, glm::vec2 to, float seconds);
  static Tween AnchorPosX(RectTransform& rect, float to, float seconds);
  static Tween AnchorPosY(RectTransform& rect, float to, float seconds);
  static Tween Fade(CanvasGroup& group, float to, float seconds);
  // The alpha of a graphic's own colour.
  static Tween Fade(Graphic& graphic, float to, float seconds);
  static Tween Fill(Image& image, float to, float seconds);
  static Tween Color(Graphic& graphic, glm::vec4 to, float seconds);
  // Counts a number shown in `text` from `from` to `to`: `format` holds "{0}" where the number
  // goes ("+{0}", "{0}%"). The text is written on every step that changes the number.
  static Tween Counter(Text& text, int from, int to, float seconds, std::string format = "{0}");
};

// "{0}" in `format` replaced by `value`.
std::string FormatNumber(const std::string& format, int value);

}  // namespace engine

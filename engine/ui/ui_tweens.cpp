/*
 * Builds tweens of UI values on top of the general setter tweens. Each tween runs in the scene of
 * the widget's object, and its setter reaches the widget through a raw pointer. That pointer would
 * dangle once the widget is gone, so each tween is tied to it with SetLink, and a new one added
 * here needs the same.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/widgets.h"

namespace engine {

// Only the first "{0}" is replaced: "+{0}" with 25 gives "+25". A format without one comes back
// unchanged, without the number.
std::string FormatNumber(const std::string& format, int value) {
  std::string out = format;
  auto at = out.find("{0}");
  if (at == std::string::npos) return out;
  return out.replace(at, 3, std::to_string(value));
}

Tween UiTweens::AnchorPos(RectTransform& rect, glm::vec2 to, float seconds) {
  auto* r = &rect;
  return Tweens::To(rect.gameObject().GetScene(), [r] { return glm::vec3(r->AnchoredPosition(), 0.0f); },
                    [r](glm::vec3 v) { r->SetAnchoredPosition({v.x, v.y}); }, glm::vec3(to, 0.0f), seconds)
      .SetLink(rect);
}

// The setter reads y afresh on each step, so an AnchorPosY tween on the same rect can run
// alongside without either undoing the other.
Tween UiTweens::AnchorPosX(RectTransform& rect, float to, float seconds) {
  auto* r = &rect;
  return Tweens::To(rect.gameObject().GetScene(), [r] { return r->AnchoredPosition().x; },
                    [r](float x) { r->SetAnchoredPosition({x, r->AnchoredPosition().y}); }, to, seconds)
      .SetLink(rect);
}

Tween UiTweens::AnchorPosY(RectTransform& rect, float to, float seconds) {
  auto* r = &rect;
  return Tweens::To(rect.gameObject().GetScene(), [r] { return r->AnchoredPosition().y; },
                    [r](float y) { r->SetAnchoredPosition({r->AnchoredPosition().x, y}); }, to, seconds)
      .SetLink(rect);
}

Tween UiTweens::Fade(CanvasGroup& group, float to, float seconds) {
  auto* g = &group;
  return Tweens::To(group.gameObject().GetScene(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, seconds).SetLink(group);
}

Tween UiTweens::Fade(Graphic& graphic, float to, float seconds) {
  auto* g = &graphic;
  return Tweens::Alpha(graphic.gameObject().GetScene(), [g] { return g->color; }, [g](glm::vec4 c) { g->color = c; }, to, seconds).SetLink(graphic);
}

Tween UiTweens::Fill(Image& image, float to, float seconds) {
  auto* i = &image;
  return Tweens::To(image.gameObject().GetScene(), [i] { return i->fillAmount; }, [i](float f) { i->fillAmount = f; }, to, seconds).SetLink(image);
}

Tween UiTweens::Color(Graphic& graphic, glm::vec4 to, float seconds) {
  auto* g = &graphic;
  return Tweens::To(graphic.gameObject().GetScene(), [g] { return g->color; }, [g](glm::vec4 c) { g->color = c; }, to, seconds).SetLink(graphic);
}

Tween UiTweens::Counter(Text& text, int from, int to, float seconds, std::string format) {
  auto* t = &text;
  // Shows the first number at once, not when the tween starts, which a delay or a sequence may put
  // off.
  t->text = FormatNumber(format, from);
  return Tweens::Int(text.gameObject().GetScene(), from, to, seconds, [t, format](int v) { t->text = FormatNumber(format, v); }).SetLink(text);
}

}  // namespace engine

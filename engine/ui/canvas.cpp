/*
 * Lays out a tree of UI elements, finds the one under a point, turns presses into button calls and
 * turns the tree into triangles. Layout, hit testing and drawing share one recursive walk,
 * WalkChildren, which works out each active element's rect, matrix and inherited group settings
 * and hands them to a visitor. Parents come before their children and siblings in order, so the
 * last element visited is the topmost. Elements are worked out in canvas units with y up;
 * CanvasToPixel scales and flips them at the end. The rects kept in RectTransforms are those of
 * the latest walk, so code that reads them needs a walk first.
 */
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// What the walk knows about one element: its local rect, its local-to-canvas matrix and what
// the groups above it say.
struct Node {
  glm::mat3 toCanvas{1.0f};
  // In the element's own space, before toCanvas is applied. An element without a RectTransform
  // takes over its parent's numbers, so its children still have a rect to anchor to.
  glm::vec2 min{0.0f}, max{0.0f};
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks = true;
};

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// The columns are the turned x and y axes, each times its scale, so the scale acts before the
// turn: 90 degrees with a scale of (2, 1) takes (1, 0) to (0, 2).
glm::mat3 RotateScale(float radians, glm::vec2 s) {
  // Most elements are not turned: the angle is then a zero (of either sign), whose cosine and sine
  // are exactly 1 and that zero, without the calls.
  float c = radians == 0.0f ? 1.0f : std::cos(radians), n = radians == 0.0f ? radians : std::sin(radians);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * s.x, n * s.x, 0);
  m[1] = glm::vec3(-n * s.y, c * s.y, 0);
  return m;
}

// Only the rotation about Z counts on a flat canvas. Unturned, atan2 gives q.z itself (a zero).
float ZAngle(const glm::quat& q) { return q.z == 0.0f && q.w > 0.0f ? q.z : 2.0f * std::atan2(q.z, q.w); }

// The visitor runs before the recursion, which gives draw order. An inactive object is skipped
// together with everything below it. The object the walk starts from is not visited itself.
template <class F>
void WalkChildren(Transform& parent, const Node& parentNode, F& visit) {
  for (auto* child : parent.Children()) {
    GameObject& o = child->gameObject();
    if (!o.ActiveSelf()) continue;
    Node n;
    glm::vec3 lp = child->LocalPosition();
    glm::vec3 ls = child->LocalScale();
    glm::mat3 local = RotateScale(ZAngle(child->LocalRotation()), {ls.x, ls.y});
    if (auto* rt = o.GetComponent<RectTransform>()) {
      glm::vec2 psize = parentNode.max - parentNode.min;
      glm::vec2 a0 = parentNode.min + psize * rt->anchorMin;
      glm::vec2 a1 = parentNode.min + psize * rt->anchorMax;
      // With a parent 720 wide, both anchors at 0.5 and a sizeDelta of 200, a0 and a1 are both 360
      // and the width is 200. With anchors 0 and 1 and a sizeDelta of -40 the width is 720 - 40 =
      // 680. A result below zero becomes 0.
      glm::vec2 size = glm::max(a1 - a0 + rt->sizeDelta, glm::vec2(0.0f));
      // The point between the anchors at the pivot's fraction, moved by the local position. The
      // element's own origin lands here, and its turn and scale act about it.
      glm::vec2 at = a0 + (a1 - a0) * rt->pivot + glm::vec2(lp.x, lp.y);
      n.toCanvas = parentNode.toCanvas * Translate(at) * local;
      rt->SetLayout(size, n.toCanvas, a0 + (a1 - a0) * rt->pivot);
      n.min = rt->LocalMin();
      n.max = rt->LocalMax();
    } else {
      n.toCanvas = parentNode.toCanvas * Translate({lp.x, lp.y}) * local;
      n.min = parentNode.min;
      n.max = parentNode.max;
    }
    n.alpha = parentNode.alpha;
    n.interactable = parentNode.interactable;
    n.blocks = parentNode.blocks;
    // Groups combine down the tree: alpha 0.5 inside alpha 0.5 gives 0.25, and a flag turned off
    // above cannot be turned on again below. A disabled group counts for nothing.
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
      n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      n.interactable = n.interactable && g->interactable;
      n.blocks = n.blocks && g->blocksRaycasts;
    }
    visit(o, n);
    WalkChildren(*child, n, visit);
  }
}

// Takes the point back into the element's own space, so a turned element is tested against its
// true rect and not a box around it. Edges count as inside, and a rounded or elliptic image is
// still tested as its full rect.
bool Inside(const Node& n, glm::vec2 canvasPoint) {
  glm::mat3 inv = glm::inverse(n.toCanvas);
  glm::vec2 p = glm::vec2(inv * glm::vec3(canvasPoint, 1.0f));
  return p.x >= n.min.x && p.y >= n.min.y && p.x <= n.max.x && p.y <= n.max.y;
}

// Clamped before the cast, since a value outside 0..255 would wrap. 0.5 gives 127.5, which rounds
// to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Convex outline of a shape in local coordinates, counter-clockwise.
std::vector<glm::vec2> Outline(const Image& img, glm::vec2 mn, glm::vec2 mx) {
  std::vector<glm::vec2> out;
  glm::vec2 c = (mn + mx) * 0.5f, h = (mx - mn) * 0.5f;
  const float pi = std::numbers::pi_v<float>;
  if (img.shape == ImageShape::Ellipse || img.shape == ImageShape::Ring) {
    for (int i = 0; i < 48; ++i) {
      float a = 2 * pi * static_cast<float>(i) / 48.0f;
      out.push_back(c + h * glm::vec2(std::cos(a), std::sin(a)));
    }
  } else if (img.shape == ImageShape::RoundedRect && img.cornerRadius > 0) {
    // The radius cannot pass half of either side: 40 on a 100 x 50 rect becomes 25, which makes
    // the short sides half circles.
    float r = std::min({img.cornerRadius, h.x, h.y});
    // Arc centres, counter-clockwise from the lower right. The start angles below follow the same
    // order; were the two to differ, the outline would cross itself. Seven points an arc make 28
    // in all.
    glm::vec2 corners[4] = {{mx.x - r, mn.y + r}, {mx.x - r, mx.y - r}, {mn.x + r, mx.y - r}, {mn.x + r, mn.y + r}};
    float start[4] = {-pi / 2, 0, pi / 2, pi};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= 6; ++i) {
        float a = start[k] + pi / 2 * static_cast<float>(i) / 6.0f;
        out.push_back(corners[k] + r * glm::vec2(std::cos(a), std::sin(a)));
      }
  } else {
    out = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
  }
  return out;
}

// Keeps the part of a convex polygon on one side of x = cut.
std::vector<glm::vec2> ClipX(const std::vector<glm::vec2>& poly, float cut, bool keepLeft) {
  std::vector<glm::vec2> out;
  auto in = [&](glm::vec2 p) { return keepLeft ? p.x <= cut : p.x >= cut; };
  // Walks the edges, keeping each corner that is inside and adding a point where an edge crosses
  // the cut. A square from 0 to 100 cut at 30 and kept left gives (0, 0), (30, 0), (30, 100), (0,
  // 100).
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if (in(a)) out.push_back(a);
    if (in(a) != in(b)) {
      // No division by zero here: the ends lie on different sides of the cut, so their x differs.
      float t = (cut - a.x) / (b.x - a.x);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

// Distance from `c` along `dir` to the convex polygon's edge.
float RayToEdge(const std::vector<glm::vec2>& poly, glm::vec2 c, glm::vec2 dir) {
  float best = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i] - c, b = poly[(i + 1) % poly.size()] - c;
    glm::vec2 e = b - a;
    // Solves c + t * dir = corner + u * edge with cross products: t is the distance along the ray
    // and u the place on the edge, 0 to 1. An edge parallel to the ray has no single answer and is
    // skipped.
    float den = dir.x * e.y - dir.y * e.x;
    if (std::abs(den) < 1e-9f) continue;
    float t = (a.x * e.y - a.y * e.x) / den;
    float u = (a.x * dir.y - a.y * dir.x) / den;
    // The small slack on u lets a ray aimed exactly at a corner hit one of its two edges in spite
    // of rounding. When nothing is hit the result stays 0.
    if (t > 0 && u >= -1e-4f && u <= 1 + 1e-4f) best = std::max(best, t);
  }
  return best;
}

// Writes triangles of one colour under one matrix into the draw list. It holds references to the
// list and the canvas, so it must not outlive them.
class Emitter {
 public:
  Emitter(UiDrawList& out, const Canvas& canvas, const glm::mat3& m, glm::vec4 color)
      : _out(out), _canvas(canvas), _m(m) {
    _c[0] = Byte(color.r);
    _c[1] = Byte(color.g);
    _c[2] = Byte(color.b);
    _c[3] = Byte(color.a);
  }
  void Tri(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua = glm::vec2(-1), glm::vec2 ub = glm::vec2(-1),
           glm::vec2 uc = glm::vec2(-1)) {
    Vertex(a, ua);
    Vertex(b, ub);
    Vertex(c, uc);
  }
  void Fan(glm::vec2 center, const std::vector<glm::vec2>& rim, bool closed) {
    size_t n = rim.size();
    if (n < 2) return;
    // A closed rim of n points gives n triangles, the last one joining the end to the start; an
    // open one gives n - 1.
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) Tri(center, rim[i], rim[(i + 1) % n]);
  }
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    Tri(p0, p1, p2);
    Tri(p0, p2, p3);
  }

 private:
  void Vertex(glm::vec2 local, glm::vec2 uv) {
    glm::vec2 px = _canvas.CanvasToPixel(glm::vec2(_m * glm::vec3(local, 1.0f)));
    UiVertex v;
    v.x = px.x;
    v.y = px.y;
    v.u = uv.x;
    v.v = uv.y;
    std::copy(_c, _c + 4, v.color);
    _out.vertices.push_back(v);
  }
  UiDrawList& _out;
  const Canvas& _canvas;
  glm::mat3 _m;
  uint8_t _c[4];
};

void DrawImage(const Image& img, const Node& n, const Canvas& canvas, UiDrawList& out) {
  glm::vec4 color = img.color;
  color.a *= n.alpha;
  if (color.a <= 0.0f || n.max.x <= n.min.x || n.max.y <= n.min.y) return;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (img.fillMethod != FillMethod::None && fill <= 0.0f) return;
  Emitter e(out, canvas, n.toCanvas, color);
  glm::vec2 c = (n.min + n.max) * 0.5f, h = (n.max - n.min) * 0.5f;
  const float pi = std::numbers::pi_v<float>;
  if (img.fillMethod == FillMethod::Radial360 || img.shape == ImageShape::Ring) {
    float sweep = img.fillMethod == FillMethod::Radial360 ? fill * 2 * pi : 2 * pi;
    float dirSign = img.fillClockwise ? -1.0f : 1.0f;
    // A full turn has 64 steps and a part of it its share: a fill of 0.25 gives 16 steps and 17
    // rim points. At least two steps are kept for very small fills.
    int steps = std::max(2, static_cast<int>(std::ceil(sweep / (2 * pi) * 64)));
    auto outline = Outline(img, n.min, n.max);
    std::vector<glm::vec2> rim;
    for (int i = 0; i <= steps; ++i) {
      // Angles start at the top (90 degrees) and fall when filling clockwise, as y is up here.
      float a = pi / 2 + dirSign * sweep * static_cast<float>(i) / static_cast<float>(steps);
      glm::vec2 d(std::cos(a), std::sin(a));
      if (img.shape == ImageShape::Ellipse || img.shape == ImageShape::Ring) rim.push_back(c + h * d);
      else rim.push_back(c + d * RayToEdge(outline, c, d));
    }
    if (img.shape == ImageShape::Ring) {
      float t = std::clamp(img.ringThickness, 0.0f, std::min(h.x, h.y));
      glm::vec2 inner = glm::max(h - glm::vec2(t), glm::vec2(0.0f));
      for (size_t i = 0; i + 1 < rim.size(); ++i) {
        // Dividing by the half size turns a rim point back into its unit direction, which then
        // gives the matching inner point. The early return above rules out a half size of zero.
        glm::vec2 d0 = (rim[i] - c) / h, d1 = (rim[i + 1] - c) / h;
        e.Quad(c + inner * d0, rim[i], rim[i + 1], c + inner * d1);
      }
    } else {
      // A partial sweep must stay open. Closing it would add a triangle from the last rim point
      // back to the first, painting over the gap or blending a second time over the filled part.
      e.Fan(c, rim, sweep >= 2 * pi - 1e-4f);
    }
    return;
  }
  auto poly = Outline(img, n.min, n.max);
  if (img.fillMethod == FillMethod::Horizontal && fill < 1.0f) {
    bool fromLeft = img.fillOrigin == 0;
    // On a rect from 0 to 200, a fill of 0.25 cuts at 50 from the left and keeps what is left of
    // it, or cuts at 150 from the right and keeps what is right of it.
    float cut = fromLeft ? n.min.x + (n.max.x - n.min.x) * fill : n.max.x - (n.max.x - n.min.x) * fill;
    poly = ClipX(poly, cut, fromLeft);
  }
  if (poly.size() < 3) return;
  // The mean of the corners lies inside a convex polygon even after clipping, where the rect's own
  // centre may have been cut away. The triangles therefore do not overlap, which would show on a
  // translucent image.
  glm::vec2 centroid(0.0f);
  for (auto p : poly) centroid += p;
  centroid /= static_cast<float>(poly.size());
  e.Fan(centroid, poly, true);
}

// Breaks lines at spaces so that each fits `width` (a single word longer than that stays whole).
std::string Wrap(const std::string& textIn, float width, float size, const Font& font) {
  if (width <= 0 || font.Measure(textIn, size).x <= width) return textIn;
  std::string out, line, word;
  auto flushWord = [&] {
    // Several spaces in a row give empty words, so they shrink to one space, but only in text that
    // had to be wrapped; text that fits is returned as it came.
    if (word.empty()) return;
    std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && font.Measure(candidate, size).x > width) {
      out += line + "\n";
      line = word;
    } else {
      line = candidate;
    }
    word.clear();
  };
  // Going byte by byte does not split UTF-8 characters, since no byte of a multi-byte one equals a
  // space or a newline.
  for (char c : textIn) {
    if (c == ' ') flushWord();
    else if (c == '\n') {
      flushWord();
      out += line + "\n";
      line.clear();
    } else word += c;
  }
  flushWord();
  return out + line;
}

void DrawText(const Text& textIn, const Node& n, const Canvas& canvas, const Font& font, UiDrawList& out,
              std::vector<GlyphQuad>& glyphs) {
  if (textIn.text.empty() || textIn.fontSize <= 0.0f) return;
  Text text;
  text.text = Wrap(textIn.text, n.max.x - n.min.x, textIn.fontSize, font);
  text.fontSize = textIn.fontSize;
  text.alignment = textIn.alignment;
  text.shadow = textIn.shadow;
  text.color = textIn.color;
  auto pass = [&](glm::vec4 color, glm::vec2 offset) {
    color.a *= n.alpha;
    if (color.a <= 0.0f) return;
    // The font lays out top-down; lay out with y flipped and flip back.
    glm::vec2 size = font.Measure(text.text, text.fontSize);
    float cy = (n.min.y + n.max.y) * 0.5f;
    float x = text.alignment == TextAnchor::Left    ? n.min.x
              : text.alignment == TextAnchor::Right ? n.max.x
                                                    : (n.min.x + n.max.x) * 0.5f;
    TextAlign align = text.alignment == TextAnchor::Left    ? TextAlign::Left
                      : text.alignment == TextAnchor::Right ? TextAlign::Right
                                                            : TextAlign::Center;
    glyphs.clear();
    // In flipped space the top of the text is minus its height above zero: centre 100 and text
    // height 40 put the top at 120, so -120 is passed. A shadow offset of -2 makes it -118, two
    // units lower on the canvas.
    font.Layout(text.text, {x + offset.x, -cy - size.y * 0.5f - offset.y}, text.fontSize, align, glyphs);
    Emitter e(out, canvas, n.toCanvas, color);
    for (const auto& g : glyphs) {
      glm::vec2 p0(g.p0.x, -g.p0.y), p1(g.p1.x, -g.p1.y);
      glm::vec2 u0 = g.solid ? glm::vec2(-1) : g.uv0, u1 = g.solid ? glm::vec2(-1) : g.uv1;
      e.Tri(p0, {p1.x, p0.y}, p1, u0, {u1.x, u0.y}, u1);
      e.Tri(p0, p1, {p0.x, p1.y}, u0, u1, {u0.x, u1.y});
    }
  };
  // The shadow goes first so that the text is blended over it.
  if (text.shadow > 0.0f) pass({0, 0, 0, text.color.a * 0.55f}, {text.shadow, -text.shadow});
  pass(text.color, {0, 0});
}

}  // namespace

void Canvas::Awake() {
  UpdateScale();
  GetWorld().Register(this);
}

void Canvas::OnDestroy() {
  // The query holds a pointer to this canvas, so it has to go before the canvas does. The Input
  // must still exist at this point, or have been taken away with SetInput(nullptr).
  if (_input) _input->SetOverUiQuery({});
  GetWorld().Unregister(this);
}

void Canvas::SetScreenSize(glm::ivec2 pixels) {
  // An empty size keeps the last good one: zero would have no logarithm and would break the
  // divisions by the scale.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  _screen = pixels;
  UpdateScale();
}

void Canvas::UpdateScale() {
  // Blending the logarithms makes opposite changes cancel out. A screen twice as wide and half as
  // high as the reference gives 1 and -1, so a half and half match gives 0 and a scale of 1, where
  // a plain average would give 1.25.
  float w = std::log2(static_cast<float>(_screen.x) / std::max(1.0f, referenceResolution.x));
  float h = std::log2(static_cast<float>(_screen.y) / std::max(1.0f, referenceResolution.y));
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  _scale = std::exp2(w + (h - w) * m);
  // Written as a negation so that NaN, for which each comparison is false, also falls back to 1.
  if (!(_scale > 0.0f)) _scale = 1.0f;
}

void Canvas::SetInput(Input* input) {
  if (_input) _input->SetOverUiQuery({});
  _input = input;
  if (_input) _input->SetOverUiQuery([this](glm::vec2 p) { return IsOverUi(p); });
}

glm::vec2 Canvas::CanvasToPixel(glm::vec2 c) const {
  return {c.x * _scale, static_cast<float>(_screen.y) - c.y * _scale};
}

glm::vec2 Canvas::PixelToCanvas(glm::vec2 p) const {
  return {p.x / _scale, (static_cast<float>(_screen.y) - p.y) / _scale};
}

glm::vec2 Canvas::PixelCenter(const RectTransform& rect) const { return CanvasToPixel(rect.CanvasCenter()); }

void Canvas::Layout() {
  // A layout may pick up settings changed in place, which the counters IsOverUi compares do not
  // show.
  _overUi.known = false;
  Node root;
  root.min = glm::vec2(0.0f);
  root.max = CanvasSize();
  auto none = [](GameObject&, const Node&) {};
  WalkChildren(transform(), root, none);
}

GameObject* Canvas::HitTest(glm::vec2 pixel) {
  if (!gameObject().ActiveInHierarchy()) return nullptr;
  glm::vec2 p = PixelToCanvas(pixel);
  Node root;
  root.max = CanvasSize();
  GameObject* hit = nullptr;
  // Walked in draw order; the last hit is the one drawn on top.
  auto visit = [&](GameObject& o, const Node& n) {
    // Most elements hold no graphic: the remembered single lookup answers that without a list,
    // and usually the first graphic is a target itself.
    if (!n.blocks) return;
    auto* first = o.GetComponent<Graphic>();
    if (!first) return;
    bool target = first->Enabled() && first->raycastTarget;
    // Reached with work to do only when the first graphic is disabled or not a target; another on
    // the same object can still make it one.
    for (size_t i = 0; !target && i < o.Components().size(); ++i) {
      auto* g = dynamic_cast<const Graphic*>(o.Components()[i].get());
      target = g && g->Enabled() && g->raycastTarget;
    }
    if (target && Inside(n, p)) hit = &o;
  };
  WalkChildren(transform(), root, visit);
  return hit;
}

bool Canvas::IsOverUi(glm::vec2 pixel) {
  const int64_t frame = GetWorld().GetClock().FrameCount();
  const uint64_t moves = Transform::ChangeCount();
  const uint64_t changes = gameObject().GetScene().HierarchyChanges();
  if (_overUi.known && _overUi.pixel == pixel && _overUi.frame == frame && _overUi.moves == moves &&
      _overUi.changes == changes)
    return _overUi.over;
  const bool over = HitTest(pixel) != nullptr;
  _overUi = {true, over, pixel, frame, moves, changes};
  return over;
}

bool Canvas::Responds(const Button& button) {
  if (!button.IsActiveAndEnabled() || !button.interactable) return false;
  float alpha = 1.0f;
  // Climbs from the button to the nearest canvas, whose own group still counts because the stop
  // comes after the group check. Group alphas multiply: 0.1 inside 0.05 gives 0.005, too faint to
  // press.
  for (const Transform* t = &button.transform(); t; t = t->Parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->Enabled()) {
      if (!g->interactable || !g->blocksRaycasts) return false;
      alpha *= g->alpha;
    }
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  // A button faded out of sight cannot be aimed at, so it does not take taps either.
  return alpha > 0.01f;
}

Button* Canvas::ButtonAt(glm::vec2 pixel) {
  GameObject* hit = HitTest(pixel);
  if (!hit) return nullptr;
  // The hit is often a label or icon inside the button. If the button found does not respond the
  // tap is lost; it is not passed to whatever lies underneath.
  auto* b = hit->GetComponentInParent<Button>();
  return b && Responds(*b) ? b : nullptr;
}

bool Canvas::Click(const std::string& path) {
  Transform* t = transform().Find(path);
  if (!t) {
    Log::Error("Canvas: no element \"{}\" to click", path);
    return false;
  }
  return Click(t->gameObject());
}

bool Canvas::Click(GameObject& element) {
  auto* rt = element.GetComponent<RectTransform>();
  if (!rt || !element.ActiveInHierarchy()) {
    Log::Debug("Canvas: \"{}\" is not shown, so it cannot be clicked", element.Name());
    return false;
  }
  // PixelCenter reads the rect stored by the latest layout, which may be older than changes made
  // this frame.
  Layout();
  Button* b = ButtonAt(PixelCenter(*rt));
  // The tap must reach this element's own button (or the button it is part of).
  bool ours = false;
  // Looks from the element upwards only. A button that covers the element's centre from elsewhere,
  // or from among its children, does not count.
  for (const Transform* t = &element.transform(); t && b; t = t->Parent())
    if (&t->gameObject() == &b->gameObject()) ours = true;
  if (!ours) {
    GameObject* hit = HitTest(PixelCenter(*rt));
    Log::Debug("Canvas: a tap on \"{}\" lands on \"{}\" and presses nothing", element.Name(),
              hit ? hit->Name() : std::string("nothing"));
    return false;
  }
  b->Invoke();
  _overUi.known = false;  // its listeners may change settings in place
  return true;
}

void Canvas::Update() {
  Layout();
  if (!_input) return;
  glm::vec2 at = _input->MousePosition();
  if (_input->GetMouseButtonDown(0)) {
    _pressed = ButtonAt(at);
    // The button may be destroyed before the release, so the raw pointer is used later only if
    // this handle is still valid.
    _pressedHandle = _pressed ? _pressed->GetHandle() : Handle<Component>();
  }
  if (_input->GetMouseButtonUp(0)) {
    Button* pressed = _pressedHandle.Valid() ? _pressed : nullptr;
    _pressed = nullptr;
    _pressedHandle = {};
    // Hit testing again at the release means that sliding off the button, or its being covered or
    // disabled meanwhile, cancels the press.
    if (pressed && ButtonAt(at) == pressed) {
      pressed->Invoke();
      _overUi.known = false;
    }
  }
}

void Canvas::BuildDrawList(const Font& font, UiDrawList& out) {
  // Cleared before the active check, so an inactive canvas leaves an empty list and not the
  // previous frame's triangles.
  out.Clear();
  if (!gameObject().ActiveInHierarchy()) return;
  Node root;
  root.max = CanvasSize();
  std::vector<GlyphQuad> glyphs;
  auto visit = [&](GameObject& o, const Node& n) {
    // Components draw in the order they sit on the object, so a text added after an image appears
    // over it.
    for (auto& c : o.Components()) {
      if (!c->Enabled()) continue;
      if (auto* img = dynamic_cast<Image*>(c.get())) DrawImage(*img, n, *this, out);
      else if (auto* txt = dynamic_cast<Text*>(c.get())) DrawText(*txt, n, *this, font, out, glyphs);
    }
  };
  WalkChildren(transform(), root, visit);
}

}  // namespace engine

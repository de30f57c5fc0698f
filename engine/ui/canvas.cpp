/*
 * Lays out a tree of UI elements in canvas units, turns it into coloured and textured triangles,
 * and passes pointer and typing events to its controls. One recursive walk serves layout, hit
 * tests and drawing: it hands a visitor each active element with its rect, matrix, fade and clip,
 * parents before children, so what is drawn last is also what is hit first. Canvas units run up
 * from the bottom left, pixels down from the top left. Each Update lays out, then handles the
 * pointer, then typed text. The pressed button, the drag and the focused field last across frames,
 * so each is kept with a handle that tells whether it still exists.
 */
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace engine {
namespace {

// What the walk knows about one element: its local rect, its local-to-canvas matrix and what
// the groups above it say.
struct Node {
  // Takes points from the space of min and max to canvas units; a hit test uses its inverse to go
  // back.
  glm::mat3 toCanvas{1.0f};
  glm::vec2 min{0.0f}, max{0.0f};
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks = true;
  // Inside a RectMask: what is drawn and hit is cut to this box (canvas units).
  bool clipped = false;
  glm::vec2 clipMin{0.0f}, clipMax{0.0f};
};

// GLM stores columns, so index 2 is the third column, where a 2D matrix with a third coordinate of
// 1 keeps its offset.
glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// Scales first, then turns: column 0 is where the local x axis ends up, column 1 the y axis. A
// quarter turn with scale (2, 1) gives (0, 2) and (-1, 0).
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

// Depth first, siblings in order, which is the draw order. An inactive element is skipped with all
// that is under it. The starting transform itself is never passed to `visit`, only what lies below
// it.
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
      // Anchors are fractions of the parent's rect. With a parent from 0 to 800, anchors 0.25 and
      // 0.75, a sizeDelta of 20 and a pivot of 0.5, the anchors fall at 200 and 600, the width is
      // 420 and the pivot sits at 400 plus the local position.
      glm::vec2 a0 = parentNode.min + psize * rt->anchorMin;
      glm::vec2 a1 = parentNode.min + psize * rt->anchorMax;
      // A negative sizeDelta insets a stretched element; the clamp stops the size at zero so that
      // the rect never turns inside out.
      glm::vec2 size = glm::max(a1 - a0 + rt->sizeDelta, glm::vec2(0.0f));
      glm::vec2 at = a0 + (a1 - a0) * rt->pivot + glm::vec2(lp.x, lp.y);
      n.toCanvas = parentNode.toCanvas * Translate(at) * local;
      // The last argument is the pivot's place by the anchors alone, without the local position.
      // The rect is read back from the transform after its size has been stored.
      rt->SetLayout(size, n.toCanvas, a0 + (a1 - a0) * rt->pivot);
      n.min = rt->LocalMin();
      n.max = rt->LocalMax();
      // A container places its children before the walk reaches them, and only when they or its
      // size changed since it last did.
      if (auto* layout = o.GetComponent<LayoutGroup>(); layout && layout->Enabled()) layout->LayoutIfChanged();
    } else {
      // Without a RectTransform the element has no size of its own: it hands the parent's rect
      // down, shifted, turned and scaled by its own matrix, and its children anchor to that.
      n.toCanvas = parentNode.toCanvas * Translate({lp.x, lp.y}) * local;
      n.min = parentNode.min;
      n.max = parentNode.max;
    }
    n.alpha = parentNode.alpha;
    n.interactable = parentNode.interactable;
    n.blocks = parentNode.blocks;
    n.clipped = parentNode.clipped;
    n.clipMin = parentNode.clipMin;
    n.clipMax = parentNode.clipMax;
    if (auto* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) {
      // The clip is an upright box, so a turned mask cuts to the bounds of its four corners: a
      // square of side 100 turned by 45 degrees lets through a box of about 141.
      glm::vec2 lo(1e30f), hi(-1e30f);
      for (glm::vec2 corner : {n.min, n.max, glm::vec2(n.min.x, n.max.y), glm::vec2(n.max.x, n.min.y)}) {
        glm::vec2 c = glm::vec2(n.toCanvas * glm::vec3(corner, 1.0f));
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
      }
      // A mask inside a mask can only narrow the box, so the two are intersected.
      if (n.clipped) {
        lo = glm::max(lo, n.clipMin);
        hi = glm::min(hi, n.clipMax);
      }
      n.clipped = true;
      n.clipMin = lo;
      // Masks that do not overlap would leave hi below lo; raising it to lo gives an empty box
      // instead of an inverted one.
      n.clipMax = glm::max(lo, hi);
    }
    // Groups add up on the way down: 0.5 inside 0.5 fades to 0.25, and a flag switched off above
    // cannot be switched on again below.
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
      n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      n.interactable = n.interactable && g->interactable;
      n.blocks = n.blocks && g->blocksRaycasts;
    }
    // The element is visited before its children, so they are drawn over it and win the hit test.
    visit(o, n);
    WalkChildren(*child, n, visit);
  }
}

// The clip is tested in canvas units, the rect in the element's own space, so a turned element is
// hit by its real shape and not by its bounds. Points on an edge count as inside.
bool Inside(const Node& n, glm::vec2 canvasPoint) {
  if (n.clipped && (canvasPoint.x < n.clipMin.x || canvasPoint.y < n.clipMin.y || canvasPoint.x > n.clipMax.x ||
                    canvasPoint.y > n.clipMax.y))
    return false;
  glm::mat3 inv = glm::inverse(n.toCanvas);
  glm::vec2 p = glm::vec2(inv * glm::vec3(canvasPoint, 1.0f));
  return p.x >= n.min.x && p.y >= n.min.y && p.x <= n.max.x && p.y <= n.max.y;
}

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
    // The radius cannot exceed half of the shorter side, or neighbouring arcs would cross: a 100
    // by 20 rect asking for 30 gets 10.
    float r = std::min({img.cornerRadius, h.x, h.y});
    // Arc centres from the bottom right round to the bottom left, each with its start angle below.
    // Every arc spans a quarter turn in 7 points, which makes 28 for the outline, and the straight
    // sides come from joining one arc to the next.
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
  // Each edge gives its first point if that is kept, and the crossing point if the edge passes the
  // cut. The order of the points is preserved, so the result is again a convex outline, or empty
  // if nothing is kept.
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if (in(a)) out.push_back(a);
    if (in(a) != in(b)) {
      // The two ends lie on different sides of the cut, so their x values differ and the division
      // is never by zero.
      float t = (cut - a.x) / (b.x - a.x);
      out.push_back(a + (b - a) * t);
    }
  }
  return out;
}

// The same across y: keeps what lies below (or above) `cut`.
std::vector<glm::vec2> ClipY(std::vector<glm::vec2> poly, float cut, bool keepBelow) {
  // Swapping the axes makes y the clipped one. This reverses the winding, which ClipX does not
  // depend on, and the second swap restores it.
  for (auto& p : poly) std::swap(p.x, p.y);
  poly = ClipX(poly, cut, keepBelow);
  for (auto& p : poly) std::swap(p.x, p.y);
  return poly;
}

// Distance from `c` along `dir` to the convex polygon's edge.
float RayToEdge(const std::vector<glm::vec2>& poly, glm::vec2 c, glm::vec2 dir) {
  // Stays 0 when no edge is met, which puts the rim point on the centre.
  float best = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i] - c, b = poly[(i + 1) % poly.size()] - c;
    glm::vec2 e = b - a;
    // Solves t * dir = a + u * e with cross products: t is the distance along the ray, u the place
    // on the edge from 0 to 1. An edge parallel to the ray has no single answer and is passed
    // over.
    float den = dir.x * e.y - dir.y * e.x;
    if (std::abs(den) < 1e-9f) continue;
    float t = (a.x * e.y - a.y * e.x) / den;
    float u = (a.x * dir.y - a.y * dir.x) / den;
    // The slack on u catches a ray through a corner, which rounding could otherwise place just
    // past the end of both edges. Only hits ahead of the centre count.
    if (t > 0 && u >= -1e-4f && u <= 1 + 1e-4f) best = std::max(best, t);
  }
  return best;
}

// The clip rectangle of a node in pixels, as the draw list holds it.
UiClip2D PixelClip(const Node& n, const Canvas& canvas) {
  UiClip2D clip;
  if (!n.clipped) return clip;
  clip.enabled = true;
  // Pixels run downwards, so the smaller pixel corner comes from the left and the top of the
  // canvas box.
  clip.min = canvas.CanvasToPixel({n.clipMin.x, n.clipMax.y});
  clip.max = canvas.CanvasToPixel({n.clipMax.x, n.clipMin.y});
  return clip;
}

// Whether a node's rect lies wholly outside its clip (nothing of it would show).
bool ClippedAway(const Node& n) {
  if (!n.clipped) return false;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 corner : {n.min, n.max, glm::vec2(n.min.x, n.max.y), glm::vec2(n.max.x, n.min.y)}) {
    glm::vec2 c = glm::vec2(n.toCanvas * glm::vec3(corner, 1.0f));
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // Rects that only touch the clip share no area with it and count as outside. A turned element is
  // judged by its bounds, so it may be kept although nothing of it shows, but one that shows is
  // not dropped.
  return hi.x <= n.clipMin.x || hi.y <= n.clipMin.y || lo.x >= n.clipMax.x || lo.y >= n.clipMax.y;
}

// Turns triangles in an element's local space into pixel vertices of one colour. It holds
// references to the draw list and the canvas, so it must not outlive them, and its callers first
// choose the sheet and clip with Use.
class Emitter {
 public:
  Emitter(UiDrawList& out, const Canvas& canvas, const glm::mat3& m, glm::vec4 color, UiFill textured = UiFill::Glyph)
      : _out(out), _canvas(canvas), _m(m), _textured(textured) {
    _c[0] = Byte(color.r);
    _c[1] = Byte(color.g);
    _c[2] = Byte(color.b);
    _c[3] = Byte(color.a);
  }
  // The default coordinates of -1 mean no texture; Vertex reads the sign and marks the corner as
  // solid.
  void Tri(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua = glm::vec2(-1), glm::vec2 ub = glm::vec2(-1),
           glm::vec2 uc = glm::vec2(-1)) {
    Vertex(a, ua);
    Vertex(b, ub);
    Vertex(c, uc);
  }
  // An open rim of 4 points gives 3 triangles, a closed one gives 4, the last joining the end back
  // to the start.
  void Fan(glm::vec2 center, const std::vector<glm::vec2>& rim, bool closed) {
    size_t n = rim.size();
    if (n < 2) return;
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) Tri(center, rim[i], rim[(i + 1) % n]);
  }
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    Tri(p0, p1, p2);
    Tri(p0, p2, p3);
  }
  // An axis-aligned quad from `mn` to `mx` sampling `uvMin` (at mn) to `uvMax` (at mx).
  void TexturedRect(glm::vec2 mn, glm::vec2 mx, glm::vec2 uvMin, glm::vec2 uvMax) {
    // Empty rects add no vertices, such as the cells of a sliced sprite whose border is zero.
    if (mx.x <= mn.x || mx.y <= mn.y) return;
    glm::vec2 p1(mx.x, mn.y), p3(mn.x, mx.y), u1(uvMax.x, uvMin.y), u3(uvMin.x, uvMax.y);
    Tri(mn, p1, mx, uvMin, u1, uvMax);
    Tri(mn, mx, p3, uvMin, uvMax, u3);
  }

 private:
  void Vertex(glm::vec2 local, glm::vec2 uv) {
    glm::vec2 px = _canvas.CanvasToPixel(glm::vec2(_m * glm::vec3(local, 1.0f)));
    UiVertex v;
    v.x = px.x;
    v.y = px.y;
    v.u = uv.x;
    v.v = uv.y;
    // The fill is chosen for each vertex, so solid and textured triangles can go through one
    // emitter.
    v.fill = uv.x < 0.0f ? UiFill::Solid : _textured;
    std::copy(_c, _c + 4, v.color);
    _out.Push(v);
  }
  UiDrawList& _out;
  const Canvas& _canvas;
  glm::mat3 _m;
  UiFill _textured;
  uint8_t _c[4];
};

// A sprite in the rect, whole (cut by a horizontal fill) or sliced in nine.
void DrawPicture(const Image& img, const Sprite& sprite, const SpriteSheet& sheet, const Node& n, const Canvas& canvas,
                 glm::vec4 color, UiDrawList& out) {
  Emitter e(out, canvas, n.toCanvas, color, UiFill::Picture);
  glm::vec2 mn = n.min, mx = n.max;
  // v runs down the picture, y up the canvas: the rect's bottom samples the sprite's bottom row.
  const glm::vec2 uvBottomLeft(sprite.uv0.x, sprite.uv1.y), uvTopRight(sprite.uv1.x, sprite.uv0.y);
  if (img.type == ImageType::Sliced) {
    // At least 1 each way, since the borders are divided by it below.
    const glm::vec2 sheetSize(std::max(1, sheet.Pixels().width), std::max(1, sheet.Pixels().height));
    // borderScale changes the borders on screen only. The texture coordinates below use the
    // unscaled border, so the same part of the sheet is stretched or shrunk to fit.
    glm::vec4 b = sprite.border * std::max(0.0f, img.borderScale);  // left, bottom, right, top
    glm::vec2 size = mx - mn;
    // Borders wider than the rect shrink together, so the corners meet and never overlap.
    if (b.x + b.z > size.x && b.x + b.z > 0) {
      // For example, borders of 30 and 10 in a width of 20 are halved to 15 and 5, keeping their
      // proportion.
      float k = size.x / (b.x + b.z);
      b.x *= k;
      b.z *= k;
    }
    if (b.y + b.w > size.y && b.y + b.w > 0) {
      float k = size.y / (b.y + b.w);
      b.y *= k;
      b.w *= k;
    }
    // Four lines each way bound three columns and three rows. The corners keep the border size,
    // the edges stretch along one axis and the centre along both.
    const float xs[4] = {mn.x, mn.x + b.x, mx.x - b.z, mx.x};
    const float ys[4] = {mn.y, mn.y + b.y, mx.y - b.w, mx.y};
    const float us[4] = {uvBottomLeft.x, uvBottomLeft.x + sprite.border.x / sheetSize.x,
                         uvTopRight.x - sprite.border.z / sheetSize.x, uvTopRight.x};
    // Going up the rect means going to smaller v, so the bottom border is subtracted and the top
    // one added.
    const float vs[4] = {uvBottomLeft.y, uvBottomLeft.y - sprite.border.y / sheetSize.y,
                         uvTopRight.y + sprite.border.w / sheetSize.y, uvTopRight.y};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1 && !img.fillCenter) continue;
        e.TexturedRect({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]});
      }
    // The aspect and fill steps below are for whole sprites; a sliced one is complete here.
    return;
  }
  if (img.preserveAspect && sprite.size.x > 0 && sprite.size.y > 0) {
    glm::vec2 size = mx - mn, c = (mn + mx) * 0.5f;
    // The smaller ratio fits the sprite inside the rect: 50 by 50 in 200 by 100 takes a factor of
    // 2, not 4, and is drawn 100 by 100 in the middle.
    float k = std::min(size.x / sprite.size.x, size.y / sprite.size.y);
    glm::vec2 half = sprite.size * k * 0.5f;
    mn = c - half;
    mx = c + half;
  }
  glm::vec2 uvMin = uvBottomLeft, uvMax = uvTopRight;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  // A fill cuts the picture and its texture along one axis, from the origin's side.
  const int axis = img.fillMethod == FillMethod::Horizontal ? 0 : img.fillMethod == FillMethod::Vertical ? 1 : -1;
  if (axis >= 0 && fill < 1.0f) {
    if (img.fillOrigin == 0) {
      // Rect and texture are cut by the same share, so the picture is uncovered and not squeezed:
      // at 0.25 a rect from 0 to 100 ends at 25, and u from 0.2 to 0.6 ends at 0.3.
      mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * fill;
      uvMax[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * fill;
    } else {
      // From the far side the far edge stays and the near one moves, so the full extent is
      // measured before `mn` is overwritten.
      mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * fill;
      uvMin[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * fill;
    }
  }
  e.TexturedRect(mn, mx, uvMin, uvMax);
}

// Draws the sprite if the image names one that can be found, otherwise its plain shape. Round
// fills and rings are built from rim points around the centre; the rest is an outline, cut by the
// fill and drawn as a fan.
void DrawImage(const Image& img, const Node& n, Canvas& canvas, UiDrawList& out) {
  glm::vec4 color = img.color;
  color.a *= n.alpha;
  // Leaves before Use, so an unseen image adds nothing to the draw list. Ruling out empty rects
  // also keeps the ring code below from dividing by a zero half size.
  if (color.a <= 0.0f || n.max.x <= n.min.x || n.max.y <= n.min.y || ClippedAway(n)) return;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  // The fill amount counts only with a fill method; without one, an amount of 0 still draws the
  // whole image.
  if (img.fillMethod != FillMethod::None && fill <= 0.0f) return;
  if (img.HasPicture()) {
    auto sheet = canvas.Picture(img.picture);
    const Sprite* sprite = sheet ? sheet->Find(img.sprite) : nullptr;
    if (sprite) {
      out.Use(sheet, PixelClip(n, canvas));
      DrawPicture(img, *sprite, *sheet, n, canvas, color, out);
      return;
    }
    // A sheet that did not load is not reported here; only a loaded sheet without this sprite is.
    if (sheet) canvas.ReportMissingSprite(img.picture, img.sprite, img.gameObject().Name());
  }
  out.Use(nullptr, PixelClip(n, canvas));
  Emitter e(out, canvas, n.toCanvas, color);
  glm::vec2 c = (n.min + n.max) * 0.5f, h = (n.max - n.min) * 0.5f;
  const float pi = std::numbers::pi_v<float>;
  // A ring takes this path even when it is not filled, because its hole cannot come from a fan
  // around the centre.
  if (img.fillMethod == FillMethod::Radial360 || img.shape == ImageShape::Ring) {
    float sweep = img.fillMethod == FillMethod::Radial360 ? fill * 2 * pi : 2 * pi;
    float dirSign = img.fillClockwise ? -1.0f : 1.0f;
    // A full turn takes 64 steps and a quarter 16; the minimum of 2 keeps a tiny sweep drawable.
    int steps = std::max(2, static_cast<int>(std::ceil(sweep / (2 * pi) * 64)));
    auto outline = Outline(img, n.min, n.max);
    std::vector<glm::vec2> rim;
    for (int i = 0; i <= steps; ++i) {
      // The sweep starts at the top. Angles grow counter-clockwise, so a clockwise fill counts
      // down: a quarter runs from the top to the right side.
      float a = pi / 2 + dirSign * sweep * static_cast<float>(i) / static_cast<float>(steps);
      glm::vec2 d(std::cos(a), std::sin(a));
      // On an ellipse the rim point follows from the angle. Other shapes send a ray to their
      // outline, so the wedge reaches into their corners.
      if (img.shape == ImageShape::Ellipse || img.shape == ImageShape::Ring) rim.push_back(c + h * d);
      else rim.push_back(c + d * RayToEdge(outline, c, d));
    }
    if (img.shape == ImageShape::Ring) {
      // A thickness beyond the shorter half size would turn the hole inside out, so it stops
      // there.
      float t = std::clamp(img.ringThickness, 0.0f, std::min(h.x, h.y));
      glm::vec2 inner = glm::max(h - glm::vec2(t), glm::vec2(0.0f));
      for (size_t i = 0; i + 1 < rim.size(); ++i) {
        // Dividing by the half size recovers the unit direction of each rim point, which places
        // the inner point at the same angle.
        glm::vec2 d0 = (rim[i] - c) / h, d1 = (rim[i + 1] - c) / h;
        e.Quad(c + inner * d0, rim[i], rim[i + 1], c + inner * d1);
      }
    } else {
      // Only a full sweep is closed; closing a partial one would add a triangle across the gap.
      // The small margin allows for rounding in the sweep.
      e.Fan(c, rim, sweep >= 2 * pi - 1e-4f);
    }
    return;
  }
  auto poly = Outline(img, n.min, n.max);
  if (img.fillMethod == FillMethod::Horizontal && fill < 1.0f) {
    bool fromLeft = img.fillOrigin == 0;
    // With a rect from 10 to 110 and a fill of 0.25, the cut is at 35 keeping the left, or at 85
    // keeping the right.
    float cut = fromLeft ? n.min.x + (n.max.x - n.min.x) * fill : n.max.x - (n.max.x - n.min.x) * fill;
    poly = ClipX(poly, cut, fromLeft);
  }
  if (img.fillMethod == FillMethod::Vertical && fill < 1.0f) {
    bool fromBottom = img.fillOrigin == 0;
    float cut = fromBottom ? n.min.y + (n.max.y - n.min.y) * fill : n.max.y - (n.max.y - n.min.y) * fill;
    poly = ClipY(poly, cut, fromBottom);
  }
  if (poly.size() < 3) return;
  // The mean of a convex polygon's corners lies inside it, so a fan from there covers the shape
  // exactly, also after a cut has made it lopsided.
  glm::vec2 centroid(0.0f);
  for (auto p : poly) centroid += p;
  centroid /= static_cast<float>(poly.size());
  e.Fan(centroid, poly, true);
}

// Breaks lines at spaces so that each fits `width` (a single word longer than that stays whole).
std::string Wrap(const std::string& textIn, float width, float size, const Font& font) {
  // Text that already fits comes back untouched, repeated spaces included.
  if (width <= 0 || font.Measure(textIn, size).x <= width) return textIn;
  std::string out, line, word;
  // Adds the finished word to the line, or ends the line and starts the next with it when the two
  // together are too wide. An empty word is ignored, so a run of spaces shrinks to one.
  auto flushWord = [&] {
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
  // Goes byte by byte, which does not split UTF-8 characters: no byte of a longer character equals
  // a space or a line break.
  for (char c : textIn) {
    if (c == ' ') flushWord();
    else if (c == '\n') {
      flushWord();
      out += line + "\n";
      line.clear();
    } else word += c;
  }
  // The last word has no space after it to push it out.
  flushWord();
  return out + line;
}

// One line of rich text: its runs (no line breaks in them), width and height.
struct RichLine {
  std::vector<TextRun> runs;
  float width = 0.0f;
  float height = 0.0f;
};

std::vector<RichLine> RichLines(const Text& text, const Font& font) {
  // Starts with one line, so back() always has something to refer to.
  std::vector<RichLine> lines(1);
  for (auto& run : ParseRichText(text.text, text.color, text.fontSize)) {
    size_t from = 0;
    while (true) {
      // A run may span several lines; each piece between breaks keeps the run's colour and size.
      size_t br = run.text.find('\n', from);
      std::string piece = run.text.substr(from, br == std::string::npos ? std::string::npos : br - from);
      auto& line = lines.back();
      if (!piece.empty()) {
        line.width += font.Measure(piece, run.size).x;
        line.height = std::max(line.height, run.size);
        line.runs.push_back({std::move(piece), run.color, run.size});
      }
      if (br == std::string::npos) break;
      // A blank line is as high as the run that holds its break, so empty lines in large text stay
      // large.
      if (line.height <= 0.0f) line.height = run.size;
      lines.emplace_back();
      from = br + 1;
    }
  }
  // A break at the very end starts no line.
  if (lines.size() > 1 && lines.back().runs.empty()) lines.pop_back();
  // Covers lines that never received a piece, such as the single line of a text without runs.
  for (auto& l : lines)
    if (l.height <= 0.0f) l.height = text.fontSize;
  return lines;
}

// Rich text: each run in its own colour and size, the runs of a line side by side and sitting on
// one baseline (a smaller run lowered by the ascent it lacks), lines stacked by their tallest run.
void DrawRichText(const Text& text, const Node& n, const Canvas& canvas, const Font& font, UiDrawList& out,
                  std::vector<GlyphQuad>& glyphs) {
  const auto lines = RichLines(text, font);
  float total = 0.0f;
  for (auto& l : lines) total += l.height;
  // Of a line's height, the share above the baseline.
  constexpr float kAscent = 0.8f;
  // Draws the whole text once, moved by `offset`; a colour in `over` replaces those of the runs,
  // as the shadow and outline need.
  auto pass = [&](std::optional<glm::vec4> over, glm::vec2 offset) {
    // The font counts y downwards, so the block is laid out negated. With the rect's centre at 50
    // and a block 40 high, top is -70, which is 70 on the canvas and 20 above the centre.
    float top = -(n.min.y + n.max.y) * 0.5f - total * 0.5f - offset.y;
    for (const auto& line : lines) {
      float x = text.alignment == TextAnchor::Left    ? n.min.x
                : text.alignment == TextAnchor::Right ? n.max.x - line.width
                                                      : (n.min.x + n.max.x) * 0.5f - line.width * 0.5f;
      x += offset.x;
      for (const auto& run : line.runs) {
        glm::vec4 color = over ? *over : run.color;
        color.a *= n.alpha;
        float width = font.Measure(run.text, run.size).x;
        if (color.a > 0.0f) {
          glyphs.clear();
          font.Layout(run.text, {x, top + (line.height - run.size) * kAscent}, run.size, TextAlign::Left, glyphs);
          Emitter e(out, canvas, n.toCanvas, color);
          for (const auto& g : glyphs) {
            glm::vec2 p0(g.p0.x, -g.p0.y), p1(g.p1.x, -g.p1.y);
            // Quads flagged as solid take the -1 coordinates, so Vertex gives them plain colour.
            glm::vec2 u0 = g.solid ? glm::vec2(-1) : g.uv0, u1 = g.solid ? glm::vec2(-1) : g.uv1;
            e.Tri(p0, {p1.x, p0.y}, p1, u0, {u1.x, u0.y}, u1);
            e.Tri(p0, p1, {p0.x, p1.y}, u0, u1, {u0.x, u1.y});
          }
        }
        // Advances even past a run too faint to draw, so that the runs after it keep their places.
        x += width;
      }
      top += line.height;
    }
  };
  // Later triangles cover earlier ones, so the order is shadow, then outline, then the text
  // itself.
  if (text.shadow > 0.0f) pass(glm::vec4(0, 0, 0, text.color.a * 0.55f), {text.shadow, -text.shadow});
  if (text.outlineWidth > 0.0f) {
    glm::vec4 outline = text.outlineColor;
    outline.a *= text.color.a;
    // The diagonal copies move by w / sqrt(2) along each axis, which puts all eight at the same
    // distance w from the text.
    const float w = text.outlineWidth, d = w * 0.70710678f;
    for (glm::vec2 offset : {glm::vec2(w, 0), glm::vec2(-w, 0), glm::vec2(0, w), glm::vec2(0, -w), glm::vec2(d, d),
                             glm::vec2(-d, d), glm::vec2(d, -d), glm::vec2(-d, -d)})
      pass(outline, offset);
  }
  pass(std::nullopt, {0, 0});
}

void DrawText(const Text& textIn, const Node& n, const Canvas& canvas, const Font& font, UiDrawList& out,
              std::vector<GlyphQuad>& glyphs) {
  if (textIn.text.empty() || textIn.fontSize <= 0.0f || ClippedAway(n)) return;
  out.Use(nullptr, PixelClip(n, canvas));
  // Rich text breaks only at its own line breaks; the wrapping to the rect's width below is for
  // plain text.
  if (textIn.richText) {
    DrawRichText(textIn, n, canvas, font, out, glyphs);
    return;
  }
  // A working copy that carries the wrapped string. The outline fields are not copied, so they are
  // read from textIn further down.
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
    // The point the font aligns to: the left edge, the right edge or the middle of the rect,
    // matching `align` below.
    float x = text.alignment == TextAnchor::Left    ? n.min.x
              : text.alignment == TextAnchor::Right ? n.max.x
                                                    : (n.min.x + n.max.x) * 0.5f;
    TextAlign align = text.alignment == TextAnchor::Left    ? TextAlign::Left
                      : text.alignment == TextAnchor::Right ? TextAlign::Right
                                                            : TextAlign::Center;
    glyphs.clear();
    font.Layout(text.text, {x + offset.x, -cy - size.y * 0.5f - offset.y}, text.fontSize, align, glyphs);
    Emitter e(out, canvas, n.toCanvas, color);
    for (const auto& g : glyphs) {
      // Negating y brings the glyph corners back to the canvas direction; their texture
      // coordinates stay as they are.
      glm::vec2 p0(g.p0.x, -g.p0.y), p1(g.p1.x, -g.p1.y);
      glm::vec2 u0 = g.solid ? glm::vec2(-1) : g.uv0, u1 = g.solid ? glm::vec2(-1) : g.uv1;
      e.Tri(p0, {p1.x, p0.y}, p1, u0, {u1.x, u0.y}, u1);
      e.Tri(p0, p1, {p0.x, p1.y}, u0, u1, {u0.x, u1.y});
    }
  };
  if (text.shadow > 0.0f) pass({0, 0, 0, text.color.a * 0.55f}, {text.shadow, -text.shadow});
  if (textIn.outlineWidth > 0.0f) {
    // Eight copies around the glyphs make the outline: a pale wall or a dark road behind the
    // text, it stays readable. Cheaper than a distance-field font, and it is only the few words
    // over the 3D picture.
    glm::vec4 outline = textIn.outlineColor;
    // The outline fades with the text's own alpha; the alpha of the groups is applied inside
    // `pass`.
    outline.a *= text.color.a;
    const float w = textIn.outlineWidth, d = w * 0.70710678f;
    for (glm::vec2 offset : {glm::vec2(w, 0), glm::vec2(-w, 0), glm::vec2(0, w), glm::vec2(0, -w), glm::vec2(d, d),
                             glm::vec2(-d, d), glm::vec2(d, -d), glm::vec2(-d, -d)})
      pass(outline, offset);
  }
  pass(text.color, {0, 0});
}

}  // namespace

void Canvas::Awake() {
  UpdateScale();
  GetWorld().Register(this);
}

// Undoes what this canvas set up elsewhere. The query given to the input holds `this`, so leaving
// it in place would let the input call a destroyed canvas.
void Canvas::OnDestroy() {
  if (Focused()) TypingInput().SetWantsText(false);
  if (_input) _input->SetOverUiQuery({});
  GetWorld().Unregister(this);
}

void Canvas::SetScreenSize(glm::ivec2 pixels) {
  // A size of zero has no logarithm to scale by, so the last usable size is kept.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  _screen = pixels;
  UpdateScale();
}

// Blends the two ratios by their logarithms, so that twice as wide and half as high cancel out at
// a match of 0.5. A 1920 by 1080 screen against 960 by 1080 gives 1 and 0, and a scale of about
// 1.41 at 0.5.
void Canvas::UpdateScale() {
  float w = std::log2(static_cast<float>(_screen.x) / std::max(1.0f, referenceResolution.x));
  float h = std::log2(static_cast<float>(_screen.y) / std::max(1.0f, referenceResolution.y));
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  _scale = std::exp2(w + (h - w) * m);
  // Written as a negation so that a NaN also falls back to 1; the scale is a divisor in
  // PixelToCanvas.
  if (!(_scale > 0.0f)) _scale = 1.0f;
}

void Canvas::SetInput(Input* input) {
  // The former input lets go of this canvas before the new one is stored. Passing null just
  // disconnects it.
  if (_input) _input->SetOverUiQuery({});
  _input = input;
  if (_input) _input->SetOverUiQuery([this](glm::vec2 p) { return IsOverUi(p); });
}

// At a scale of 2 on a screen 1080 high, canvas (100, 40) is pixel (200, 1000). PixelToCanvas must
// stay its exact inverse.
glm::vec2 Canvas::CanvasToPixel(glm::vec2 c) const {
  return {c.x * _scale, static_cast<float>(_screen.y) - c.y * _scale};
}

glm::vec2 Canvas::PixelToCanvas(glm::vec2 p) const {
  return {p.x / _scale, (static_cast<float>(_screen.y) - p.y) / _scale};
}

glm::vec2 Canvas::PixelCenter(const RectTransform& rect) const { return CanvasToPixel(rect.CanvasCenter()); }

void Canvas::Layout() {
  // The remembered hover answer may rest on old rects, so it is asked for anew after each layout.
  _overUi.known = false;
  Node root;
  root.min = glm::vec2(0.0f);
  root.max = CanvasSize();
  // The walk itself stores the sizes and matrices in the RectTransforms, so the visitor has
  // nothing to do.
  auto none = [](GameObject&, const Node&) {};
  WalkChildren(transform(), root, none);
}

// Gives the topmost element with a raycast target under the pixel, or null. Fading is not
// considered here: a fully transparent graphic still catches the hit unless a group stops
// raycasts.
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
    // A first graphic that is disabled or no target does not rule the element out; another one on
    // the same object may be.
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
  // The answer is reused while the pixel, the frame and both change counters of the scene stay the
  // same. Changes these do not count, such as settings altered by a click listener, need
  // _overUi.known cleared by hand.
  const int64_t frame = GetWorld().GetClock().FrameCount();
  const uint64_t moves = gameObject().GetScene().TransformChanges();
  const uint64_t changes = gameObject().GetScene().HierarchyChanges();
  if (_overUi.known && _overUi.pixel == pixel && _overUi.frame == frame && _overUi.moves == moves &&
      _overUi.changes == changes)
    return _overUi.over;
  const bool over = HitTest(pixel) != nullptr;
  _overUi = {true, over, pixel, frame, moves, changes};
  return over;
}

// Climbs from the control to the canvas. The canvas's own group counts too, since it is read
// before the loop stops there.
bool Canvas::UnderInteractableGroups(const Component& control) {
  float alpha = 1.0f;
  for (const Transform* t = &control.transform(); t; t = t->Parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->Enabled()) {
      if (!g->interactable || !g->blocksRaycasts) return false;
      // Fades multiply, so two groups at 0.1 and 0.05 give 0.005 and the control no longer
      // responds.
      alpha *= g->alpha;
    }
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  // A control faded out of sight cannot be aimed at, so it does not take touches either.
  return alpha > 0.01f;
}

bool Canvas::Responds(const Button& button) {
  if (!button.IsActiveAndEnabled() || !button.interactable) return false;
  return UnderInteractableGroups(button);
}

// Only the topmost hit is asked: a label inside a button leads to that button, while a panel lying
// over a button hides it. A button that does not respond gives null, and nothing beneath it is
// tried.
Button* Canvas::ButtonAt(glm::vec2 pixel) {
  GameObject* hit = HitTest(pixel);
  if (!hit) return nullptr;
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

// Presses the element the way a tap on its centre would, through the same hit test, so a covered
// or disabled button is not invoked. Returns whether a button was pressed.
bool Canvas::Click(GameObject& element) {
  auto* rt = element.GetComponent<RectTransform>();
  if (!rt || !element.ActiveInHierarchy()) {
    Log::Debug("Canvas: \"{}\" is not shown, so it cannot be clicked", element.Name());
    return false;
  }
  // The tree may have changed since the last Update, and the centre to tap is read from the stored
  // layout.
  Layout();
  Button* b = ButtonAt(PixelCenter(*rt));
  // The tap must reach this element's own button (or the button it is part of).
  bool ours = false;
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
  if (_input) {
    glm::vec2 at = _input->MousePosition();
    // A frame with a new press does not also move. The release is tested separately, so a press
    // and release within one frame still click.
    if (_input->GetMouseButtonDown(0)) PointerDown(at);
    else if (_input->GetMouseButton(0)) PointerMove(at);
    if (_input->GetMouseButtonUp(0)) PointerUp(at);
  }
  if (auto* field = Focused()) {
    // Checked before the typed text is read, so a field that stopped taking focus gets none of
    // this frame's typing.
    if (!field->TakesFocus()) {
      Focus(nullptr);
      return;
    }
    // A listener may close the field's screen: the field is looked up again for each event.
    auto events = TypingInput().TextThisFrame();
    for (const auto& e : events)
      if (auto* f = Focused()) f->Type(e);
  }
}

// Typing falls back to the world's input when none was set here; the pointer, in Update, does not.
Input& Canvas::TypingInput() { return _input ? *_input : GetWorld().GetInput(); }

TextInput* Canvas::Focused() const { return dynamic_cast<TextInput*>(_focused.Get()); }

void Canvas::Focus(TextInput* field) {
  // A field that refuses focus is treated as none, so the old field still loses it.
  if (field && !field->TakesFocus()) field = nullptr;
  TextInput* old = Focused();
  if (old == field) return;
  // The new focus is stored before either field is told, so a call to Focused from SetFocused
  // already gets the new answer.
  _focused = field ? field->GetHandle() : Handle<Component>();
  if (old) old->SetFocused(false);
  if (field) field->SetFocused(true);
  TypingInput().SetWantsText(field != nullptr);
}

// Settles at the press which button, which drag control and which text field it belongs to. These
// can be three different objects above the same hit element, and all earlier press state is
// replaced.
void Canvas::PointerDown(glm::vec2 pixel) {
  _pressed = ButtonAt(pixel);
  _pressedHandle = _pressed ? _pressed->GetHandle() : Handle<Component>();
  _drag = nullptr;
  _dragHandle = {};
  _dragging = false;
  // The nearest control above the element under the press that takes drags.
  GameObject* hit = HitTest(pixel);
  // Climbing from the hit element, the innermost control that accepts drags wins over those around
  // it.
  for (Transform* t = hit ? &hit->transform() : nullptr; t && !_drag; t = t->Parent()) {
    for (auto& c : t->gameObject().Components())
      if (auto* d = dynamic_cast<Draggable*>(c.get()); d && c->Enabled() && d->TakesDrags() && UnderInteractableGroups(*c)) {
        _drag = d;
        // The Draggable pointer cannot tell whether its object still exists, so the component's
        // handle is kept beside it and checked before each later use.
        _dragHandle = c->GetHandle();
        break;
      }
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  // The field under the press takes the focus; a press anywhere else drops it.
  TextInput* field = nullptr;
  for (Transform* t = hit ? &hit->transform() : nullptr; t && !field; t = t->Parent()) {
    field = t->gameObject().GetComponent<TextInput>();
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  Focus(field && UnderInteractableGroups(*field) ? field : nullptr);
  _dragFrom = PixelToCanvas(pixel);
  // A control without a threshold is dragged from the press itself; the release then counts as the
  // end of a drag and clicks nothing.
  if (_drag && _drag->DragThreshold() <= 0.0f) {
    _dragging = true;
    _drag->BeginDrag(_dragFrom);
  }
}

void Canvas::PointerMove(glm::vec2 pixel) {
  if (!_drag || !_dragHandle.Valid()) return;
  glm::vec2 p = PixelToCanvas(pixel);
  if (!_dragging) {
    // The threshold is in canvas units: 10 at a scale of 2 means 20 pixels of movement.
    if (glm::length(p - _dragFrom) < _drag->DragThreshold()) return;
    // A swipe, not a tap: the button under the finger lets go.
    _dragging = true;
    _pressed = nullptr;
    _pressedHandle = {};
    // Begins at the press point and goes on to the current point just below, so the distance used
    // up by the threshold is not lost.
    _drag->BeginDrag(_dragFrom);
  }
  _drag->Drag(p);
}

Button* Canvas::PointerUp(glm::vec2 pixel) {
  if (_dragging && _drag && _dragHandle.Valid()) _drag->EndDrag(PixelToCanvas(pixel));
  // Press and drag state is copied and cleared before Invoke, so a listener that calls back into
  // the canvas finds no press under way.
  const bool dragged = _dragging;
  _drag = nullptr;
  _dragHandle = {};
  _dragging = false;
  Button* pressed = _pressedHandle.Valid() ? _pressed : nullptr;
  _pressed = nullptr;
  _pressedHandle = {};
  // A click needs the release over the same button as the press, and that button still responding.
  if (dragged || !pressed || ButtonAt(pixel) != pressed) return nullptr;
  pressed->Invoke();
  _overUi.known = false;
  return pressed;
}

// A PointerUp that comes afterwards finds neither a drag nor a button and returns null.
void Canvas::PointerCancel() {
  // A drag cut off keeps where it got to; nothing clicks.
  if (_dragging && _drag && _dragHandle.Valid()) _drag->EndDrag(_dragFrom);
  _drag = nullptr;
  _dragHandle = {};
  _dragging = false;
  _pressed = nullptr;
  _pressedHandle = {};
}

std::shared_ptr<const SpriteSheet> Canvas::Picture(const std::string& path) {
  auto it = _pictures.find(path);
  if (it != _pictures.end()) return it->second;
  // A picture that cannot be read is remembered as such: logged once, not once a frame.
  auto sheet = SpriteSheet::Load(path);
  _pictures[path] = sheet;
  return sheet;
}

// Takes the place of whatever is stored for the path; a later Picture call returns this sheet and
// loads nothing.
void Canvas::SetPicture(const std::string& path, std::shared_ptr<const SpriteSheet> sheet) { _pictures[path] = std::move(sheet); }

void Canvas::ReportMissingSprite(const std::string& picture, const std::string& sprite, const std::string& element) {
  // insert tells whether the pair is new, so each missing sprite is logged once per canvas, naming
  // only the first element that showed it.
  if (_reported.insert(picture + "#" + sprite).second)
    Log::Error("Canvas: \"{}\" shows sprite \"{}\", which {} lacks; it is drawn as its plain shape", element, sprite,
               picture);
}

// The list is cleared before the active check, so a hidden canvas leaves it empty. The walk also
// refreshes the layout, so changes made since Update are drawn in place.
void Canvas::BuildDrawList(const Font& font, UiDrawList& out) {
  out.Clear();
  if (!gameObject().ActiveInHierarchy()) return;
  Node root;
  root.max = CanvasSize();
  // One buffer shared by all the texts, cleared before each use, so its memory is not allocated
  // again for each of them.
  std::vector<GlyphQuad> glyphs;
  auto visit = [&](GameObject& o, const Node& n) {
    // Components draw in their order on the object: an Image placed before a Text lies behind it.
    for (auto& c : o.Components()) {
      if (!c->Enabled()) continue;
      if (auto* img = dynamic_cast<Image*>(c.get())) DrawImage(*img, n, *this, out);
      else if (auto* txt = dynamic_cast<Text*>(c.get())) DrawText(*txt, n, *this, font, out, glyphs);
    }
  };
  WalkChildren(transform(), root, visit);
}

}  // namespace engine

/*
 * Gives the UI widgets their behaviour and builds them from JSON templates. RegisterUiComponents
 * is the entry point: it registers one factory per component type, and the factories read their
 * fields through small helpers that fall back on a missing key and throw on a malformed value. At
 * run time UiAnimator turns the clips read this way into tweens and keeps their handles, so that a
 * running motion can be stopped before another takes its place. ParseRichText splits tagged text
 * into styled runs, and StripRichText reuses it to get the plain text.
 */
#include "engine/ui/widgets.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout_groups.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace engine {

glm::vec2 RectTransform::AnchoredPosition() const {
  glm::vec3 p = transform().LocalPosition();
  return {p.x, p.y};
}

// Only x and y belong to the layout; the object's local z is carried over unchanged.
void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  glm::vec3 l = transform().LocalPosition();
  transform().SetLocalPosition({p.x, p.y, l.z});
}

// The size delta is added to the parent's size, so the inset counts twice, once per edge: an inset
// of 10 in a parent 300 wide gives -20 and a width of 280. The centred pivot and zero position
// then share the gap evenly, 10 on each side.
void RectTransform::Stretch(float inset) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  sizeDelta = glm::vec2(-2.0f * inset);
  SetAnchoredPosition({0, 0});
}

// Uses the size and matrix of the last layout, so a change made since then does not show yet. With
// pivot (0, 0) and size (100, 40) the local centre is (50, 20); the third component of 1 makes the
// matrix apply its translation as well.
glm::vec2 RectTransform::CanvasCenter() const {
  glm::vec2 c = (LocalMin() + LocalMax()) * 0.5f;
  return glm::vec2(_toCanvas * glm::vec3(c, 1.0f));
}

// Because a copy is walked, a listener added during the call first runs at the next Invoke, and
// one removed during the call still runs this time.
void Button::Invoke() {
  // A listener may change the list (a screen rewiring its buttons): call a copy.
  auto listeners = _onClick;
  for (auto& fn : listeners)
    if (fn) fn();
}

// Puts the element at the clip's start value at once and returns the handle of the running tween.
// The handle is empty when an alpha clip finds no CanvasGroup. Callers store it in _idle or
// _oneShot, which is the only way this class can stop the motion later.
Tween UiAnimator::Play(const UiClip& clip, bool loop) {
  Tween t;
  if (clip.property == UiClip::Property::Scale) {
    // The scale tween is given only its end value, so the start has to be set on the transform
    // first.
    transform().SetLocalScale(glm::vec3(clip.from));
    t = Tweens::Scale(gameObject(), clip.to, clip.seconds);
  } else {
    auto* group = gameObject().GetComponent<CanvasGroup>();
    if (!group) {
      Log::Warning("UiAnimator: {} has no CanvasGroup for an alpha clip", gameObject().Name());
      return t;
    }
    group->alpha = clip.from;
    // The lambda keeps a raw pointer to the group, so the tween is linked to this animator, which
    // sits on the same object, and must not outlive it.
    t = Tweens::Float(gameObject().GetScene(), clip.from, clip.to, clip.seconds, [group](float a) { group->alpha = a; }).SetLink(*this);
  }
  // An endless loop swings back and forth whatever clip.yoyo says. A one-shot yoyo takes two
  // passes, out and back, each lasting clip.seconds: 0.5 gives one second in all.
  if (loop) t.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  else if (clip.yoyo) t.SetLoops(2, LoopType::Yoyo);
  return t;
}

void UiAnimator::OnEnable() {
  if (hasIdle) _idle = Play(idle, true);
}

// The tweens are killed before the scale is reset, otherwise a running one could write over the
// resting value.
void UiAnimator::OnDisable() {
  _idle.Kill();
  _oneShot.Kill();
  // A disabled animator leaves the element at rest, not mid-pulse.
  if (hasIdle && idle.property == UiClip::Property::Scale) transform().SetLocalScale(glm::vec3(idle.from));
}

// The name is recorded before any check, so FiredTriggers also lists unknown triggers and those
// set while the animator was inactive, for which no clip played.
void UiAnimator::SetTrigger(const std::string& name) {
  _fired.push_back(name);
  auto it = triggers.find(name);
  if (it == triggers.end()) {
    Log::Warning("UiAnimator: {} has no trigger \"{}\"", gameObject().Name(), name);
    return;
  }
  if (!IsActiveAndEnabled()) return;
  // The idle motion gives way to the clip, so that the two do not write the same property. Only
  // OnEnable starts it again.
  _idle.Kill();
  _oneShot.Kill();
  _oneShot = Play(it->second, false);
}

// Plays a clip only when the value changes on an active animator. The old value must be read
// before the new one is stored. A flag never set reads as false, so a first call with false plays
// nothing; a change made while inactive is stored without a clip.
void UiAnimator::SetBool(const std::string& name, bool value) {
  bool was = GetBool(name);
  _bools[name] = value;
  auto it = flags.find(name);
  if (it == flags.end() || was == value || !IsActiveAndEnabled()) return;
  _oneShot.Kill();
  UiClip clip = it->second;
  // Clearing a flag plays its clip backwards: one that goes from 1 to 0.8 when set goes from 0.8
  // to 1 when cleared.
  if (!value) std::swap(clip.from, clip.to);
  _oneShot = Play(clip, false);
}

bool UiAnimator::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

namespace {
// Reads a pair, where a single number stands for both parts: "cellSize": 80 gives (80, 80). A
// missing key yields the fallback, while any array not of length two throws.
glm::vec2 Vec2(const nlohmann::json& f, const char* key, glm::vec2 fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (it->is_number()) return glm::vec2(it->get<float>());
  if (!it->is_array() || it->size() != 2) throw std::invalid_argument(std::string("\"") + key + "\" needs [x, y]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Accepts a hex string or an array of numbers. Array values are used as they are, without division
// by 255, and alpha is 1 when left out.
glm::vec4 Color(const nlohmann::json& f, glm::vec4 fallback, const char* key = "color") {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (it->is_string()) {
    // "#RRGGBB" or "#RRGGBBAA"
    std::string s = it->get<std::string>();
    if (s.size() != 7 && s.size() != 9) throw std::invalid_argument(std::string("\"") + key + "\" needs #RRGGBB or #RRGGBBAA");
    // Offsets count from the start of the string, so 1, 3 and 5 step over the leading sign.
    // "#FF8000" gives 255, 128 and 0, that is about (1, 0.502, 0).
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }
  if (!it->is_array() || (it->size() != 3 && it->size() != 4))
    throw std::invalid_argument(std::string("\"") + key + "\" needs [r, g, b] or [r, g, b, a]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
          it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
}

// A missing "align" means upperLeft, but an unknown word throws, so a misspelling is not taken for
// the default.
ChildAlignment ChildAlignmentField(const nlohmann::json& f) {
  static const std::map<std::string, ChildAlignment> names = {
      {"upperLeft", ChildAlignment::UpperLeft},     {"upperCenter", ChildAlignment::UpperCenter},
      {"upperRight", ChildAlignment::UpperRight},   {"middleLeft", ChildAlignment::MiddleLeft},
      {"middleCenter", ChildAlignment::MiddleCenter}, {"middleRight", ChildAlignment::MiddleRight},
      {"lowerLeft", ChildAlignment::LowerLeft},     {"lowerCenter", ChildAlignment::LowerCenter},
      {"lowerRight", ChildAlignment::LowerRight}};
  std::string name = f.value("align", std::string("upperLeft"));
  auto it = names.find(name);
  if (it == names.end()) throw std::invalid_argument("\"align\" is upperLeft, upperCenter, ... or lowerRight, not \"" + name + "\"");
  return it->second;
}

// [left, right, top, bottom] or one number for all four.
Padding PaddingOf(const nlohmann::json& f) {
  Padding p;
  auto it = f.find("padding");
  if (it == f.end()) return p;
  if (it->is_number()) {
    float v = it->get<float>();
    return {v, v, v, v};
  }
  if (!it->is_array() || it->size() != 4) throw std::invalid_argument("\"padding\" needs a number or [left, right, top, bottom]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// The layout group's settings every kind shares.
void ReadLayoutGroupFields(LayoutGroup& g, const nlohmann::json& f) {
  g.SetPadding(PaddingOf(f));
  g.SetAlignment(ChildAlignmentField(f));
}

// Where a key is missing, many fields keep the value the new object already has, so those defaults
// live in the widget classes and not here. References to other objects are resolved in AfterBuild
// callbacks, not while the component itself is being made.
void RegisterControlComponents(ComponentRegistry& registry) {
  registry.Register("ToggleGroup", [](const nlohmann::json& f, TemplateContext&) {
    auto g = std::make_unique<ToggleGroup>();
    g->allowSwitchOff = f.value("allowSwitchOff", g->allowSwitchOff);
    return g;
  });
  // The toggle rides on its object's Button (listed before it to set "interactable"; made at wake
  // otherwise).
  registry.Register("Toggle", [](const nlohmann::json& f, TemplateContext& ctx) {
    auto t = std::make_unique<Toggle>();
    t->SetIsOnWithoutNotify(f.value("isOn", false));
    Toggle* raw = t.get();
    // Ownership leaves with the return below, so the callback holds a raw pointer. It also holds
    // `f` and `ctx` by reference; the JSON and the context must both still exist when the
    // callbacks run.
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->SetGraphic(ctx.ResolveOptional(f, "graphic"));
      if (auto* o = ctx.ResolveOptional(f, "group")) {
        // A named object without the needed component is reported through the context, and the
        // toggle simply stays without a group.
        if (auto* group = o->GetComponent<ToggleGroup>()) raw->SetGroup(group);
        else ctx.Error("\"group\" names " + o->Name() + ", which has no ToggleGroup");
      }
    });
    return t;
  });
  registry.Register("Slider", [](const nlohmann::json& f, TemplateContext& ctx) {
    auto s = std::make_unique<Slider>();
    s->minValue = f.value("min", s->minValue);
    s->maxValue = f.value("max", s->maxValue);
    s->wholeNumbers = f.value("wholeNumbers", s->wholeNumbers);
    s->interactable = f.value("interactable", s->interactable);
    std::string dir = f.value("direction", std::string("leftToRight"));
    if (dir == "rightToLeft") s->direction = Slider::Direction::RightToLeft;
    else if (dir == "bottomToTop") s->direction = Slider::Direction::BottomToTop;
    else if (dir == "topToBottom") s->direction = Slider::Direction::TopToBottom;
    else if (dir != "leftToRight") throw std::invalid_argument("\"direction\" is leftToRight, rightToLeft, bottomToTop or topToBottom");
    // Must come after the range has been read, since the default is the new minimum: with "min":
    // 10 and no "value" the slider starts at 10.
    s->SetValueWithoutNotify(f.value("value", s->minValue));
    Slider* raw = s.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      raw->SetFill(ctx.ResolveOptional(f, "fill"));
      raw->SetHandle(ctx.ResolveOptional(f, "handle"));
    });
    return s;
  });
  registry.Register("PageView", [](const nlohmann::json& f, TemplateContext& ctx) {
    auto v = std::make_unique<PageView>();
    v->snapSeconds = f.value("snapSeconds", v->snapSeconds);
    v->flickSpeed = f.value("flickSpeed", v->flickSpeed);
    v->dragThreshold = f.value("dragThreshold", v->dragThreshold);
    v->interactable = f.value("interactable", v->interactable);
    // Read here and captured by value, so a wrong type throws in the factory and not later in the
    // callback.
    int start = f.value("startPage", 0);
    PageView* raw = v.get();
    ctx.AfterBuild([raw, start, &f, &ctx] {
      raw->SetContent(ctx.ResolveOptional(f, "content"));
      raw->SetIndicator(ctx.ResolveOptional(f, "indicator"));
      // The jump comes last, once the content that holds the pages has been set.
      raw->GoToPage(start, true);
    });
    return v;
  });
  // A text field: "text" (a child's Text that shows it), "placeholder" (shown while empty),
  // "characterLimit", "value".
  registry.Register("TextInput", [](const nlohmann::json& f, TemplateContext& ctx) {
    auto t = std::make_unique<TextInput>();
    t->characterLimit = f.value("characterLimit", t->characterLimit);
    t->interactable = f.value("interactable", t->interactable);
    // Set after the character limit, so the field already has its limit when the first text
    // arrives.
    t->SetTextWithoutNotify(f.value("value", std::string()));
    TextInput* raw = t.get();
    ctx.AfterBuild([raw, &f, &ctx] {
      if (auto* o = ctx.ResolveOptional(f, "text")) {
        if (auto* text = o->GetComponent<Text>()) raw->SetTextComponent(text);
        else ctx.Error("\"text\" names " + o->Name() + ", which has no Text");
      }
      raw->SetPlaceholder(ctx.ResolveOptional(f, "placeholder"));
    });
    return t;
  });
  registry.Register("RectMask", [](const nlohmann::json&, TemplateContext&) { return std::make_unique<RectMask>(); });
  registry.Register("PointerArea", [](const nlohmann::json& f, TemplateContext&) {
    auto a = std::make_unique<PointerArea>();
    a->interactable = f.value("interactable", a->interactable);
    return a;
  });
  // Returns a factory for one direction. The row and the column differ only in the class created;
  // padding, alignment and spacing go through their common base.
  auto line = [](bool horizontal) {
    return [horizontal](const nlohmann::json& f, TemplateContext&) -> std::unique_ptr<Component> {
      std::unique_ptr<LineLayoutGroup> g;
      if (horizontal) g = std::make_unique<HorizontalLayoutGroup>();
      else g = std::make_unique<VerticalLayoutGroup>();
      ReadLayoutGroupFields(*g, f);
      g->SetSpacing(f.value("spacing", 0.0f));
      return g;
    };
  };
  registry.Register("HorizontalLayoutGroup", line(true));
  registry.Register("VerticalLayoutGroup", line(false));
  registry.Register("GridLayoutGroup", [](const nlohmann::json& f, TemplateContext&) {
    auto g = std::make_unique<GridLayoutGroup>();
    ReadLayoutGroupFields(*g, f);
    g->SetCellSize(Vec2(f, "cellSize", g->CellSize()));
    // Unlike the line groups, which take one number, the grid can space its two axes differently:
    // 8 gives (8, 8), [8, 4] sets each.
    g->SetSpacing(Vec2(f, "spacing", g->Spacing()));
    g->SetColumns(f.value("columns", g->Columns()));
    return g;
  });
}

// Shared by idle, triggers and flags. With neither "from" nor "to" both ends are 1, so the clip
// holds the value at 1 for its whole length.
UiClip Clip(const nlohmann::json& f) {
  UiClip c;
  std::string prop = f.value("property", std::string("scale"));
  if (prop == "alpha") c.property = UiClip::Property::Alpha;
  else if (prop != "scale") throw std::invalid_argument("a clip's \"property\" is \"scale\" or \"alpha\"");
  c.from = f.value("from", 1.0f);
  c.to = f.value("to", 1.0f);
  c.seconds = f.value("seconds", 0.5f);
  c.yoyo = f.value("yoyo", false);
  return c;
}
}  // namespace

namespace {

// "#RRGGBB" or "#RRGGBBAA" as a colour; nothing for anything else.
std::optional<glm::vec4> HexColor(std::string_view s) {
  // The length is tested first, so s[0] is never read from an empty view.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  // Every digit is checked before std::stoi sees it, because stoi throws on text without digits
  // and accepts a sign, as in "+F". The cast is needed since isxdigit is undefined for negative
  // char values.
  for (char c : s.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  auto byte = [&](size_t at) { return static_cast<float>(std::stoi(std::string(s.substr(at, 2)), nullptr, 16)) / 255.0f; };
  return glm::vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
}

// "85%" of `base`, or "40" canvas units; nothing for anything else.
std::optional<float> TagSize(std::string_view s, float base) {
  // With a base of 40, "85%" gives 34 and "40" gives 40.
  bool percent = !s.empty() && s.back() == '%';
  if (percent) s.remove_suffix(1);
  if (s.empty() || s.size() > 12) return std::nullopt;
  // Allowing only digits and dots keeps out forms that strtof would accept, such as signs,
  // exponents, "inf" and "nan".
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
  float v = std::strtof(std::string(s).c_str(), nullptr);
  // Turns away zero, and also a lone ".", which strtof reads as 0.
  if (!(v > 0.0f)) return std::nullopt;
  return percent ? base * v / 100.0f : v;
}

}  // namespace

// Walks the text once, gathering characters in `pending` and closing a run at each valid tag.
// Colours and sizes have a stack each, with the caller's values at the bottom.
// "a<color=#FF0000>b</color>c" gives three runs: "a" in the base colour, "b" in red, "c" in the
// base colour again.
std::vector<TextRun> ParseRichText(const std::string& text, glm::vec4 color, float size) {
  std::vector<TextRun> runs;
  std::vector<glm::vec4> colors{color};
  std::vector<float> sizes{size};
  std::string pending;
  // Has to run before a stack changes, so that the gathered text gets the style it was written
  // under. An empty `pending` adds no run, which is why adjacent tags leave nothing behind.
  auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back({std::move(pending), colors.back(), sizes.back()});
    // A moved-from string has an unspecified value, so it is cleared before being filled again.
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    size_t close = text.find('>', i);
    // Without any ">" ahead no further tag can be complete, so the rest is plain text.
    if (close == std::string::npos) {
      pending += text.substr(i);
      break;
    }
    // A view into `text`, without the brackets; valid because `text` does not change during the
    // walk.
    std::string_view tag(text.data() + i + 1, close - i - 1);
    bool known = true;
    if (tag == "/color" || tag == "/size") {
      flush();
      // The bottom entry is never popped, so back() always has a value, even after surplus closing
      // tags. As the stacks are separate, colour and size tags may close in either order.
      if (tag == "/color" && colors.size() > 1) colors.pop_back();
      if (tag == "/size" && sizes.size() > 1) sizes.pop_back();
    } else if (tag.starts_with("color=")) {
      auto c = HexColor(tag.substr(6));
      if ((known = c.has_value())) {
        flush();
        colors.push_back(*c);
      }
    } else if (tag.starts_with("size=")) {
      // Percentages refer to the enclosing size, so they multiply when nested: 50% inside 50% of
      // 40 is 10.
      auto v = TagSize(tag.substr(5), sizes.back());
      if ((known = v.has_value())) {
        flush();
        sizes.push_back(*v);
      }
    } else {
      known = false;
    }
    if (!known) {
      // Only the "<" is taken as text and the scan resumes right after it, so a real tag further
      // on is still found. In "a < b <size=50%>c" the first "<" pairs with the last ">" and is
      // rejected, yet the size tag is then read in its turn.
      pending += '<';
      ++i;
      continue;
    }
    i = close + 1;
  }
  flush();
  return runs;
}

// The colour and size passed in are dummies, as only the text of the runs is kept. Malformed or
// unknown tags remain in the result, just as they would be drawn.
std::string StripRichText(const std::string& text) {
  std::string out;
  for (auto& run : ParseRichText(text, glm::vec4(1.0f), 1.0f)) out += run.text;
  return out;
}

// Words that choose an enum value, such as "shape" or "fill", throw when unknown, so a typing
// error in a template is not mistaken for the default.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register("Canvas", [](const nlohmann::json& f, TemplateContext&) {
    auto c = std::make_unique<Canvas>();
    c->referenceResolution = Vec2(f, "reference", c->referenceResolution);
    c->matchWidthOrHeight = f.value("match", c->matchWidthOrHeight);
    return c;
  });
  registry.Register("RectTransform", [](const nlohmann::json& f, TemplateContext&) {
    auto r = std::make_unique<RectTransform>();
    // Applied first, as a set of defaults that the explicit keys below can still change: "stretch"
    // with "size": -20 and a centred pivot leaves a margin of 10 on every side.
    if (f.value("stretch", false)) {
      r->anchorMin = glm::vec2(0);
      r->anchorMax = glm::vec2(1);
      r->sizeDelta = glm::vec2(0);
    }
    r->anchorMin = Vec2(f, "anchorMin", r->anchorMin);
    r->anchorMax = Vec2(f, "anchorMax", r->anchorMax);
    // "anchor" sets both corners to one point and wins over "anchorMin" and "anchorMax". With y
    // pointing up, [0, 1] is the parent's top left corner.
    if (f.contains("anchor")) r->anchorMin = r->anchorMax = Vec2(f, "anchor", r->anchorMin);
    r->pivot = Vec2(f, "pivot", r->pivot);
    r->sizeDelta = Vec2(f, "size", r->sizeDelta);
    return r;
  });
  registry.Register("Image", [](const nlohmann::json& f, TemplateContext&) {
    auto i = std::make_unique<Image>();
    i->color = Color(f, i->color);
    i->raycastTarget = f.value("raycast", i->raycastTarget);
    std::string shape = f.value("shape", std::string("rect"));
    if (shape == "rounded") i->shape = ImageShape::RoundedRect;
    else if (shape == "ellipse") i->shape = ImageShape::Ellipse;
    else if (shape == "ring") i->shape = ImageShape::Ring;
    else if (shape != "rect") throw std::invalid_argument("\"shape\" is rect, rounded, ellipse or ring");
    i->cornerRadius = f.value("radius", i->cornerRadius);
    i->ringThickness = f.value("thickness", i->ringThickness);
    std::string fill = f.value("fill", std::string("none"));
    if (fill == "horizontal") i->fillMethod = FillMethod::Horizontal;
    else if (fill == "vertical") i->fillMethod = FillMethod::Vertical;
    else if (fill == "radial") i->fillMethod = FillMethod::Radial360;
    else if (fill != "none") throw std::invalid_argument("\"fill\" is none, horizontal, vertical or radial");
    i->fillAmount = f.value("fillAmount", i->fillAmount);
    i->fillOrigin = f.value("fillOrigin", i->fillOrigin);
    i->fillClockwise = f.value("clockwise", i->fillClockwise);
    i->picture = f.value("picture", i->picture);
    i->sprite = f.value("sprite", i->sprite);
    std::string type = f.value("imageType", std::string("simple"));
    if (type == "sliced") i->type = ImageType::Sliced;
    else if (type != "simple") throw std::invalid_argument("\"imageType\" is simple or sliced");
    i->preserveAspect = f.value("preserveAspect", i->preserveAspect);
    i->borderScale = f.value("borderScale", i->borderScale);
    i->fillCenter = f.value("fillCenter", i->fillCenter);
    return i;
  });
  registry.Register("Text", [](const nlohmann::json& f, TemplateContext&) {
    auto t = std::make_unique<Text>();
    t->text = f.value("text", std::string());
    t->fontSize = f.value("fontSize", t->fontSize);
    t->color = Color(f, t->color);
    t->shadow = f.value("shadow", t->shadow);
    t->outlineWidth = f.value("outline", t->outlineWidth);
    // Same formats as "color", read from its own key.
    t->outlineColor = Color(f, t->outlineColor, "outlineColor");
    std::string align = f.value("align", std::string("center"));
    if (align == "left") t->alignment = TextAnchor::Left;
    else if (align == "right") t->alignment = TextAnchor::Right;
    else if (align != "center") throw std::invalid_argument("\"align\" is left, center or right");
    t->raycastTarget = f.value("raycast", t->raycastTarget);
    t->richText = f.value("richText", t->richText);
    return t;
  });
  registry.Register("Button", [](const nlohmann::json& f, TemplateContext&) {
    auto b = std::make_unique<Button>();
    b->interactable = f.value("interactable", b->interactable);
    return b;
  });
  registry.Register("CanvasGroup", [](const nlohmann::json& f, TemplateContext&) {
    auto g = std::make_unique<CanvasGroup>();
    g->alpha = f.value("alpha", g->alpha);
    g->interactable = f.value("interactable", g->interactable);
    g->blocksRaycasts = f.value("blocksRaycasts", g->blocksRaycasts);
    return g;
  });
  registry.Register("UiAnimator", [](const nlohmann::json& f, TemplateContext&) {
    auto a = std::make_unique<UiAnimator>();
    // The mere presence of "idle" turns the idle motion on; OnEnable looks at hasIdle, not at the
    // clip's contents.
    if (auto it = f.find("idle"); it != f.end()) {
      a->hasIdle = true;
      a->idle = Clip(*it);
    }
    if (auto it = f.find("triggers"); it != f.end() && it->is_object())
      for (auto& [name, clip] : it->items()) a->triggers[name] = Clip(clip);
    if (auto it = f.find("flags"); it != f.end() && it->is_object())
      for (auto& [name, clip] : it->items()) a->flags[name] = Clip(clip);
    // Comes last, so the clips are complete before the enabled state is touched, since OnEnable
    // reads them.
    a->SetEnabled(f.value("enabled", true));
    return a;
  });
  // Adds the controls and layout groups, so a caller needs just this one registration call.
  RegisterControlComponents(registry);
}

RectTransform* RectOf(GameObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }
CanvasGroup* CanvasGroupOf(GameObject* o) { return o ? o->GetComponent<CanvasGroup>() : nullptr; }

}  // namespace engine

/*
 * Keeps the state of the UI controls and mirrors it into the objects that show it: graphics
 * switched on or off, anchors moved, text rewritten. A change usually runs through a private
 * setter that refuses or clamps the input, stores it, updates the visuals and then calls the
 * listeners, so a listener finds the control already in its new state. Pointer input arrives in
 * canvas units as BeginDrag, Drag and EndDrag, in that order. Page snaps and the caret then
 * advance in Update on unscaled time. Toggles and their groups hold raw pointers to each other, so
 * each side unlinks itself when destroyed.
 */
#include "engine/ui/controls.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Marks a control as calling its listeners for as long as it lives, so that a listener setting the
// control again changes the value without being called a second time.
class NotifyingScope {
 public:
  // The flag belongs to the control and is held by reference. Clearing it in the destructor covers
  // every way out of the calling function, an exception from a listener included.
  explicit NotifyingScope(bool& flag) : _flag(flag) { _flag = true; }
  ~NotifyingScope() { _flag = false; }
  NotifyingScope(const NotifyingScope&) = delete;
  NotifyingScope& operator=(const NotifyingScope&) = delete;

 private:
  bool& _flag;
};

// The value is taken by copy, so all listeners of one pass get the same one. If the first listener
// of a slider set to 0.5 sets it to 0.4, the nested call returns at once, the slider keeps 0.4,
// and the second listener still receives 0.5.
template <class Fn, class V>
void CallEach(const std::vector<Fn>& listeners, bool& notifying, V value) {
  if (notifying) return;
  NotifyingScope scope(notifying);
  // A listener may rewire the control: call a copy.
  auto copy = listeners;
  for (auto& fn : copy)
    if (fn) fn(value);
}

}  // namespace

// ---- Toggle ----

void Toggle::Awake() {
  auto* button = gameObject().GetComponent<Button>();
  if (!button) button = &gameObject().AddComponent<Button>();
  // The button may outlive this toggle (a toggle taken off its object): the tap then does nothing.
  button->AddListener([self = HandleAs<Toggle>()] {
    if (auto* t = self.Get()) t->Flip();
  });
  ShowGraphic();
}

// The group stores a plain pointer to this toggle, which would dangle if it were not taken out
// here.
void Toggle::OnDestroy() {
  if (_group) _group->Remove(*this);
  _group = nullptr;
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// The others in the group go off, and their listeners hear it, before this toggle's own listeners
// run. A listener of the toggle going off therefore already sees this one on. An unchanged state
// returns early, so nothing is notified twice.
void Toggle::Set(bool on, bool notify) {
  if (on == _isOn) return;
  // In a group that keeps one on, the one that is on stays on until another takes its place.
  if (!on && _group && !_group->allowSwitchOff) return;
  _isOn = on;
  ShowGraphic();
  if (on && _group) _group->TurnOthersOff(*this, notify);
  if (notify) CallEach(_onChanged, _notifying, on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group == _group) return;
  if (_group) _group->Remove(*this);
  _group = group;
  if (!_group) return;
  // Add appends at the back, so FirstOn finds a toggle that was on before this one joined. Only
  // when none was does it return this toggle, which then stays on.
  _group->Add(*this);
  if (_isOn)
    if (Toggle* other = _group->FirstOn(); other && other != this) {
      // Written directly, since Set would refuse to turn a toggle off in a group without
      // allowSwitchOff.
      _isOn = false;
      ShowGraphic();
    }
}

void Toggle::SetGraphic(GameObject* graphic) {
  _graphic = graphic ? graphic->GetHandle() : Handle<GameObject>();
  ShowGraphic();
}

// The graphic is held by handle, so one destroyed in the meantime reads as null and is skipped.
// SetActive is called only when the state differs.
void Toggle::ShowGraphic() {
  if (auto* g = _graphic.Get(); g && g->ActiveSelf() != _isOn) g->SetActive(_isOn);
}

// ---- ToggleGroup ----

void ToggleGroup::Add(Toggle& t) {
  if (std::find(_toggles.begin(), _toggles.end(), &t) == _toggles.end()) _toggles.push_back(&t);
}

void ToggleGroup::Remove(Toggle& t) { std::erase(_toggles, &t); }

// The toggles outlive the group as ungrouped ones: with their pointer cleared they no longer call
// into it, and each can be switched off freely.
void ToggleGroup::OnDestroy() {
  for (auto* t : _toggles) t->_group = nullptr;
  _toggles.clear();
}

bool ToggleGroup::AnyTogglesOn() const { return FirstOn() != nullptr; }

Toggle* ToggleGroup::FirstOn() const {
  for (auto* t : _toggles)
    if (t->IsOn()) return t;
  return nullptr;
}

void ToggleGroup::TurnOthersOff(Toggle& on, bool notify) {
  // A listener may move toggles in or out of the group, which would invalidate an iteration over
  // the member vector, so the loop runs over a copy.
  auto toggles = _toggles;
  for (auto* t : toggles) {
    if (t == &on || !t->_isOn) continue;
    // Bypasses Toggle::Set, which would refuse the change when allowSwitchOff is false and would
    // look at the group again.
    t->_isOn = false;
    t->ShowGraphic();
    if (notify) CallEach(t->_onChanged, t->_notifying, false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  auto toggles = _toggles;
  for (auto* t : toggles) {
    if (!t->_isOn) continue;
    t->_isOn = false;
    t->ShowGraphic();
    if (notify) CallEach(t->_onChanged, t->_notifying, false);
  }
}

// ---- Slider ----

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

// Also works for a range that runs downwards: with minValue 10, maxValue 0 and value 7 it gives (7
// - 10) / (0 - 10) = 0.3. An empty range gives 0 instead of dividing by zero.
float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Set(float value, bool notify) {
  // Infinities are refused as well as NaN. A NaN would pass through the clamp and, being unequal
  // to itself, count as a change on every call.
  if (!std::isfinite(value)) {
    Log::Warning("Slider: {} ignores a value that is not a number", gameObject().Name());
    return;
  }
  // std::clamp needs its lower bound first, and minValue may be the larger of the two.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  if (wholeNumbers) value = std::round(value);
  if (value == _value) {
    // The range and direction are public fields that can change without a call, so setting the
    // same value again still refreshes the fill and handle.
    ShowValue();
    return;
  }
  _value = value;
  ShowValue();
  if (notify) CallEach(_onChanged, _notifying, _value);
}

void Slider::SetFill(GameObject* fill) {
  _fill = fill ? fill->GetHandle() : Handle<GameObject>();
  ShowValue();
}

void Slider::SetHandle(GameObject* handle) {
  _handle = handle ? handle->GetHandle() : Handle<GameObject>();
  ShowValue();
}

// Turns the value into anchors along one axis, leaving the other axis as authored. At 0.3 a
// left-to-right fill spans 0 to 0.3 with the handle at 0.3; right-to-left, the fill spans 0.7 to 1
// with the handle at 0.7.
void Slider::ShowValue() {
  const float t = NormalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (auto* fill = RectOf(_fill.Get())) {
    if (reversed) {
      fill->anchorMin[axis] = 1.0f - t;
      fill->anchorMax[axis] = 1.0f;
    } else {
      fill->anchorMin[axis] = 0.0f;
      fill->anchorMax[axis] = t;
    }
  }
  if (auto* handle = RectOf(_handle.Get())) handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - t : t;
}

void Slider::Drag(glm::vec2 canvasPoint) {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || !interactable) return;
  // The inverse transform brings the point into the slider's own space, so a moved, scaled or
  // rotated slider is still measured along its own axis. The third component of 1 makes the
  // translation count.
  glm::vec2 local = glm::vec2(glm::inverse(rect->ToCanvas()) * glm::vec3(canvasPoint, 1.0f));
  glm::vec2 mn = rect->LocalMin(), size = rect->Size();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // A rect without extent along the axis has no position to read and would divide by zero.
  if (size[axis] <= 0.0f) return;
  // A pointer beyond either end holds the slider at that end. For a rect from -100 to 100, a local
  // 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
  float t = std::clamp((local[axis] - mn[axis]) / size[axis], 0.0f, 1.0f);
  SetNormalizedValue(reversed ? 1.0f - t : t);
}

// ---- PageView ----

void PageView::Awake() {
  // Content already set is kept; otherwise the first child serves as the content.
  if (!_content.Get() && !transform().Children().empty()) SetContent(&transform().Children().front()->gameObject());
  PlacePages();
  SetPosition(static_cast<float>(_current));
}

void PageView::SetContent(GameObject* content) {
  _content = content ? content->GetHandle() : Handle<GameObject>();
  if (!content) return;
  if (!content->GetComponent<RectTransform>()) content->AddComponent<RectTransform>();
  _current = std::clamp(_current, 0, std::max(0, PageCount() - 1));
  PlacePages();
  SetPosition(static_cast<float>(_current));
}

GameObject* PageView::Content() const { return _content.Get(); }

int PageView::PageCount() const {
  auto* content = _content.Get();
  return content ? static_cast<int>(content->transform().Children().size()) : 0;
}

GameObject* PageView::Page(int index) const {
  auto* content = _content.Get();
  if (!content || index < 0 || index >= PageCount()) return nullptr;
  return &content->transform().Children()[static_cast<size_t>(index)]->gameObject();
}

// Page i spans i to i + 1 content widths, so page 2 lies at 2 to 3. Places follow from sibling
// order alone, so this must run again after pages are added or removed.
void PageView::PlacePages() {
  auto* content = _content.Get();
  if (!content) return;
  int i = 0;
  for (auto* child : content->transform().Children()) {
    auto* rt = child->gameObject().GetComponent<RectTransform>();
    if (!rt) rt = &child->gameObject().AddComponent<RectTransform>();
    // In fractions of the content's width, which is the view's: no pixel size needed, so a new
    // screen size needs no re-placing.
    rt->anchorMin = glm::vec2(static_cast<float>(i), 0.0f);
    rt->anchorMax = glm::vec2(static_cast<float>(i + 1), 1.0f);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = glm::vec2(0.0f);
    if (rt->AnchoredPosition() != glm::vec2(0.0f)) rt->SetAnchoredPosition({0, 0});
    ++i;
  }
}

// Slides the content and leaves the pages where they are inside it. At position 1.5 the content
// spans -1.5 to -0.5 view widths, which puts page 1 at -0.5 to 0.5 and page 2 at 0.5 to 1.5: half
// of each is in view. The current index is not touched.
void PageView::SetPosition(float pages) {
  _position = pages;
  auto* rt = RectOf(_content.Get());
  if (!rt) return;
  rt->anchorMin = glm::vec2(-pages, 0.0f);
  rt->anchorMax = glm::vec2(1.0f - pages, 1.0f);
  rt->pivot = glm::vec2(0.5f);
  rt->sizeDelta = glm::vec2(0.0f);
  if (rt->AnchoredPosition() != glm::vec2(0.0f)) rt->SetAnchoredPosition({0, 0});
}

void PageView::SetCurrent(int page) {
  bool changed = page != _current;
  _current = page;
  if (auto* indicator = _indicator.Get()) {
    auto& dots = indicator->transform().Children();
    // The new dot goes on first: in a group that must keep one on, this is what turns the old dot
    // off, as a direct switch-off is refused there. The second loop serves dots without such a
    // group.
    for (size_t i = 0; i < dots.size(); ++i)
      if (auto* t = dots[i]->gameObject().GetComponent<Toggle>(); t && static_cast<int>(i) == page) t->SetIsOnWithoutNotify(true);
    for (size_t i = 0; i < dots.size(); ++i)
      if (auto* t = dots[i]->gameObject().GetComponent<Toggle>(); t && static_cast<int>(i) != page) t->SetIsOnWithoutNotify(false);
  }
  if (changed) {
    // The index and the dots are already up to date here. The copy lets a listener add further
    // listeners without breaking the loop.
    auto listeners = _onPage;
    for (auto& fn : listeners)
      if (fn) fn(page);
  }
}

void PageView::SetIndicator(GameObject* indicator) {
  _indicator = indicator ? indicator->GetHandle() : Handle<GameObject>();
  // The page is unchanged, so this only brings the new dots in line and calls no listener.
  SetCurrent(_current);
}

void PageView::AddPage(GameObject& page, int index) {
  auto* content = _content.Get();
  if (!content) {
    Log::Error("PageView: {} has no content to add the page \"{}\" to", gameObject().Name(), page.Name());
    return;
  }
  const int before = PageCount();
  if (index < 0 || index > before) index = before;
  page.transform().SetParent(&content->transform(), false);
  page.transform().SetSiblingIndex(index);
  if (!page.GetComponent<RectTransform>()) page.AddComponent<RectTransform>();
  PlacePages();
  // A first page shifts nothing, as there was none on show. Otherwise, inserting at 1 while page 2
  // is current makes it page 3, and the position moves from 2 to 3 with it, so the picture does
  // not jump.
  if (before > 0 && index <= _current) {
    // The page shown stays shown: it has moved one place on.
    if (_snapping) {
      // Both ends of a running snap move along, so it carries on at the same pace towards the same
      // page.
      _snapFrom += 1.0f;
      _snapTo += 1.0f;
    }
    // Drag works out the position from where the drag began, so without this the next move would
    // jump back by one page.
    if (_dragging) _dragStartPosition += 1.0f;
    SetPosition(_position + 1.0f);
    SetCurrent(_current + 1);
  } else {
    SetPosition(_position);
    SetCurrent(_current);
  }
}

void PageView::RemovePage(int index) {
  GameObject* page = Page(index);
  if (!page) {
    Log::Error("PageView: {} has no page {} to remove ({} pages)", gameObject().Name(), index, PageCount());
    return;
  }
  // Out of the row now; the object itself goes at the end of the frame.
  page->transform().SetParent(nullptr, false);
  page->SetActive(false);
  page->GetScene().Destroy(*page);
  PlacePages();
  const int count = PageCount();
  if (index < _current) {
    if (_snapping) {
      _snapFrom -= 1.0f;
      _snapTo -= 1.0f;
    }
    if (_dragging) _dragStartPosition -= 1.0f;
    SetPosition(_position - 1.0f);
    SetCurrent(_current - 1);
  } else if (index == _current) {
    // The following page has slid into this index. After removing the last of four pages, index 3,
    // three are left and min(3, 2) shows page 2.
    GoToPage(std::min(_current, std::max(0, count - 1)), true);
  } else {
    SetPosition(_position);
  }
}

void PageView::GoToPage(int index, bool immediate) {
  const int count = PageCount();
  // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
  // The index changes when the snap starts, not when it ends, so listeners hear the new page while
  // Position() is still the old one.
  SetCurrent(index);
  if (immediate || snapSeconds <= 0.0f) {
    _snapping = false;
    SetPosition(static_cast<float>(index));
    return;
  }
  _snapping = true;
  // Starts from the position shown now, so a snap after a drag or in the middle of another snap
  // continues without a jump.
  _snapFrom = _position;
  _snapTo = static_cast<float>(index);
  _snapTime = 0.0f;
}

void PageView::Update() {
  if (!_snapping) return;
  _snapTime += static_cast<float>(GetWorld().GetClock().UnscaledDeltaTime());
  // The floor keeps the division valid if snapSeconds is set to 0 during a snap.
  float k = std::clamp(_snapTime / std::max(1e-4f, snapSeconds), 0.0f, 1.0f);
  // Fast at first, then slowing down: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the
  // way is done.
  float eased = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);
  SetPosition(_snapFrom + (_snapTo - _snapFrom) * eased);
  if (k >= 1.0f) _snapping = false;
}

float PageView::ViewWidth() const {
  auto* rt = gameObject().GetComponent<RectTransform>();
  float w = rt ? rt->Size().x : 0.0f;
  // Drag divides by this width, so a view without a rect or a width counts as one unit wide.
  return w > 0.0f ? w : 1.0f;
}

void PageView::Sample(glm::vec2 canvasPoint) {
  const double now = GetWorld().GetClock().UnscaledTime();
  _samples.push_back({canvasPoint.x, now});
  // The release's speed is that of the last tenth of a second.
  while (_samples.size() > 2 && now - _samples.front().time > 0.1) _samples.erase(_samples.begin());
}

// Taking hold of the pages stops a running snap where it is, and the drag goes on from that
// position.
void PageView::BeginDrag(glm::vec2 canvasPoint) {
  _dragging = true;
  _snapping = false;
  _dragStartX = canvasPoint.x;
  _dragStartPosition = _position;
  _samples.clear();
  Sample(canvasPoint);
}

void PageView::Drag(glm::vec2 canvasPoint) {
  if (!_dragging) return;
  Sample(canvasPoint);
  const float last = static_cast<float>(std::max(0, PageCount() - 1));
  // Moving the pointer left raises the position: 180 units left in a view 720 wide adds 0.25 page.
  // The clamp stops the row at the first and last page.
  SetPosition(std::clamp(_dragStartPosition - (canvasPoint.x - _dragStartX) / ViewWidth(), 0.0f, last));
}

void PageView::EndDrag(glm::vec2 canvasPoint) {
  if (!_dragging) return;
  // The release point counts as a last move and a last sample, before the speed is measured.
  Drag(canvasPoint);
  _dragging = false;
  float speed = 0.0f;
  if (_samples.size() >= 2) {
    double dt = _samples.back().time - _samples.front().time;
    if (dt > 1e-6) speed = static_cast<float>((_samples.back().x - _samples.front().x) / dt);
  }
  _samples.clear();
  // A slow release goes to the nearest page. From 1.3, a flick to the left gives floor 1 + 1 = 2
  // and one to the right gives ceil 2 - 1 = 1. From exactly 1 they give 2 and 0. GoToPage clamps a
  // target past either end.
  int target = static_cast<int>(std::lround(_position));
  // A flick to the left shows the next page, to the right the one before, from wherever it is.
  if (speed <= -flickSpeed) target = static_cast<int>(std::floor(_position)) + 1;
  else if (speed >= flickSpeed) target = static_cast<int>(std::ceil(_position)) - 1;
  GoToPage(target);
}

void PointerArea::BeginDrag(glm::vec2 canvasPoint) {
  _holding = true;
  _last = canvasPoint;
  _pending = glm::vec2(0.0f);
  _travelled = 0.0f;
}

void PointerArea::Drag(glm::vec2 canvasPoint) {
  if (!_holding) return;
  glm::vec2 step = canvasPoint - _last;
  _pending += step;
  // This is the length of the path, not the distance from the press: 3 units right and 3 back make
  // 6, while the pending movement is zero.
  _travelled += glm::length(step);
  _last = canvasPoint;
}

// Movement gathered up to the release stays pending, so it can still be taken after the hold has
// ended.
void PointerArea::EndDrag(glm::vec2 canvasPoint) {
  Drag(canvasPoint);
  _holding = false;
}

glm::vec2 PointerArea::TakeMovement() {
  glm::vec2 m = _pending;
  _pending = glm::vec2(0.0f);
  return m;
}

}  // namespace engine

// ---- TextInput ----

namespace engine {
namespace {

// In UTF-8, the bytes after a character's first have 10 as their top two bits.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` code points of `text` (all of it for a limit of 0 or less).
std::string CutToCharacters(std::string text, int limit) {
  if (limit <= 0) return text;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only first bytes count, so the cut falls between characters. With a limit of 2, "aéb" is cut
    // at the b and keeps three bytes.
    if (IsContinuation(text[i])) continue;
    if (count == limit) {
      text.resize(i);
      break;
    }
    ++count;
  }
  return text;
}

// Typed characters the field keeps on one line: line breaks and other control characters go.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

void TextInput::SetText(const std::string& text) { Set(text, true); }
void TextInput::SetTextWithoutNotify(const std::string& text) { Set(text, false); }

void TextInput::Set(std::string text, bool notify) {
  text = CutToCharacters(std::move(text), characterLimit);
  // The comparison follows the cut, so typing into a full field changes nothing and calls no
  // listener.
  if (text == _text) return;
  _text = std::move(text);
  ShowText();
  if (notify) CallEach(_onChanged, _notifying, _text);
}

void TextInput::SetTextComponent(Text* text) {
  _textComponent = text;
  _textHandle = text ? text->GetHandle() : Handle<Component>();
  ShowText();
}

void TextInput::SetPlaceholder(GameObject* placeholder) {
  _placeholder = placeholder ? placeholder->GetHandle() : Handle<GameObject>();
  ShowText();
}

bool TextInput::TakesFocus() const { return interactable && IsActiveAndEnabled(); }

void TextInput::Type(const TextEvent& event) {
  if (!_focused) return;
  if (event.kind == TextEvent::Kind::Backspace) {
    if (_text.empty()) return;
    std::string shorter = _text;
    while (!shorter.empty() && IsContinuation(shorter.back())) shorter.pop_back();
    if (!shorter.empty()) shorter.pop_back();
    Set(std::move(shorter), true);
    return;
  }
  Set(_text + Printable(event.text), true);
}

void TextInput::SetFocused(bool focused) {
  if (focused == _focused) return;
  _focused = focused;
  // The blink restarts with the caret shown, so it is visible the moment the field gains the
  // focus.
  _caretOn = true;
  _caretSince = GetWorld().GetClock().UnscaledTime();
  ShowText();
  if (!focused) CallEach(_onEndEdit, _notifying, _text);
}

void TextInput::Update() {
  if (!_focused) return;
  // Half a second on, half off, on real time: the field may sit on a paused game.
  const double now = GetWorld().GetClock().UnscaledTime();
  if (now - _caretSince >= 0.5) {
    _caretOn = !_caretOn;
    _caretSince = now;
    ShowText();
  }
}

void TextInput::OnDisable() {
  if (!_focused) return;
  // Dropped through the canvas when it holds this field, so that the canvas does not go on
  // treating a disabled field as focused.
  if (auto* canvas = GetWorld().Get<Canvas>(); canvas && canvas->Focused() == this) canvas->Focus(nullptr);
  else SetFocused(false);
}

// The placeholder depends on the text alone, so an empty focused field shows it together with the
// caret. The caret is added only to what is displayed and never enters the stored text.
void TextInput::ShowText() {
  if (auto* p = _placeholder.Get(); p && p->ActiveSelf() != _text.empty()) p->SetActive(_text.empty());
  // The typed pointer is used only while its handle says the component still exists.
  if (!_textHandle.Valid()) return;
  _textComponent->text = _focused && _caretOn ? _text + "|" : _text;
}

}  // namespace engine

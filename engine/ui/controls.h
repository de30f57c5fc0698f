#pragma once
// The controls the screens are made of besides buttons (widgets.h):
//
//   Toggle       an on/off switch riding on its object's Button: a tap flips it. In a ToggleGroup
//                turning one on turns the others off; the group says whether all may be off.
//   Slider       a value between a minimum and a maximum, set by pressing and dragging along its
//                rect; it moves a fill and a handle to match.
//   PageView     a horizontal row of pages, one the width of the view, that a drag swipes and a
//                release snaps to the nearest page (or the next one for a quick flick).
//   RectMask     draws and hits nothing of its children outside its own rect.
//   TextInput    a one-line field the player types into: a press on it takes the canvas's focus
//                (a press on anything else drops it), typing appends, backspace takes the last
//                character off; it shows its text (or a placeholder while empty) in a Text.
//
// Each control's value can be set with or without calling its listeners ("WithoutNotify"), and a
// listener that sets its own control's value does not hear that change again: the settings screen
// sets its slider from the slider's own handler. Main thread only.
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Text;
class ToggleGroup;
struct TextEvent;

// What takes a press-and-drag (Canvas hands it the pointer in canvas units). A Button below it
// still gets a tap; once the pointer has travelled DragThreshold() the drag is the draggable's,
// and the button's press is dropped.
class Draggable {
 public:
  virtual ~Draggable() = default;
  // Canvas units the pointer travels before the drag begins (0: it begins at the press).
  virtual float DragThreshold() const = 0;
  // False while it should not take drags (not interactable).
  virtual bool TakesDrags() const = 0;
  virtual void BeginDrag(glm::vec2 canvasPoint) = 0;
  virtual void Drag(glm::vec2 canvasPoint) = 0;
  virtual void EndDrag(glm::vec2 canvasPoint) = 0;
};

class Toggle : public Component {
 public:
  bool IsOn() const { return _isOn; }
  // Sets the state and, when it changes, calls the listeners; in a group, turning on turns the
  // others off (their listeners hear it too). Turning off the last one on in a group that must
  // keep one on is refused.
  void SetIsOn(bool on);
  // The same without calling anyone's listeners (the group's other toggles included).
  void SetIsOnWithoutNotify(bool on);
  // What a tap does: flips the state (refused as above).
  void Flip() { SetIsOn(!_isOn); }

  // The group this toggle belongs to, or null. Joining a group whose other toggle is on turns
  // this one off (without notifying) when it is on too.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return _group; }
  // Shown while the toggle is on (a tick, a highlighted tab), hidden while off. May be null.
  void SetGraphic(GameObject* graphic);

  void AddListener(std::function<void(bool)> fn) { _onChanged.push_back(std::move(fn)); }
  void RemoveAllListeners() { _onChanged.clear(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool _isOn = false;
  bool _notifying = false;
  ToggleGroup* _group = nullptr;
  Handle<GameObject> _graphic;
  std::vector<std::function<void(bool)>> _onChanged;
};

// A group that must keep one on does not pick one by itself when none is: the screen turns its
// first tab on as it opens, as it would have to after SetAllTogglesOff anyway.
class ToggleGroup : public Component {
 public:
  // True: a tap may turn the last toggle on off, leaving none on.
  bool allowSwitchOff = false;

  const std::vector<Toggle*>& Toggles() const { return _toggles; }
  bool AnyTogglesOn() const;
  // The first toggle that is on, or null.
  Toggle* FirstOn() const;
  // Turns every toggle off (notifying), whatever allowSwitchOff says: a screen resetting its tabs.
  void SetAllTogglesOff(bool notify = true);

 protected:
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Add(Toggle& t);
  void Remove(Toggle& t);
  // `on` was turned on: the others go off.
  void TurnOthersOff(Toggle& on, bool notify);
  std::vector<Toggle*> _toggles;
};

class Slider : public Component, public Draggable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // Values snap to whole numbers (a level picker).
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  bool interactable = true;

  float Value() const { return _value; }
  // Clamped to min..max (and rounded with wholeNumbers); calls the listeners when it changes,
  // except from inside one of them.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as 0..1 of the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  // The fill's rect is stretched from the start to the value; the handle's anchors sit at the
  // value. Either may be null.
  void SetFill(GameObject* fill);
  void SetHandle(GameObject* handle);

  void AddListener(std::function<void(float)> fn) { _onChanged.push_back(std::move(fn)); }
  void RemoveAllListeners() { _onChanged.clear(); }

  float DragThreshold() const override { return 0.0f; }
  bool TakesDrags() const override { return interactable && IsActiveAndEnabled(); }
  void BeginDrag(glm::vec2 canvasPoint) override { Drag(canvasPoint); }
  void Drag(glm::vec2 canvasPoint) override;
  void EndDrag(glm::vec2 canvasPoint) override { Drag(canvasPoint); }

 protected:
  void Awake() override { ShowValue(); }

 private:
  void Set(float value, bool notify);
  void ShowValue();
  float _value = 0.0f;
  bool _notifying = false;
  Handle<GameObject> _fill;
  Handle<GameObject> _handle;
  std::vector<std::function<void(float)>> _onChanged;
};

// The view's own object is the window; `content` (a child stretched over it) holds the pages as its
// children, page i laid at i view-widths to the right. Pages are stretched to the view's size.
class PageView : public Component, public Draggable {
 public:
  // Seconds a snap takes (real time: the screens move while the game stands still).
  float snapSeconds = 0.25f;
  // A release faster than this (canvas units a second) goes on to the next page in its direction.
  float flickSpeed = 500.0f;
  // Canvas units a drag travels before it is a swipe and not a tap on a page's button.
  float dragThreshold = 12.0f;
  bool interactable = true;

  // Where the pages go; set before adding pages (templates: "content"). Its existing children are
  // the first pages.
  void SetContent(GameObject* content);
  GameObject* Content() const;

  int PageCount() const;
  int CurrentPage() const { return _current; }
  // The pages' position in pages (0: the first page fills the view; 1.5: halfway from the second
  // to the third).
  float Position() const { return _position; }
  // Makes `page` the page at `index` (clamped to 0..PageCount(); -1: at the end). The page shown
  // stays shown: adding before it moves the current index on.
  void AddPage(GameObject& page, int index = -1);
  // Destroys the page at `index`; a bad index is logged and ignored. Removing the current page
  // shows the one that takes its place (the one before it when it was the last).
  void RemovePage(int index);
  // The page object at `index`, or null.
  GameObject* Page(int index) const;
  // Snaps to page `index` (clamped), at once or over snapSeconds.
  void GoToPage(int index, bool immediate = false);
  void NextPage() { GoToPage(_current + 1); }
  void PreviousPage() { GoToPage(_current - 1); }

  // Called with the new current page whenever it changes.
  void AddPageChangedListener(std::function<void(int)> fn) { _onPage.push_back(std::move(fn)); }
  // Toggles under this object, one a page, whose i-th is turned on (without notifying) when page i
  // becomes current: the row of dots below the pages.
  void SetIndicator(GameObject* indicator);

  float DragThreshold() const override { return dragThreshold; }
  bool TakesDrags() const override { return interactable && IsActiveAndEnabled() && PageCount() > 0; }
  void BeginDrag(glm::vec2 canvasPoint) override;
  void Drag(glm::vec2 canvasPoint) override;
  void EndDrag(glm::vec2 canvasPoint) override;
  bool Dragging() const { return _dragging; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float ViewWidth() const;
  void SetPosition(float pages);
  void PlacePages();
  void SetCurrent(int page);
  void Sample(glm::vec2 canvasPoint);
  Handle<GameObject> _content;
  Handle<GameObject> _indicator;
  int _current = 0;
  float _position = 0.0f;
  // A snap under way: from, to, seconds so far.
  bool _snapping = false;
  float _snapFrom = 0.0f, _snapTo = 0.0f, _snapTime = 0.0f;
  bool _dragging = false;
  float _dragStartX = 0.0f, _dragStartPosition = 0.0f;
  // The pointer's recent canvas x and real time, for the release's speed.
  struct SampleAt {
    float x;
    double time;
  };
  std::vector<SampleAt> _samples;
  std::vector<std::function<void(int)>> _onPage;
};

class RectMask : public Component {};

class TextInput : public Component {
 public:
  // Characters (code points, not bytes) the field holds at most; 0: no limit. Typing past it is
  // dropped, and a text set longer is cut.
  int characterLimit = 0;
  bool interactable = true;

  const std::string& GetText() const { return _text; }
  // Cut to characterLimit; calls the listeners when it changes, except from inside one of them.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  // Where the text shows (a Text on a child), and what shows instead while the text is empty (an
  // object, hidden while there is text). Either may be null.
  void SetTextComponent(Text* text);
  void SetPlaceholder(GameObject* placeholder);

  // Focus is the canvas's (Canvas::Focus): at most one field takes typing at a time.
  bool IsFocused() const { return _focused; }
  // Called with the text after each change.
  void AddListener(std::function<void(const std::string&)> fn) { _onChanged.push_back(std::move(fn)); }
  // Called with the text when the field loses the focus.
  void AddEndEditListener(std::function<void(const std::string&)> fn) { _onEndEdit.push_back(std::move(fn)); }
  void RemoveAllListeners() {
    _onChanged.clear();
    _onEndEdit.clear();
  }
  // One typing event for the focused field (the canvas hands them over).
  void Type(const TextEvent& event);
  // Whether the field may take the focus now.
  bool TakesFocus() const;

 protected:
  void Awake() override { ShowText(); }
  void Update() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  void SetFocused(bool focused);
  void Set(std::string text, bool notify);
  void ShowText();
  std::string _text;
  bool _focused = false;
  bool _notifying = false;
  // The caret blinks on real time; shown is what the Text last got.
  bool _caretOn = true;
  double _caretSince = 0.0;
  Text* _textComponent = nullptr;
  Handle<Component> _textHandle;
  Handle<GameObject> _placeholder;
  std::vector<std::function<void(const std::string&)>> _onChanged;
  std::vector<std::function<void(const std::string&)>> _onEndEdit;
};

// An area that takes a press, follows the held pointer and hears the release: something turned by
// dragging across it (the garage's car). It takes the drag at once, so a button under it does not
// click. What it turns takes the movement gathered since it last asked (TakeMovement), so the
// order in which the two update does not matter.
class PointerArea : public Component, public Draggable {
 public:
  bool interactable = true;
  bool IsHolding() const { return _holding; }
  // Canvas units the pointer moved since the last call, and zero from then on.
  glm::vec2 TakeMovement();
  // Canvas units the pointer travelled since the press (tests read it).
  float Travelled() const { return _travelled; }

  float DragThreshold() const override { return 0.0f; }
  bool TakesDrags() const override { return interactable && IsActiveAndEnabled(); }
  void BeginDrag(glm::vec2 canvasPoint) override;
  void Drag(glm::vec2 canvasPoint) override;
  void EndDrag(glm::vec2 canvasPoint) override;

 protected:
  void OnDisable() override { _holding = false; }

 private:
  bool _holding = false;
  glm::vec2 _last{0.0f};
  glm::vec2 _pending{0.0f};
  float _travelled = 0.0f;
};

}  // namespace engine

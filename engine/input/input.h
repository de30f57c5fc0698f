#pragma once
// The plain pointer input the game reads each frame: the player's finger (the mouse on desktop),
// the bot and test scripts all fill the same Input, so nothing downstream knows who is driving.
//
// Positions are pixels of the drawable area, origin top-left, y down (the overlay's space).
// Main thread only. Frame order: BeginFrame (Window::PumpEvents calls it), feed events, then the
// game reads. Every press is seen for at least one frame before its release: a press and a release
// that both land in one frame report "down" in that frame and "up" in the next.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Typing for a focused text field: characters as the platform composed them (UTF-8), and the one
// editing key a phone's keyboard and a desktop's both have.
struct TextEvent {
  enum class Kind { Characters, Backspace };
  Kind kind = Kind::Characters;
  std::string text;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // moved since the previous frame, pixels
  TouchPhase phase = TouchPhase::Canceled;
};

class Input {
 public:
  // Ages the last frame: ended touches go away, the rest become Stationary; events held back
  // from the last frame (see the class comment) are applied now.
  void BeginFrame();

  // Feeding, for the platform layer (mouse left button = finger 0), the bot and tests.
  void PressAt(const glm::vec2& position, int fingerId = 0);
  // Moves a held finger; for finger 0 without a press this only moves the pointer (hover).
  void MoveTo(const glm::vec2& position, int fingerId = 0);
  void Release(int fingerId = 0);
  // Ends every held finger as Canceled (the window lost focus, the app went to the background):
  // a finger that never lifts must not keep the car accelerating.
  void CancelAll();

  // This frame's touches, in the order they began; ended ones stay listed for the frame in which
  // they ended.
  int TouchCount() const { return static_cast<int>(_touches.size()); }
  // Caller keeps 0 <= index < TouchCount(); outside that a Canceled touch with id -1 comes back.
  Touch GetTouch(int index) const;

  // The primary button is finger 0; a phone has no other, so other buttons read false.
  bool GetMouseButton(int button) const;      // held this frame
  bool GetMouseButtonDown(int button) const;  // pressed this frame
  bool GetMouseButtonUp(int button) const;    // lifted (or canceled) this frame
  // Last known position of finger 0 / the mouse pointer.
  glm::vec2 MousePosition() const { return _pointer; }

  // Typing, fed like the pointer (the window's text events, tests); a frame's events are read in
  // that frame and gone at the next BeginFrame.
  void TypeText(const std::string& utf8);
  void PressBackspace();
  const std::vector<TextEvent>& TextThisFrame() const { return _text; }
  // A text field that has the focus asks for typing (a phone opens its keyboard, a desktop starts
  // composing text); the window reads this each frame.
  void SetWantsText(bool wanted) { _wantsText = wanted; }
  bool WantsText() const { return _wantsText; }

  // The UI answers whether a point lies over one of its elements; gameplay asks through here
  // so it need not know the UI. Without a query nothing is over the UI.
  void SetOverUiQuery(std::function<bool(glm::vec2)> query) { _overUi = std::move(query); }
  bool IsPointerOverUi(const glm::vec2& position) const { return _overUi && _overUi(position); }
  bool IsPointerOverUi() const { return IsPointerOverUi(_pointer); }

 private:
  enum class EventKind { Press, Move, Release };
  struct Event {
    EventKind kind;
    int fingerId;
    glm::vec2 position;
  };
  void Apply(const Event& e);
  Touch* Find(int fingerId);
  const Touch* Find(int fingerId) const;
  bool HasDeferred(int fingerId) const;

  std::vector<Touch> _touches;
  std::vector<glm::vec2> _frameStart;  // parallel to _touches: position at the frame's start
  std::vector<Event> _deferred;
  glm::vec2 _pointer{0.0f};
  std::function<bool(glm::vec2)> _overUi;
  std::vector<TextEvent> _text;
  bool _wantsText = false;
};

}  // namespace engine

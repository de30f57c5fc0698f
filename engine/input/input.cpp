/*
 * Turns raw press, move and release events into per-frame touches with phases. Feeding calls go
 * through Apply, which changes a touch at once or queues the event in _deferred when the game must
 * first see the current phase for a frame. BeginFrame drops finished touches, ages the others and
 * replays the queue, so it has to run before the frame's new events. _touches and _frameStart
 * share indices and must change together.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

void Input::BeginFrame() {
  _text.clear();
  size_t kept = 0;
  for (size_t i = 0; i < _touches.size(); ++i) {
    if (IsOver(_touches[i].phase)) continue;
    // Compacts in place and keeps the order: `kept` never passes `i`, so no unread touch is
    // overwritten.
    Touch t = _touches[i];
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
    _touches[kept] = t;
    _frameStart[kept] = t.position;
    ++kept;
  }
  _touches.resize(kept);
  _frameStart.resize(kept);

  // Emptied before replaying, or Apply would find each finger still queued and defer everything
  // again. Press, release, press within one frame plays out as Began in frame 1, Ended in frame 2
  // and Began again in frame 3.
  std::vector<Event> held = std::move(_deferred);
  _deferred.clear();
  for (const auto& e : held) Apply(e);
}

void Input::TypeText(const std::string& utf8) {
  if (!utf8.empty()) _text.push_back({TextEvent::Kind::Characters, utf8});
}

void Input::PressBackspace() { _text.push_back({TextEvent::Kind::Backspace, {}}); }

void Input::PressAt(const glm::vec2& position, int fingerId) {
  Apply({EventKind::Press, fingerId, position});
}

void Input::MoveTo(const glm::vec2& position, int fingerId) {
  Apply({EventKind::Move, fingerId, position});
}

// The position is a filler: Apply does not read it for a release.
void Input::Release(int fingerId) { Apply({EventKind::Release, fingerId, glm::vec2(0.0f)}); }

void Input::CancelAll() {
  // Held-back events belong to fingers that are being cut off too.
  _deferred.clear();
  for (auto& t : _touches) {
    // Applied at once, even to a touch that has just begun. It stays listed as Canceled until the
    // next BeginFrame.
    if (!IsOver(t.phase)) t.phase = TouchPhase::Canceled;
  }
}

// The pointer goes stale when _touches grows or is compacted, so use it before either happens.
Touch* Input::Find(int fingerId) {
  for (auto& t : _touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

const Touch* Input::Find(int fingerId) const {
  for (const auto& t : _touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool Input::HasDeferred(int fingerId) const {
  return std::any_of(_deferred.begin(), _deferred.end(),
                     [&](const Event& e) { return e.fingerId == fingerId; });
}

void Input::Apply(const Event& e) {
  // Once a finger has something queued, its later events queue behind it to keep their order.
  if (HasDeferred(e.fingerId)) {
    _deferred.push_back(e);
    return;
  }
  Touch* t = Find(e.fingerId);
  switch (e.kind) {
    case EventKind::Press:
      if (t && IsOver(t->phase)) {
        _deferred.push_back(e);  // the lift must be seen before the next press
        return;
      }
      if (t) {  // already down: a repeated press is just where the finger now is
        // Goes straight through, as nothing is queued for this finger here. A press therefore
        // never adds a second touch with the same id.
        Apply({EventKind::Move, e.fingerId, e.position});
        return;
      }
      _touches.push_back({e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began});
      _frameStart.push_back(e.position);
      if (e.fingerId == 0) _pointer = e.position;
      return;
    case EventKind::Move: {
      if (!t) {
        if (e.fingerId == 0) _pointer = e.position;
        return;
      }
      if (IsOver(t->phase)) {
        _deferred.push_back(e);
        return;
      }
      const size_t i = static_cast<size_t>(t - _touches.data());
      t->position = e.position;
      // Measured from the frame's start, not from the last event: moves from 10 to 14 and then to
      // 19 give 9, not 5.
      t->deltaPosition = e.position - _frameStart[i];
      // A touch that began this frame stays Began however far it moves, so the press is not lost
      // to readers.
      if (t->phase == TouchPhase::Stationary && t->deltaPosition != glm::vec2(0.0f)) {
        t->phase = TouchPhase::Moved;
      }
      if (e.fingerId == 0) _pointer = e.position;
      return;
    }
    case EventKind::Release:
      if (!t || IsOver(t->phase)) return;  // nothing held: nothing to lift
      if (t->phase == TouchPhase::Began) {
        _deferred.push_back(e);  // the press must be seen for one frame
        return;
      }
      t->phase = TouchPhase::Ended;
      return;
  }
}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) return Touch{};
  return _touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
  if (button != 0) return false;
  const Touch* t = Find(0);
  return t && !IsOver(t->phase);
}

bool Input::GetMouseButtonDown(int button) const {
  if (button != 0) return false;
  const Touch* t = Find(0);
  return t && t->phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int button) const {
  if (button != 0) return false;
  const Touch* t = Find(0);
  // Canceled counts as up too, so code waiting for the lift is not left hanging when focus is
  // lost.
  return t && IsOver(t->phase);
}

}  // namespace engine

/*
 * Gives each press to the topmost layer that takes it and keeps the finger bound to that layer
 * until it lifts or is cut off. The press stores the layer's id in _held; moves and the lift look
 * the layer up by that id instead of hit-testing again. Handlers may call back into the router, so
 * _held is updated before they run and each is called through a copy.
 */
#include "engine/input/input_router.h"

#include <algorithm>
#include <utility>

namespace engine {

InputRouter::InputRouter(Input& input) : _input(input) {
  InputLayer bottom;
  bottom.name = kAccelerator;
  bottom.band = InputBand::Accelerator;
  bottom.takes = [](glm::vec2) { return true; };
  bottom.press = [this](glm::vec2 p, int finger) { _input.PressAt(p, finger); };
  bottom.move = [this](glm::vec2 p, int finger) { _input.MoveTo(p, finger); };
  // A finger cut off is ended by CancelAll, which cuts off the input's touches as well.
  bottom.release = [this](glm::vec2, int finger, bool canceled) {
    if (!canceled) _input.Release(finger);
    return true;
  };
  Add(std::move(bottom));
}

int InputRouter::Add(InputLayer layer) {
  // Ids start at 1 and are not reused, so 0 can mean "no layer" and a stale id cannot reach a
  // newer layer.
  _layers[++_nextId] = std::move(layer);
  return _nextId;
}

void InputRouter::Remove(int id) {
  _layers.erase(id);
  for (auto it = _held.begin(); it != _held.end();) {
    if (it->second.layer == id) it = _held.erase(it);
    else ++it;
  }
}

const InputLayer* InputRouter::Find(int id) const {
  auto it = _layers.find(id);
  return it == _layers.end() ? nullptr : &it->second;
}

// Ids 1 (Accelerator), 2 and 3 (both GameScreens, order 0) and 4 (GameScreens, order 5) come out
// as 4, 3, 2, 1.
std::vector<int> InputRouter::TopDown() const {
  std::vector<int> ids;
  for (auto& [id, layer] : _layers) ids.push_back(id);
  // Among equals the later layer lies on top, as a later-drawn piece does.
  std::stable_sort(ids.begin(), ids.end(), [this](int a, int b) {
    const InputLayer& la = _layers.at(a);
    const InputLayer& lb = _layers.at(b);
    if (la.band != lb.band) return la.band > lb.band;
    if (la.order != lb.order) return la.order > lb.order;
    return a > b;
  });
  return ids;
}

int InputRouter::LayerIdAt(glm::vec2 point) const {
  for (int id : TopDown()) {
    // `takes` must not remove layers: the ids were listed beforehand, and at() throws for one that
    // is gone.
    const InputLayer& layer = _layers.at(id);
    if (layer.takes && layer.takes(point)) return id;
  }
  return 0;
}

void InputRouter::BeginFrame() { _input.BeginFrame(); }

void InputRouter::PressAt(glm::vec2 point, int fingerId) {
  // Told before the held check, so a repeated press is observed as a Press although it acts as a
  // move.
  if (_feedObserver) _feedObserver(Feed::Press, point, fingerId);
  if (_held.count(fingerId)) {
    Move(point, fingerId);
    return;
  }
  int id = LayerIdAt(point);
  const InputLayer* layer = Find(id);
  if (!layer) {
    if (fingerId == 0) _input.MoveTo(point, fingerId);
    return;
  }
  // Recorded before the handler runs, so a layer that removes itself while handling the press also
  // drops its hold on the finger.
  _held[fingerId] = {id, point};
  // Copied: a press handler may add or remove layers (a screen opening), which moves the map.
  auto press = layer->press;
  if (press) press(point, fingerId);
}

void InputRouter::MoveTo(glm::vec2 point, int fingerId) {
  if (_feedObserver) _feedObserver(Feed::Move, point, fingerId);
  Move(point, fingerId);
}

void InputRouter::Move(glm::vec2 point, int fingerId) {
  auto it = _held.find(fingerId);
  if (it == _held.end()) {
    // Hovering: only the pointer's place changes.
    if (fingerId == 0) _input.MoveTo(point, fingerId);
    return;
  }
  // Kept even when the layer has no move handler, because Release is given no point and lifts the
  // finger here.
  it->second.at = point;
  const InputLayer* layer = Find(it->second.layer);
  if (layer && layer->move) {
    auto move = layer->move;
    move(point, fingerId);
  }
}

PressOutcome InputRouter::Release(int fingerId) {
  if (_feedObserver) _feedObserver(Feed::Release, glm::vec2(0.0f), fingerId);
  auto it = _held.find(fingerId);
  if (it == _held.end()) return {};
  Held held = it->second;
  // Forgotten before the handler runs, so a CancelAll or Release made from inside it cannot end
  // the same press twice.
  _held.erase(it);
  const InputLayer* layer = Find(held.layer);
  if (!layer) return {};
  PressOutcome out{layer->name, false};
  auto release = layer->release;
  if (release) out.acted = release(held.at, fingerId, false);
  return out;
}

void InputRouter::CancelAll() {
  if (_feedObserver) _feedObserver(Feed::CancelAll, glm::vec2(0.0f), -1);
  // Handlers may change _held, so the loop walks a detached copy; each layer is looked up afresh
  // because an earlier handler may have removed it.
  auto held = std::exchange(_held, {});
  for (auto& [finger, h] : held) {
    const InputLayer* layer = Find(h.layer);
    if (!layer || !layer->release) continue;
    auto release = layer->release;
    release(h.at, finger, true);
  }
  _input.CancelAll();
}

// If the finger is already down, the press only moves it and the outcome is that of the layer
// already holding it.
PressOutcome InputRouter::Tap(glm::vec2 point, int fingerId) {
  PressAt(point, fingerId);
  return Release(fingerId);
}

std::string InputRouter::LayerAt(glm::vec2 point) const {
  const InputLayer* layer = Find(LayerIdAt(point));
  return layer ? layer->name : std::string();
}

InputBand InputRouter::BandAt(glm::vec2 point) const {
  const InputLayer* layer = Find(LayerIdAt(point));
  return layer ? layer->band : InputBand::Accelerator;
}

std::string InputRouter::Holder(int fingerId) const {
  auto it = _held.find(fingerId);
  if (it == _held.end()) return {};
  const InputLayer* layer = Find(it->second.layer);
  return layer ? layer->name : std::string();
}

std::vector<std::string> InputRouter::LayerNames() const {
  std::vector<std::string> names;
  for (int id : TopDown()) names.push_back(_layers.at(id).name);
  return names;
}

}  // namespace engine

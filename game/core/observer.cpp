/*
 * Keeps a list of callbacks per topic and passes each notification to that topic's list, after the
 * tracer has seen it. Ids come from one counter shared by all topics, and removal needs both the
 * topic and the id.
 */
#include "game/core/observer.h"

namespace curbside {

std::vector<std::pair<Observer::CallbackId, Observer::CallBackObserver>>& Observer::CreateListObserverForTopic(
    const std::string& topic) {
  return dictObserver[topic];
}

Observer::CallbackId Observer::AddObserver(const std::string& topic, CallBackObserver callback) {
  int id = ++_nextId;
  CreateListObserverForTopic(topic).emplace_back(id, std::move(callback));
  return id;
}

void Observer::RemoveObserver(const std::string& topic, CallbackId id) {
  auto it = dictObserver.find(topic);
  if (it == dictObserver.end()) return;
  std::erase_if(it->second, [id](auto& p) { return p.first == id; });
}

void Observer::Notify(const std::string& topic, const std::any& data) {
  if (_tracer) _tracer(topic, data);
  auto it = dictObserver.find(topic);
  if (it == dictObserver.end()) return;
  // A callback may add or remove callbacks: call the ones registered when the notify began.
  auto callbacks = it->second;
  // A callback removed by an earlier one during this notify is still called, from the copy.
  for (auto& [id, cb] : callbacks) cb(data);
}

int Observer::CountFor(const std::string& topic) const {
  auto it = dictObserver.find(topic);
  return it == dictObserver.end() ? 0 : static_cast<int>(it->second.size());
}

void Observer::Clear() {
  // _nextId is not reset, so an id handed out before Clear cannot match a later callback.
  dictObserver.clear();
  _tracer = nullptr;
}

}  // namespace curbside

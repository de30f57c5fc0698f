#include "engine/events/event_bus.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

void EventBus::State::Remove(std::type_index type, int id) {
  auto it = lists.find(type);
  if (it == lists.end()) return;
  auto& list = it->second;
  for (auto& l : list)
    if (l.id == id) l.fn = nullptr;
  // While a raise walks the list, removal only blanks the slot; the raise compacts afterwards.
  if (raising[type] == 0)
    list.erase(std::remove_if(list.begin(), list.end(), [](const Listener& l) { return !l.fn; }), list.end());
}

void EventBus::RaiseRaw(std::type_index type, const void* event) {
  auto state = _state;  // a listener may Clear() the bus mid-raise
  auto it = state->lists.find(type);
  if (it == state->lists.end()) return;
  ++state->raising[type];
  // Listeners added during this raise are not called by it: walk only the ones present now.
  size_t count = it->second.size();
  for (size_t i = 0; i < count; ++i) {
    auto& list = state->lists[type];
    if (i >= list.size()) break;
    if (list[i].fn) {
      auto fn = list[i].fn;  // the slot may be blanked while fn runs
      fn(event);
    }
  }
  if (--state->raising[type] == 0) {
    auto& list = state->lists[type];
    list.erase(std::remove_if(list.begin(), list.end(), [](const Listener& l) { return !l.fn; }), list.end());
  }
}

void EventBus::Trace(std::string_view name, const void* event,
                     void (*fill)(const void* event, nlohmann::json& fields)) const {
  nlohmann::json fields = nlohmann::json::object();
  fill(event, fields);
  _tracer(name, fields);
}

}  // namespace engine

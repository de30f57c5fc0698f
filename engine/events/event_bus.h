#pragma once
// Typed publish/subscribe. Events are plain structs; raising one calls every listener registered
// for its type now, before Raise returns. A Subscription unsubscribes when it dies, and a listener
// may unsubscribe itself or any other listener during a raise. Main thread only.
// Only the declaration of json: this header reaches every component, and the tracing that fills a
// json lives in event_bus.cpp.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// An event type that wants to appear in traces gives itself
//   static constexpr std::string_view kName = "...";  and  void ToJson(nlohmann::json&) const;
template <class E>
concept TracedEvent = requires(const E& e, nlohmann::json& j) {
  { E::kName } -> std::convertible_to<std::string_view>;
  e.ToJson(j);
};

class EventBus;

class Subscription {
 public:
  Subscription() = default;
  ~Subscription() { Reset(); }
  Subscription(Subscription&& o) noexcept : _cancel(std::move(o._cancel)) { o._cancel = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      _cancel = std::move(o._cancel);
      o._cancel = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void Reset() {
    if (_cancel) {
      auto c = std::move(_cancel);
      _cancel = nullptr;
      c();
    }
  }
  bool Active() const { return static_cast<bool>(_cancel); }

 private:
  friend class EventBus;
  explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
  std::function<void()> _cancel;
};

class EventBus {
 public:
  using Tracer = std::function<void(std::string_view name, const nlohmann::json& fields)>;

  EventBus() : _state(std::make_shared<State>()) {}

  template <class E>
  [[nodiscard]] Subscription Subscribe(std::function<void(const E&)> listener) {
    auto& list = _state->lists[std::type_index(typeid(E))];
    int id = ++_state->nextId;
    list.push_back({id, [fn = std::move(listener)](const void* e) { fn(*static_cast<const E*>(e)); }});
    std::weak_ptr<State> weak = _state;
    std::type_index type(typeid(E));
    return Subscription([weak, type, id] {
      if (auto s = weak.lock()) s->Remove(type, id);
    });
  }

  template <class E>
  void Raise(const E& event) {
    if constexpr (TracedEvent<E>) {
      if (_tracer) Trace(E::kName, &event, [](const void* e, nlohmann::json& j) { static_cast<const E*>(e)->ToJson(j); });
    }
    RaiseRaw(std::type_index(typeid(E)), &event);
  }

  template <class E>
  int ListenerCount() const {
    auto it = _state->lists.find(std::type_index(typeid(E)));
    if (it == _state->lists.end()) return 0;
    int n = 0;
    for (auto& l : it->second) n += l.fn != nullptr;
    return n;
  }

  // A milestone that nobody listens for but a trace of the run should show (a parcel loaded, a
  // level advanced): it goes to the tracer only and costs nothing when no trace is kept.
  void Note(std::string_view name, const nlohmann::json& fields) const {
    if (_tracer) _tracer(name, fields);
  }

  void SetTracer(Tracer tracer) { _tracer = std::move(tracer); }
  void Clear() {
    _state = std::make_shared<State>();
    _tracer = nullptr;
  }

 private:
  struct Listener {
    int id;
    std::function<void(const void*)> fn;
  };
  struct State {
    std::unordered_map<std::type_index, std::vector<Listener>> lists;
    std::unordered_map<std::type_index, int> raising;  // nesting depth per type
    int nextId = 0;
    void Remove(std::type_index type, int id);
  };
  void RaiseRaw(std::type_index type, const void* event);
  void Trace(std::string_view name, const void* event, void (*fill)(const void* event, nlohmann::json& fields)) const;

  std::shared_ptr<State> _state;
  Tracer _tracer;
};

}  // namespace engine

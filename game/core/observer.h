#pragma once
// Notification by topic name. The one topic the game uses is "MoneyChanged", whose argument is the
// balance after the change. Callbacks are called in registration order. Each world holds one
// (World::Service<Observer>()). Main thread only.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace curbside {

class Observer {
 public:
  using CallBackObserver = std::function<void(const std::any& data)>;
  // Returned by AddObserver so a caller can remove exactly the callback it added.
  using CallbackId = int;

  CallbackId AddObserver(const std::string& topic, CallBackObserver callback);
  void RemoveObserver(const std::string& topic, CallbackId id);
  void Notify(const std::string& topic, const std::any& data);
  std::vector<std::pair<CallbackId, CallBackObserver>>& CreateListObserverForTopic(const std::string& topic);
  int CountFor(const std::string& topic) const;
  void Clear();

  // Sees every Notify (the trace). Receives the topic and the data.
  void SetTracer(std::function<void(const std::string&, const std::any&)> tracer) { _tracer = std::move(tracer); }

 private:
  std::map<std::string, std::vector<std::pair<CallbackId, CallBackObserver>>> dictObserver;
  std::function<void(const std::string&, const std::any&)> _tracer;
  CallbackId _nextId = 0;
};

}  // namespace curbside

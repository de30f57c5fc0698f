#pragma once
// A list of parameterless callbacks: what the managers' OnInitialized-style events are.
#include <functional>
#include <vector>

namespace Tavrix {

class SdkEvent {
 public:
  void Add(std::function<void()> callback) {
    if (callback) _callbacks.push_back(std::move(callback));
  }
  // Runs the callbacks in the order they were added, keeping them.
  void Run() {
    auto copy = _callbacks;
    for (auto& c : copy) c();
  }
  // Takes the callbacks out first, then runs them: one added while they run waits for next time.
  void RunAndClear() {
    auto taken = std::move(_callbacks);
    _callbacks.clear();
    for (auto& c : taken) c();
  }
  void Clear() { _callbacks.clear(); }
  bool Empty() const { return _callbacks.empty(); }
  size_t Count() const { return _callbacks.size(); }

 private:
  std::vector<std::function<void()>> _callbacks;
};

}  // namespace Tavrix

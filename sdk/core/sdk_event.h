#pragma once
// A list of parameterless callbacks: what the managers' OnInitialized-style events are. A callback
// that throws is logged with its message and the others still run, so one bad listener cannot
// stop a manager half-way through its start.
#include "sdk/core/tavrix_logger.h"

#include <exception>
#include <functional>
#include <string>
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
    for (auto& c : copy) Call(c);
  }
  // Takes the callbacks out first, then runs them: one added while they run waits for next time.
  void RunAndClear() {
    auto taken = std::move(_callbacks);
    _callbacks.clear();
    for (auto& c : taken) Call(c);
  }
  void Clear() { _callbacks.clear(); }
  bool Empty() const { return _callbacks.empty(); }
  size_t Count() const { return _callbacks.size(); }

 private:
  static void Call(const std::function<void()>& c) {
    try {
      c();
    } catch (const std::exception& e) {
      TavrixLogger::LogError(std::string("A callback failed: ") + e.what());
    } catch (...) {
      TavrixLogger::LogError("A callback failed with an unknown exception");
    }
  }
  std::vector<std::function<void()>> _callbacks;
};

}  // namespace Tavrix

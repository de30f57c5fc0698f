#include "sdk/core/service_thread.h"

#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {

ServiceThread::ServiceThread(std::string name) : _name(std::move(name)), _worker([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
  BackendClock::Forget(*this);
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    dropped.swap(_queue);
  }
  _wake.notify_all();
  _worker.join();
  dropped.clear();  // outside the lock: a task's captures may take other locks when they die
}

void ServiceThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _queue.push_back(std::move(task));
  }
  _wake.notify_one();
}

void ServiceThread::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      task = std::move(_queue.front());
      _queue.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      TavrixLogger::LogError(fmt::format("{}: a service task failed: {}", _name, e.what()));
    } catch (...) {
      TavrixLogger::LogError(fmt::format("{}: a service task failed", _name));
    }
    task = nullptr;  // its captures die here, on the worker, before the next task starts
  }
}

}  // namespace Tavrix

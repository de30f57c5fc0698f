#pragma once
// One worker thread that runs posted tasks in order: where the local service back-ends do their
// work and answer from, as the outside services answer from threads of their own.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Tavrix {

class ServiceThread {
 public:
  explicit ServiceThread(std::string name);
  // Drops the tasks not yet started (nothing of theirs runs), waits for the running one and joins.
  // Long work in a task should watch Stopping().
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  // Runs `task` on the worker after the tasks posted before it. Any thread.
  void Post(std::function<void()> task);
  const std::atomic<bool>& Stopping() const { return _stopping; }
  const std::string& Name() const { return _name; }

 private:
  void Run();
  std::string _name;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  std::atomic<bool> _stopping{false};
  std::thread _worker;
};

}  // namespace Tavrix

#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread for one test.
// Handlers that must hang (to test time-outs) wait on Hold() until the test ends.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return _server; }

  // Call after registering handlers.
  void Start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // stop() does nothing until the accept loop runs, so wait for it (bounded).
    for (int i = 0; i < 2000 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_server.is_running()) throw std::runtime_error("LocalHttpServer: the server did not start");
  }
  void Stop() {
    Release();
    if (_thread.joinable()) {
      _server.stop();
      _thread.join();
    }
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  int Port() const { return _port; }

  // Blocks a handler until Release (or a generous bound, so a broken test cannot hang forever).
  void Hold() {
    std::unique_lock lock(_mutex);
    _cv.wait_for(lock, std::chrono::seconds(20), [this] { return _released; });
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _cv.notify_all();
  }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
};

#pragma once
// HTTP requests over libcurl, usable headless. Only http and https are spoken (redirects too), so
// an address read from a data file cannot reach local files or other protocols.
//
// Http::Send blocks the calling thread and may be called from any thread. HttpClient runs requests
// one after another on a worker thread of its own and hands each answer to a callback on that
// worker thread: callers that live on the main thread move the answer there themselves.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "HEAD"
  std::string url;
  double timeoutSeconds = 10;        // the whole transfer, connection included
  double connectTimeoutSeconds = 5;  // capped by timeoutSeconds
  std::size_t maxBodyBytes = 8u << 20;  // a longer body fails the request instead of filling memory
  int maxRedirects = 5;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResponse {
  bool completed = false;  // the server answered with a status (any status, 404 included)
  bool timedOut = false;
  bool cancelled = false;
  int status = 0;
  std::string body;
  std::string error;  // why the request did not complete; empty when it did
  bool Ok() const { return completed && status >= 200 && status < 300; }
};

class Http {
 public:
  // Blocks until the answer, the time-out or `cancel` turning true (checked at least once a second).
  static HttpResponse Send(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);
  static HttpResponse Get(const std::string& url, double timeoutSeconds = 10);
  static HttpResponse Head(const std::string& url, double timeoutSeconds = 10);
  // True for an address this module will try: "http://" or "https://" followed by a host.
  static bool IsHttpUrl(const std::string& text);
  // The schemes a redirect from `url` may lead to: never down from https to plain http.
  static const char* RedirectProtocols(const std::string& url);
  // The address as it may be logged: user information ("user:password@") masked, the query and
  // fragment (which often carry keys) left off. Any text: a path or a malformed address ("ftp://",
  // " https://", "https:/") is masked the same way.
  static std::string ForLog(const std::string& url);
};

class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse)>;

  HttpClient();
  // Cancels the request in flight, drops the queued ones (their callbacks never run) and joins the
  // worker, so no callback runs after the client is gone.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `onDone` runs on the worker thread with the answer. Any thread.
  void SendAsync(HttpRequest request, Callback onDone);

 private:
  void Run();
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::pair<HttpRequest, Callback>> _queue;
  std::atomic<bool> _stopping{false};
  std::thread _worker;
};

}  // namespace engine::net

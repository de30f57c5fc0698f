/*
 * Performs blocking HTTP transfers with libcurl and offers a queue that runs them on a worker
 * thread. Http::Send checks the request, sets up a curl handle and collects the reply through
 * callbacks sharing one Transfer; failures come back in the response's error text. HttpClient
 * passes its _stopping flag to Send as the cancel flag, so the same flag ends the worker's loop
 * and aborts a transfer in flight.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace engine::net {
namespace {

// Send may run on several threads at once; call_once makes latecomers wait until the global set-up
// has finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  std::size_t maxBody = 0;
  bool tooLong = false;
  const std::atomic<bool>* cancel = nullptr;
};

// The size is checked before appending, so the body never outgrows maxBody. With a limit of 10 and
// 8 bytes held, a chunk of 2 fits exactly, while a chunk of 3 sets tooLong and stops the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->maxBody) {
    t->tooLong = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

// A non-zero result makes curl abort with CURLE_ABORTED_BY_CALLBACK, which Send reports as
// cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

long Millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

}  // namespace

std::string Http::ForLog(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  // The user information ends at the first '@' of the authority. Where "://" is missing (a
  // mistyped "https:/", a file path) it starts after the last '/' before that '@', so a password
  // is masked whatever the address looks like.
  auto scheme = out.find("://");
  size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  size_t hostEnd = out.find('/', hostStart);
  size_t at = out.find('@', hostStart);
  // Without a scheme, "u:p@h/x" becomes "***@h/x".
  if (scheme == std::string::npos) {
    if (at == std::string::npos) return out;
    size_t slash = out.rfind('/', at);
    hostStart = slash == std::string::npos ? 0 : slash + 1;
    out.replace(hostStart, at - hostStart, "***");
    return out;
  }
  // An '@' after the first '/' behind the host belongs to the path and is left alone.
  if (at != std::string::npos && (hostEnd == std::string::npos || at < hostEnd))
    out.replace(hostStart, at - hostStart, "***");
  return out;
}

const char* Http::RedirectProtocols(const std::string& url) {
  static const std::string https = "https://";
  bool encrypted = url.size() > https.size() && std::equal(https.begin(), https.end(), url.begin(), [](char a, char b) {
                     return a == std::tolower(static_cast<unsigned char>(b));
                   });
  return encrypted ? "https" : "http,https";
}

bool Http::IsHttpUrl(const std::string& text) {
  for (const char* scheme : {"http://", "https://"}) {
    std::string s(scheme);
    if (text.size() > s.size() && std::equal(s.begin(), s.end(), text.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        }))
      return true;
  }
  return false;
}

HttpResponse Http::Send(const HttpRequest& request, const std::atomic<bool>* cancel) {
  HttpResponse response;
  if (!IsHttpUrl(request.url)) {
    response.error = "not an http or https address";
    return response;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    response.error = "unsupported method " + request.method;
    return response;
  }
  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    response.error = "could not create a transfer";
    return response;
  }
  Transfer transfer;
  transfer.maxBody = request.maxBodyBytes;
  transfer.cancel = cancel;
  char errorText[CURL_ERROR_SIZE] = {0};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // An encrypted request stays encrypted: a redirect from https to plain http is refused.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, Http::RedirectProtocols(request.url));
  // With maxRedirects at 0 or below, the redirect reply itself is returned as a completed answer
  // with its 3xx status.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
  // Signals cannot reach the right thread; time-outs must not use them.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, Millis(request.timeoutSeconds));
  // Connecting may not outlast the whole transfer: with a time-out of 3 s and the default 5 s for
  // connecting, both limits are 3000 ms.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   Millis(std::min(request.connectTimeoutSeconds, request.timeoutSeconds)));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // Curl leaves the progress callback uncalled by default; without this line `cancel` would go
  // unnoticed.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "curbside");
  if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  for (auto& [name, value] : request.headers) {
    std::string line = name + ": " + value;
    // Append returns the head of the list, so ownership is released first and taken back after;
    // otherwise reset could free a list still in use.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  // Curl keeps only the pointer, so `headers` has to outlive the perform call below.
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.completed = true;
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    return response;
  }
  response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  response.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
  // Tested first because curl itself reports an overlong body merely as a write error. The partial
  // body is not handed over.
  if (transfer.tooLong)
    response.error = "the reply is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
  else if (response.cancelled)
    response.error = "cancelled";
  else
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
  return response;
}

HttpResponse Http::Get(const std::string& url, double timeoutSeconds) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeoutSeconds;
  return Send(r);
}

HttpResponse Http::Head(const std::string& url, double timeoutSeconds) {
  HttpRequest r;
  r.method = "HEAD";
  r.url = url;
  r.timeoutSeconds = timeoutSeconds;
  return Send(r);
}

// The thread starts at once; _worker is declared last, so the mutex, queue and flag it uses
// already exist.
HttpClient::HttpClient() : _worker([this] { Run(); }) {}

HttpClient::~HttpClient() {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between testing
    // its condition and falling asleep. The lock is let go before the join, since Run needs it to
    // leave its wait.
    std::lock_guard lock(_mutex);
    _stopping = true;
    _queue.clear();
  }
  _wake.notify_all();
  _worker.join();
}

void HttpClient::SendAsync(HttpRequest request, Callback onDone) {
  {
    std::lock_guard lock(_mutex);
    // A request arriving during shutdown is dropped and its callback does not run.
    if (_stopping) return;
    _queue.emplace_back(std::move(request), std::move(onDone));
  }
  _wake.notify_one();
}

void HttpClient::Run() {
  for (;;) {
    std::pair<HttpRequest, Callback> job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      // The job is moved out so the transfer runs without the lock and SendAsync need not wait for
      // it.
      job = std::move(_queue.front());
      _queue.pop_front();
    }
    HttpResponse response = Http::Send(job.first, &_stopping);
    // Checked again because the client may have begun closing during the transfer; the answer is
    // then discarded.
    if (_stopping) return;
    if (job.second) job.second(std::move(response));
  }
}

}  // namespace engine::net

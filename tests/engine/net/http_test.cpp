#include "engine/net/http.h"

#include "test_support/local_http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using engine::net::Http;
using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

namespace {

struct HttpFixture : ::testing::Test {
  LocalHttpServer local;
  void SetUp() override {
    auto& s = local.server();
    s.Get("/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ad_inters_step":"3"})", "application/json");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/generate_204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      local.Hold();
      res.set_content("late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/config"); });
    local.Start();
  }
};

// Waits (bounded) for a callback that arrives on another thread.
struct Answer {
  std::mutex mutex;
  std::condition_variable cv;
  std::optional<HttpResponse> response;
  std::thread::id thread;
  void Set(HttpResponse r) {
    std::lock_guard lock(mutex);
    response = std::move(r);
    thread = std::this_thread::get_id();
    cv.notify_all();
  }
  bool Wait() {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return response.has_value(); });
  }
};

}  // namespace

TEST_F(HttpFixture, GetReturnsStatusAndBody) {
  auto r = Http::Get(local.Url("/config"), 5);
  EXPECT_TRUE(r.completed);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"ad_inters_step":"3"})");
  EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpFixture, ErrorStatusIsAnAnswerNotATransportFailure) {
  auto r = Http::Get(local.Url("/missing"), 5);
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "no such thing");
}

TEST_F(HttpFixture, HeadReturnsStatusWithoutBody) {
  auto r = Http::Head(local.Url("/generate_204"), 5);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.status, 204);
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpFixture, RedirectsAreFollowed) {
  auto r = Http::Get(local.Url("/moved"), 5);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"ad_inters_step":"3"})");
}

TEST_F(HttpFixture, TimeOutEndsTheRequest) {
  auto r = Http::Get(local.Url("/slow"), 0.2);
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpFixture, BodyLongerThanTheLimitFails) {
  HttpRequest req;
  req.url = local.Url("/big");
  req.maxBodyBytes = 1000;
  auto r = Http::Send(req);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.error.find("longer than 1000"), std::string::npos) << r.error;
}

TEST(Http, RefusesAddressesThatAreNotHttp) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", "", "http://"}) {
    auto r = Http::Get(url, 1);
    EXPECT_FALSE(r.completed) << url;
    EXPECT_FALSE(r.error.empty()) << url;
  }
  EXPECT_TRUE(Http::IsHttpUrl("HTTPS://example.test/a"));
}

// What a redirect may switch to: an https request never continues over plain http (a network that
// answers with such a redirect would read and change the reply).
TEST(Http, AnEncryptedRequestIsNeverRedirectedToPlainHttp) {
  EXPECT_STREQ(engine::net::Http::RedirectProtocols("https://host/a"), "https");
  EXPECT_STREQ(engine::net::Http::RedirectProtocols("HTTPS://host/a"), "https");
  EXPECT_STREQ(engine::net::Http::RedirectProtocols("http://host/a"), "http,https");
}

TEST(Http, AddressesForTheLogHideUserInformationAndQueries) {
  struct Case {
    const char* url;
    const char* shown;
  };
  for (auto c : std::vector<Case>{{"https://user:pa55@host:8443/config.json?key=k#f", "https://***@host:8443/config.json"},
                                  {"http://user@host/a@b", "http://***@host/a@b"},
                                  {"https://host/path?token=t", "https://host/path"},
                                  {"https://u:p@host", "https://***@host"},
                                  {"remote_config.json", "remote_config.json"},
                                  // Not addresses this client takes, printed in "no file" reasons:
                                  {"ftp://user:pw@host/x", "ftp://***@host/x"},
                                  {" https://user:pw@host/x", " https://***@host/x"},
                                  {"https:/user:pw@host/x", "https:/***@host/x"},
                                  {"user:pw@host", "***@host"}})
    EXPECT_EQ(engine::net::Http::ForLog(c.url), c.shown) << c.url;
}

TEST(Http, ClosedPortIsATransportFailure) {
  int port;
  {
    LocalHttpServer gone;
    gone.Start();
    port = gone.Port();
  }
  auto r = Http::Get("http://127.0.0.1:" + std::to_string(port) + "/", 2);
  EXPECT_FALSE(r.completed);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpFixture, AsyncAnswersOnTheWorkerThread) {
  HttpClient client;
  Answer answer;
  HttpRequest req;
  req.url = local.Url("/config");
  client.SendAsync(req, [&](HttpResponse r) { answer.Set(std::move(r)); });
  ASSERT_TRUE(answer.Wait());
  EXPECT_EQ(answer.response->status, 200);
  EXPECT_NE(answer.thread, std::this_thread::get_id());
}

TEST_F(HttpFixture, AsyncRequestsAnswerInOrder) {
  HttpClient client;
  std::mutex m;
  std::vector<int> statuses;
  Answer last;
  for (const char* path : {"/missing", "/config", "/generate_204"}) {
    HttpRequest req;
    req.url = local.Url(path);
    client.SendAsync(req, [&, path](HttpResponse r) {
      {
        std::lock_guard lock(m);
        statuses.push_back(r.status);
      }
      if (std::string(path) == "/generate_204") last.Set(std::move(r));
    });
  }
  ASSERT_TRUE(last.Wait());
  std::lock_guard lock(m);
  EXPECT_EQ(statuses, (std::vector<int>{404, 200, 204}));
}

TEST_F(HttpFixture, DestroyingTheClientCancelsAndNeverCallsBack) {
  std::atomic<int> calls{0};
  {
    HttpClient client;
    HttpRequest req;
    req.url = local.Url("/slow");
    req.timeoutSeconds = 30;
    client.SendAsync(req, [&](HttpResponse) { ++calls; });
    client.SendAsync(req, [&](HttpResponse) { ++calls; });
  }  // joins without waiting 30 s: the request in flight is cancelled
  EXPECT_EQ(calls.load(), 0);
}

/*
 * Drives DownloadManager against an HTTP server run by the test and checks what reaches the
 * callback, the cache directory and the server. The route handlers count requests in `hits` while
 * the test thread steps frames, so a test issues a request, waits until its Result is filled and
 * only then looks at counts and files. Requests go through one queue that serves them one at a
 * time, and the options decide both whether the cache may answer and which cache file is meant.
 * The last test checks the size arithmetic by itself, without any download.
 */
#include "sdk/services/download_manager.h"

#include "engine/net/digest.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/services/image_utils.h"
#include "test_support/local_http_server.h"
#include "test_support/sdk_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tavrix;
using Status = DownloadManager::Status;
using FileType = DownloadManager::FileType;

namespace {

// A flat picture of four bytes per pixel. The width is widened to size_t before the
// multiplication, so the product is not computed in int.
engine::Bitmap Picture(int w, int h) {
  engine::Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
  return b;
}

// A PNG whose header claims `w` x `h` pixels while its data holds one.
std::string PngClaiming(uint32_t w, uint32_t h) {
  std::string png = engine::EncodePng(Picture(1, 1));
  // In a PNG the width lies in bytes 16 to 19 and the height in 20 to 23, highest byte first. For
  // 100000, which is 0x000186A0, the loop writes 00, 01, 86, A0.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    png[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return png;
}

// `done` is needed because `status` starts as OK: the status alone could not tell an answer from
// no answer yet.
struct Result {
  bool done = false;
  Status status = Status::OK;
  std::string message;
  DownloadManager::Data data;
};

struct DownloadTest : SdkFixture {
  LocalHttpServer server;
  // Atomic because the handlers add to it on the server's threads while the test thread reads and
  // resets it.
  std::atomic<int> hits{0};

  void SetUp() override {
    SdkFixture::SetUp();
    auto& s = server.server();
    s.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("hello", "text/plain");
    });
    s.Get("/404", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/500", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    s.Get("/cut", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // Says 1000 bytes, sends 10 and hangs up: a transfer cut short.
      res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
    s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // Keeps the answer back until the test calls Release(), so the client's timeout runs out
      // first.
      server.Hold();
      res.set_content("late", "text/plain");
    });
    s.Get("/huge.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(PngClaiming(100000, 100000), "image/png");
    });
    // The size is taken from the path, so one route serves all the picture cases: /pic/1000x3.jpg
    // answers with a picture of 1000 x 3.
    s.Get(R"(/pic/(\d+)x(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      res.set_content(engine::EncodeJpeg(Picture(std::stoi(req.matches[1]), std::stoi(req.matches[2]))), "image/jpeg");
    });
    server.Start();
    auto settings = QuickSettings();
    // Short, so that the /hang request fails after a fraction of a second. It has to be set before
    // CreateLocal() receives the settings.
    settings.DOWNLOAD_TIMEOUT = 0.2f;
    CreateLocal(settings);
    ASSERT_NE(DownloadManager::Instance(), nullptr);
  }

  // Steps frames until `done`, waiting for the local server (a millisecond at a time) meanwhile.
  bool Wait(const std::function<bool()>& done) {
    // The limit is in real time, so a download that gets no answer ends as a failed test and not
    // as an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->StepFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  DownloadManager::OnDownloadDone Into(Result& r) {
    // The callback keeps a reference to `r`, so the caller must keep that Result alive until the
    // answer has come.
    return [&r](Status status, const std::string& message, const DownloadManager::Data& data) {
      r = {true, status, message, data};
    };
  }
  // Asks for a text and blocks until the answer is there. The default argument is evaluated at
  // each call, so calls without options do not share one object.
  Result Text(const std::string& path, std::shared_ptr<DownloadOptions> options = std::make_shared<DownloadOptions>()) {
    Result r;
    DownloadManager::GetText(server.Url(path), std::move(options), Into(r));
    EXPECT_TRUE(Wait([&] { return r.done; }));
    return r;
  }
  // The cache name depends on the address, the type and the options; a test that set size limits
  // must pass the same options here to find its file.
  std::filesystem::path CacheOf(const std::string& path, FileType type = FileType::Text,
                                const DownloadOptions* options = nullptr) {
    return DownloadManager::GetCachedFilePath(server.Url(path), type, options);
  }
};

}  // namespace

TEST_F(DownloadTest, TextAnswersTable) {
  struct Case {
    const char* name;
    const char* path;
    bool cachedBefore;
    bool refresh;
    bool network;
    Status status;
    const char* message;  // empty: any
    bool cachedAfter;
    int hits;
  };
  const Case cases[] = {
      {"downloaded and cached", "/text", false, false, true, Status::OK, "download", true, 1},
      {"cached: no request", "/text", true, false, true, Status::OK, "cached", true, 0},
      {"refresh downloads again", "/text", true, true, true, Status::OK, "download", true, 1},
      {"404 is an error, never cached", "/404", false, false, true, Status::Error, "HTTP status 404", false, 1},
      {"500 likewise", "/500", false, false, true, Status::Error, "HTTP status 500", false, 1},
      {"a cut transfer likewise", "/cut", false, false, true, Status::Error, "", false, 1},
      {"no network: nothing sent", "/text", false, false, false, Status::NoInternet, "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Several rows use /text and share one cache directory, so a file left by an earlier row would
    // otherwise count as cached for the next.
    std::filesystem::remove(CacheOf(c.path), ec);
    // The planted text differs from the server's "hello", so the text that comes back shows which
    // source answered.
    if (c.cachedBefore) std::ofstream(CacheOf(c.path)) << "from the cache";
    hits = 0;
    device->reachable = c.network;
    auto options = std::make_shared<DownloadOptions>();
    options->IsRefresh = c.refresh;
    auto r = Text(c.path, options);
    EXPECT_EQ(r.status, c.status);
    if (*c.message) {
      EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(std::filesystem::exists(CacheOf(c.path)), c.cachedAfter);
    if (c.status == Status::OK) {
      auto text = std::get<std::string>(r.data);
      // Turning one side into a std::string makes this compare the text; two plain char pointers
      // would compare addresses.
      EXPECT_EQ(text, c.message == std::string("cached") ? "from the cache" : "hello");
    } else {
      // A failure carries no data, so a callback must look at the status first: std::get for a
      // text would throw here.
      EXPECT_TRUE(std::holds_alternative<std::monostate>(r.data));
    }
    // The .part file must be gone after a failure as well as after a success.
    EXPECT_FALSE(std::filesystem::exists(CacheOf(c.path).string() + ".part")) << "no temporary file left";
  }
}

TEST_F(DownloadTest, TheQueueRunsInOrderPastAHangAndAThrowingCallback) {
  engine::LogCapture log;
  std::vector<std::string> order;
  Result hang, after;
  // The hanging request goes first to occupy the single running slot, which is why the other two
  // are counted as queued below.
  DownloadManager::GetText(server.Url("/hang"), std::make_shared<DownloadOptions>(), Into(hang));
  DownloadManager::GetText(server.Url("/text"), std::make_shared<DownloadOptions>(),
                           [&](Status, const std::string&, const DownloadManager::Data&) {
                             order.push_back("throws");
                             throw std::runtime_error("the callback broke");
                           });
  DownloadManager::GetText(server.Url("/404"), std::make_shared<DownloadOptions>(), Into(after));
  EXPECT_EQ(DownloadManager::Instance()->Queued(), 2u) << "one at a time";
  ASSERT_TRUE(Wait([&] { return after.done; }));
  // The client has given up by now, but the handler is still waiting in Hold(); this lets it
  // finish.
  server.Release();
  EXPECT_EQ(hang.status, Status::Error) << "the hung request timed out";
  EXPECT_EQ(order, std::vector<std::string>{"throws"});
  EXPECT_TRUE(log.Contains("DownloadManager: the callback broke"));
  EXPECT_EQ(after.status, Status::Error);
  EXPECT_FALSE(DownloadManager::Instance()->IsDownloading());

  // Without options: an error at once, as every failure.
  Result none;
  // This answer comes inside the call itself: `none` is filled without a single frame being
  // stepped.
  DownloadManager::Instance()->DownloadResource(server.Url("/text"), FileType::Text, nullptr, Into(none));
  EXPECT_TRUE(none.done);
  EXPECT_EQ(none.status, Status::Error);
  EXPECT_EQ(none.message, "DownloaOptions is null");

  // A request from another thread starts on the main thread, through its queue.
  Result fromThread;
  std::thread([&] { DownloadManager::GetText(server.Url("/text"), std::make_shared<DownloadOptions>(), Into(fromThread)); })
      .join();
  // The three sent so far are /hang, /text and /404; the call without options sent nothing. The
  // thread has already been joined, so its request is waiting for a frame and is not merely slow
  // to arrive.
  EXPECT_EQ(DownloadManager::Instance()->RequestsSent(), 3) << "not started off the main thread";
  ASSERT_TRUE(Wait([&] { return fromThread.done; }));
  EXPECT_EQ(fromThread.status, Status::OK);
}

TEST_F(DownloadTest, PicturesAreFittedCachedAndRefusedWhenHuge) {
  struct Case {
    int w, h;
    bool optimize;
    int outW, outH;
  };
  // With a limit of 128 the scale for these wide pictures is 0.128. 502 gives 64.256, so 64; 3
  // gives 0.384, which rounds to 0 and is kept at 1, or goes up to 4 when optimised, since sides
  // then become multiples of 4. 100 x 60 already fits and is left alone.
  const Case cases[] = {
      {1000, 500, true, 128, 64}, {1000, 502, true, 128, 64}, {1000, 3, false, 128, 1}, {1000, 3, true, 128, 4},
      {100, 60, true, 100, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.optimize ? " optimised" : ""));
    auto options = std::make_shared<DownloadImageOptions>();
    options->MaxWidth = options->MaxHeight = 128;
    options->IsOptimize = c.optimize;
    const std::string path = "/pic/" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg";
    std::error_code ec;
    // 1000 x 3 is asked for twice with different IsOptimize values, so the file cached by the
    // first row must not answer the second.
    std::filesystem::remove(CacheOf(path, FileType::ImageJpg, options.get()), ec);
    Result r;
    DownloadManager::GetJpg(server.Url(path), options, Into(r));
    ASSERT_TRUE(Wait([&] { return r.done; }));
    ASSERT_EQ(r.status, Status::OK) << r.message;
    auto texture = std::get<DownloadManager::Texture>(r.data);
    EXPECT_EQ(texture->width, c.outW);
    EXPECT_EQ(texture->height, c.outH);
    // The second time it comes from the cache, at the fitted size.
    hits = 0;
    Result again;
    DownloadManager::GetJpg(server.Url(path), options, Into(again));
    ASSERT_TRUE(Wait([&] { return again.done; }));
    EXPECT_EQ(again.message, "cached");
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(std::get<DownloadManager::Texture>(again.data)->width, c.outW);
  }
  // The options are static because the lambda returns their address, which must stay valid after
  // it ends.
  auto name = CacheOf("/pic/1000x500.jpg", FileType::ImageJpg, [] {
                static DownloadImageOptions o;
                o.MaxWidth = o.MaxHeight = 128;
                return &o;
              }()).filename().string();
  // The name is the MD5 of the full address, followed by both limits and the extension, so the
  // same picture fitted to other limits gets its own file.
  EXPECT_EQ(name, engine::net::Digest::Md5Hex(server.Url("/pic/1000x500.jpg")) + "_128_128.jpg");
  // A type with no extension of its own still gets the dot, and null options add no size part.
  EXPECT_EQ(DownloadManager::GetCachedFilePath("x", static_cast<FileType>(7), nullptr).filename().string(),
            engine::net::Digest::Md5Hex("x") + ".");

  Result huge;
  // At four bytes per pixel 100000 x 100000 would need 40 GB, so the picture has to be refused
  // without room being made for its pixels, and nothing may stay in the cache.
  DownloadManager::GetPng(server.Url("/huge.png"), std::make_shared<DownloadImageOptions>(), Into(huge));
  ASSERT_TRUE(Wait([&] { return huge.done; }));
  EXPECT_EQ(huge.status, Status::InValidType);
  EXPECT_FALSE(std::filesystem::exists(CacheOf("/huge.png", FileType::ImagePng)));
}

TEST_F(DownloadTest, AFileLeftHalfWrittenByAKillIsNeverServed) {
  // A kill mid-write leaves only the temporary file beside the cache name: it is not the cache.
  std::ofstream(CacheOf("/text").string() + ".part") << "hel";
  auto r = Text("/text");
  // Had the partial file been taken for the cache, the message would be "cached" and the text
  // "hel".
  EXPECT_EQ(r.message, "download");
  EXPECT_EQ(std::get<std::string>(r.data), "hello");
  EXPECT_FALSE(std::filesystem::exists(CacheOf("/text").string() + ".part"));
}

TEST(ImageUtils, SizesRoundHalvesToEvenAndKeepASide) {
  // One scale serves both sides, the smaller of the two ratios: 128 / 1000 = 0.128 here, so 500
  // becomes 64.
  EXPECT_EQ(ImageUtils::FitSize(1000, 500, 128, 128), glm::ivec2(128, 64));
  EXPECT_EQ(ImageUtils::FitSize(1000, 502, 128, 128), glm::ivec2(128, 64));
  EXPECT_EQ(ImageUtils::FitSize(1000, 3, 128, 128), glm::ivec2(128, 1));
  // A limit of 0 on one side switches fitting off altogether; the other limit of 128 is not
  // applied to either side.
  EXPECT_EQ(ImageUtils::FitSize(300, 100, 0, 128), glm::ivec2(300, 100)) << "no limit";
  EXPECT_EQ(ImageUtils::FitSize(20, 5, 2, 2), glm::ivec2(2, 0 + 1)) << "0.5 rounds to 0, kept at 1";
  EXPECT_EQ(ImageUtils::FitSize(5, 10, 2, 2), glm::ivec2(1, 2)) << "halves to even: 1.0 and 2.0";
  EXPECT_EQ(ImageUtils::FitSize(10, 3, 5, 5), glm::ivec2(5, 2)) << "1.5 rounds to 2";
  EXPECT_EQ(ImageUtils::FitSize(10, 5, 5, 5), glm::ivec2(5, 2)) << "2.5 rounds to 2";
  EXPECT_EQ(ImageUtils::GetDivisibleBy4(64), 64);
  EXPECT_EQ(ImageUtils::GetDivisibleBy4(65), 68);
  auto source = std::make_shared<const engine::Bitmap>(Picture(64, 32));
  // Shared pointers are compared, so this passes only if the very same bitmap comes back, not an
  // equal copy.
  EXPECT_EQ(ImageUtils::ResizeTexture(source, 64, 32, true), source) << "the same size returns the source";
  EXPECT_EQ(ImageUtils::ResizeTexture(source, 63, 30, true), source) << "rounded up to 64 x 32";
}

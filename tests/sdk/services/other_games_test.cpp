/*
 * Runs the OtherGames button inside a real local SDK. The list travels as text through the remote
 * config, the button is built from a JSON template, and its icons come from a loopback HTTP
 * server. Game time moves only when a test steps frames, while the server answers in real time on
 * its own thread, so waits for an icon have to join the two clocks. The server must be up before
 * an entry is built, since the entry's address holds its port, and device settings that affect the
 * first icon must precede Start.
 */
#include "sdk/services/other_games.h"

#include "engine/image/image.h"
#include "engine/scene/templates.h"
#include "engine/ui/widgets.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/services/services_components.h"
#include "test_support/local_http_server.h"
#include "test_support/sdk_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tavrix;

namespace {

struct OtherGamesTest : SdkFixture {
  LocalHttpServer icons;
  // Atomic because the handler counts on the server's thread while the test reads on its own.
  std::atomic<int> iconRequests{0};

  void SetUp() override {
    SdkFixture::SetUp();
    // Port() is 0 until the first Start binds. Starting again would assign over a running
    // std::thread, which ends the process.
    if (icons.Port() != 0) return;  // a case of a table: the server runs on
    icons.server().Get(R"(/icon/(\w+)\.jpg)", [this](const httplib::Request&, httplib::Response& res) {
      ++iconRequests;
      // Wider than tall and larger than 128 on both sides, so the scaled size checked later shows
      // both the limit and the kept proportions.
      engine::Bitmap b;
      b.width = 300;
      b.height = 200;
      b.rgba.assign(300 * 200 * 4, 120);
      res.set_content(engine::EncodeJpeg(b), "image/jpeg");
    });
    icons.Start();
  }
  // An empty `link` gets the default address, so an entry whose link is really empty has to be
  // written by hand.
  nlohmann::json Game(const std::string& name, const std::string& link = "") {
    return {{"name", name}, {"link", link.empty() ? "https://games.example/" + name : link},
            {"image_url", icons.Url("/icon/" + name + ".jpg")}};
  }
  // The remote config serves `list` (as text) as "cf_other_games"; then the button is made.
  OtherGames* Start(const std::string& list) {
    // The list is a JSON string inside a JSON file: dump() escapes it, so even broken text such as
    // "[{" leaves the outer file valid and only the list itself fails to parse.
    WriteFile("remote_config.json", nlohmann::json{{"cf_other_games", list}}.dump());
    CreateLocal();
    // Waits for a result of either kind; has_value() doesn't tell success from failure.
    EXPECT_TRUE(StepUntil([] { return RemoteConfigManager::IsInitialized.has_value(); }));
    auto& registry = world->Components();
    if (!registry.Has("Button")) engine::RegisterUiComponents(registry);
    RegisterServiceComponents(registry);
    // OtherGames shares its object with the Button, which is how Press gets from one to the other.
    nlohmann::json tree = {
        {"name", "Screen"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "OtherGames"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "Button"}}, {{"type", "OtherGames"}}}},
           {"children",
            {{{"name", "Icon"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
             {{"name", "Name"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}}}}};
    auto* root = world->GetTemplates().Instantiate(scene(), tree, "test other games");
    auto* t = root ? root->transform().Find("OtherGames") : nullptr;
    return t ? t->gameObject().GetComponent<OtherGames>() : nullptr;
  }
  // Steps frames until `done`, waiting for the local server meanwhile.
  bool Wait(const std::function<bool()>& done) {
    // The limit is in real time. Each pass steps a whole frame but may last little over 200
    // microseconds, so game time runs far ahead: 900 frames of 1/60 s, one 15 s turn, may go by in
    // a fraction of a second.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->StepFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  void Press(OtherGames& games) { games.gameObject().GetComponent<engine::Button>()->Invoke(); }
};

}  // namespace

TEST_F(OtherGamesTest, TheListDecidesWhatShows) {
  struct Case {
    const char* name;
    std::string list;
    bool visible;
    size_t games;
    bool error;
  };
  const auto good = [this](const char* n) { return Game(n).dump(); };
  // The entries hold the server's port, which stays right for every row because TearDown leaves
  // the server running.
  const Case cases[] = {
      {"empty: stays hidden", "", false, 0, false},
      {"not an array: shown with no games", R"({"name": "x"})", true, 0, false},
      {"not JSON: shown with no games", "[{", true, 0, true},
      {"two good entries, then one without an image address ends the list",
       "[" + good("alpha") + "," + good("beta") + R"(, {"name": "gamma", "link": "https://games.example/gamma"}, )" +
           good("delta") + "]",
       true, 2, true},
      {"an empty link counts as missing",
       "[" + good("alpha") + R"(, {"name": "e", "link": "", "image_url": "https://x.example/i.jpg"}])", true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once, so even the first row begins by undoing it.
    TearDown();
    // The folder outlives the rows; without this, preferences saved by one row would reach the
    // next.
    std::filesystem::remove(dir / "prefs.json");
    SetUp();
    // Must exist before Start, where the list is read and a failure is logged.
    engine::LogCapture log;
    auto* games = Start(c.list);
    ASSERT_NE(games, nullptr);
    world->StepFrames(3);
    EXPECT_EQ(games->gameObject().ActiveSelf(), c.visible);
    EXPECT_EQ(games->Games().size(), c.games);
    EXPECT_EQ(log.Contains("OtherGames: Init failed, details: "), c.error);
    Press(*games);  // with no games, a tap does nothing
    // The scripted device and its openedUrls last through all rows, so rows without games have to
    // stand before those whose tap can open an address.
    if (c.games == 0) {
      EXPECT_TRUE(device->openedUrls.empty());
    }
  }
}

TEST_F(OtherGamesTest, GamesCycleEveryFifteenSecondsWithCachedIconsAndSafeLinks) {
  auto list = nlohmann::json::array({Game("alpha"), Game("beta", "javascript:alert(1)")}).dump();
  device->reachable = false;  // the first icon finds no network
  auto* games = Start(list);
  ASSERT_NE(games, nullptr);
  // The index alone isn't enough: the game may be current while its icon is still loading.
  ASSERT_TRUE(Wait([&] { return games->CurrentGameIndex() == 0 && !games->IsLoading(); }));
  EXPECT_EQ(games->ShownName(), "alpha");
  EXPECT_EQ(games->ShownPicture(), "");
  EXPECT_FALSE(games->Games()[0].IsImageLoaded) << "no network: tried again next time";
  EXPECT_EQ(iconRequests, 0);
  device->reachable = true;

  engine::LogCapture log;
  Press(*games);
  EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://games.example/alpha"});

  // 15 s on: the second game, its icon downloaded at 128 x 128 at most.
  world->StepSeconds(15.1, 0.25);
  ASSERT_TRUE(Wait([&] { return games->CurrentGameIndex() == 1 && !games->IsLoading(); }));
  EXPECT_EQ(games->ShownName(), "beta");
  ASSERT_NE(games->Games()[1].texture, nullptr);
  EXPECT_EQ(games->Games()[1].texture->width, 128);
  EXPECT_EQ(games->Games()[1].texture->height, 88) << "300 x 200 fitted to 128 x 85, raised to a multiple of 4";
  EXPECT_NE(games->ShownPicture(), "");
  Press(*games);
  EXPECT_EQ(device->openedUrls.size(), 1u) << "a javascript: link is never opened";
  EXPECT_TRUE(log.Contains("only http and https"));

  // And round again: the first game's icon is fetched now that there is a network.
  world->StepSeconds(15.1, 0.25);
  ASSERT_TRUE(Wait([&] { return games->CurrentGameIndex() == 0 && !games->IsLoading(); }));
  // One request for beta and one for alpha's second turn; alpha's first try, without a network,
  // never reached the server.
  EXPECT_EQ(iconRequests, 2);
  ASSERT_NE(games->Games()[0].texture, nullptr);
  world->StepSeconds(15.1, 0.25);
  ASSERT_TRUE(Wait([&] { return games->CurrentGameIndex() == 1 && !games->IsLoading(); }));
  EXPECT_EQ(iconRequests, 2) << "a shown icon is kept, not fetched again";

  world->StepSeconds(0.5);
  // Two taps were made, but only alpha's opened a link, so the refused one must leave no click
  // record, and no other service may have one.
  int clicks = 0;
  for (auto& l : EventLog())
    if (l["name"] == "other_game_click") {
      ++clicks;
      EXPECT_EQ(l["service"], "analytics");
      EXPECT_EQ(l["params"]["name"], "alpha");
    }
  EXPECT_EQ(clicks, 1);

  // An icon that arrives after the button is gone is dropped.
  world->StepSeconds(15.1, 0.25);
  scene().Destroy(games->gameObject());
  world->StepFrames(2);
}

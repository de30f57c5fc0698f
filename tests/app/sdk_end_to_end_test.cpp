// The SDK as the app runs it: created in a scene with the shipped settings and the local
// back-ends, 600 frames, then a second run with a changed remote-config file.
#include "game/data/game_user_data.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "test_support/sdk_fixture.h"

using namespace Tavrix;

namespace {

struct SdkEndToEnd : SdkFixture {
  void Run600Frames() {
    ASSERT_NE(TavrixSDK::CreateInScene(scene()), nullptr);
    world->StepFrames(600);
  }
};

}  // namespace

TEST_F(SdkEndToEnd, TwoRunsWithAChangedRemoteConfigFile) {
  // The app's wiring of the game's remote-values seam.
  curbside::GameUserData(*world).SetRemoteBoolSource(&RemoteConfigManager::GetBoolean);
  WriteFile("remote_config.json", R"({"app_perspective_mode": false, "ad_inters_step": "3", "ad_inters_active": "off"})");
  Run600Frames();

  auto names = Names("analytics");
  for (const char* expected : {"app_sesion_start", "ump_update", "ump_update_success"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  EXPECT_EQ(names.front(), "app_sesion_start");
  EXPECT_EQ(Names("analytics", "user_property"),
            (std::vector<std::string>{"first_open_date", "first_open_version", "session_count"}));
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  EXPECT_EQ(AnalyticsManager::IsInitialized, std::optional<bool>(true));
  EXPECT_FALSE(curbside::GameUserData(*world).IsPerspectiveModeActive());
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 3);
  EXPECT_TRUE(DataSdkManager::IsRemoveInters());
  EXPECT_TRUE(DataSdkManager::IsFirstOpen());

  WriteFile("remote_config.json", R"({"app_perspective_mode": true, "ad_inters_step": "5"})");
  Relaunch();
  Run600Frames();
  EXPECT_FALSE(DataSdkManager::IsFirstOpen());
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("app_perspective_mode", false));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 5);
  // Not published any more: the default applies again after a successful fetch.
  EXPECT_FALSE(DataSdkManager::IsRemoveInters());
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 2);
  auto starts = EventLog();
  int sessions = 0;
  for (auto& l : starts) sessions += l["name"] == "app_sesion_start";
  EXPECT_EQ(sessions, 2);  // the log is appended run after run
}

TEST_F(SdkEndToEnd, TheEventLogOfARunIsTheSameEveryTime) {
  auto runOnce = [&](const std::filesystem::path& folder) {
    world.reset();
    ResetSdkStatics();
    world = std::make_unique<engine::World>();
    world->OpenData(folder);
    std::ofstream(folder / "remote_config.json") << R"({"ad_inters_step": "3"})";
    TavrixSDK::CreateInScene(scene());
    world->StepFrames(600);
    world.reset();
    ResetSdkStatics();
    std::ifstream in(folder / "analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  TempDir a, b;
  std::string first = runOnce(a.path()), second = runOnce(b.path());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

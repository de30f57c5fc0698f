// The SDK as the app runs it: created in a scene with the shipped settings and the local
// back-ends, 600 frames, then a second run with a changed remote-config file.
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
  WriteFile("remote_config.json", R"({"app_perspective_mode": false, "ad_inters_step": "3"})");
  Run600Frames();

  auto names = Names("analytics");
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "app_sesion_start");
  EXPECT_NE(std::find(names.begin(), names.end(), "app_sesion_start"), names.end());
  EXPECT_EQ(RemoteConfigManager::IsInitialized, std::optional<bool>(true));
  EXPECT_FALSE(RemoteConfigManager::GetBoolean("app_perspective_mode", true));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 3);
  EXPECT_EQ(AnalyticsManager::IsInitialized, std::optional<bool>(true));

  WriteFile("remote_config.json", R"({"app_perspective_mode": true, "ad_inters_step": "5"})");
  Relaunch();
  Run600Frames();
  EXPECT_TRUE(RemoteConfigManager::GetBoolean("app_perspective_mode", false));
  EXPECT_EQ(RemoteConfigManager::GetLong("ad_inters_step", 0), 5);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 2);
}

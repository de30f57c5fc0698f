/*
 * Checks how DataSdkManager keeps its installation id, counters and ad switches in the stored
 * preferences. Tests create the component in a fixture scene, then read the results back through
 * static accessors, the live preference store or prefs.json on disk; comparing the last two tells
 * a flushed write from a pending one. Relaunch() stands between two Create() calls where a test
 * needs a second run over the same stored values. Because the accessors are static, one test calls
 * them with no component at all.
 */
#include "sdk/core/data_sdk_manager.h"

#include "engine/net/digest.h"
#include "engine/scene/templates.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/keys.h"
#include "test_support/sdk_fixture.h"

#include <regex>

using namespace Tavrix;

namespace {

struct DataSdkManagerTest : SdkFixture {
  DataSdkManager* Create() {
    auto& object = scene().CreateObject("sdk");
    return &object.AddComponent<DataSdkManager>();
  }
  // Reads the file anew on each call, so it shows what has been flushed and not what the store
  // holds in memory. A missing or malformed file makes the parse throw, which fails the test.
  nlohmann::json PrefsOnDisk() {
    std::ifstream in(dir / "prefs.json");
    return nlohmann::json::parse(in);
  }
};

}  // namespace

TEST_F(DataSdkManagerTest, FirstLaunchStoresAndFlushesTheIdSecondLaunchKeepsIt) {
  auto* data = Create();
  EXPECT_TRUE(DataSdkManager::IsFirstOpen());
  EXPECT_TRUE(data->isFirstOpen);
  std::string id = prefs().GetString("kv_user_id");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{32}"))) << id;
  // Flushed at once: the file on disk already holds it, before any frame has run.
  EXPECT_EQ(PrefsOnDisk().value("kv_user_id", ""), id);

  Relaunch();
  Create();
  EXPECT_FALSE(DataSdkManager::IsFirstOpen());
  EXPECT_EQ(prefs().GetString("kv_user_id"), id);
}

// Damaged stored values are said once, with what is used instead: an installation id that is
// empty or a number is made anew (still not a first open); a session count below 0 counts from 0.
TEST_F(DataSdkManagerTest, DamagedStoredIdAndSessionCountAreReplacedAndSaid) {
  // The bad value is planted before Create(), which is where the id is looked up. The Relaunch()
  // that ends the first pass lets the second one overwrite the good id just made with a number.
  for (bool number : {false, true}) {
    SCOPED_TRACE(number ? "a number" : "empty");
    if (number) prefs().SetInt("kv_user_id", 12345);
    else prefs().SetString("kv_user_id", "");
    engine::LogCapture log;
    Create();
    EXPECT_FALSE(DataSdkManager::IsFirstOpen());
    EXPECT_TRUE(std::regex_match(prefs().GetString("kv_user_id"), std::regex("[0-9A-F]{32}")));
    EXPECT_EQ(log.Count("the stored installation id is empty or not a text; a new one is made"), 1);
    Relaunch();
  }
  Create();
  DataSdkManager::UserData::SetSessionCount(-5);
  engine::LogCapture log;
  // Read twice on purpose: a warning given at each read would make the count below 2.
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 0);
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 0);
  EXPECT_EQ(log.Count("the stored session count -5 is below 0; counting from 0"), 1);
}

TEST(DataSdkManagerId, IsTheUpperCaseSha256PrefixOfTheThreeParts) {
  std::string id = DataSdkManager::GenerateSecureUserID("device-7", 638712345678901234LL, 4711);
  // The parts are joined as plain decimal text with no separator, so the hashed input is
  // "device-76387123456789012344711". Half of the 64 hex digits are kept.
  std::string full = engine::net::Digest::Sha256Hex("device-7" "638712345678901234" "4711", engine::net::HexCase::Upper);
  EXPECT_EQ(id, full.substr(0, 32));
}

TEST_F(DataSdkManagerTest, IdGenerationFailureGivesUserIdAndTheRunGoesOn) {
  device->deviceIdFails = true;
  engine::LogCapture log;
  Create();
  EXPECT_TRUE(DataSdkManager::IsFirstOpen());
  // The fallback text is stored like a real id, so the next launch finds it and is not a first
  // open, although it does not have the 32-digit form.
  EXPECT_EQ(prefs().GetString("kv_user_id"), "user_id");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no identifier on this device"));
  Relaunch();
  Create();
  EXPECT_FALSE(DataSdkManager::IsFirstOpen());
}

TEST_F(DataSdkManagerTest, TwoInstallationsGetDifferentIds) {
  // Both calls get the same device, so the ids can differ only through the other parts that are
  // hashed.
  auto a = DataSdkManager::GenerateSecureUserID(*device);
  auto b = DataSdkManager::GenerateSecureUserID(*device);
  EXPECT_NE(a, b);
}

TEST_F(DataSdkManagerTest, UserDataLivesInTheStoredPreferencesWithoutAFlush) {
  Create();
  EXPECT_EQ(DataSdkManager::UserData::SessionCount(), 0);
  DataSdkManager::UserData::SetSessionCount(4);
  DataSdkManager::UserData::SetAdInterstitial(2);
  DataSdkManager::UserData::SetAdReward(1);
  DataSdkManager::UserData::SetAdTotal(3);
  DataSdkManager::UserData::SetStepInterstitial(5);
  EXPECT_EQ(prefs().GetInt(Keys::Prefs::UserPropSessionCount()), 4);
  // The keys are spelled out to pin the stored names: renaming one would orphan the values already
  // saved on devices.
  EXPECT_EQ(prefs().GetInt("kv_prop_ad_interstitial"), 2);
  EXPECT_EQ(prefs().GetInt("kv_prop_ad_reward"), 1);
  EXPECT_EQ(prefs().GetInt("kv_prop_ad_total"), 3);
  EXPECT_EQ(prefs().GetInt("kv_step_interstitial"), 5);
  // A dirty store together with a file that lacks the key shows that the setters change memory
  // alone, unlike the id, which is flushed at creation.
  EXPECT_TRUE(prefs().Store().Dirty());
  EXPECT_FALSE(PrefsOnDisk().contains("kv_prop_session_count"));

  EXPECT_FALSE(DataSdkManager::UserData::IsAgeConsentSubmited());
  prefs().SetInt("kv_age_consent_submited", 2);
  EXPECT_FALSE(DataSdkManager::UserData::IsAgeConsentSubmited());  // only 1 reads true
  DataSdkManager::UserData::SetIsAgeConsentSubmited(true);
  EXPECT_EQ(prefs().GetInt("kv_age_consent_submited"), 1);
}

TEST_F(DataSdkManagerTest, AdSwitchesFollowTheRemoteValueAtEveryRead) {
  Create();
  EXPECT_FALSE(DataSdkManager::IsRemoveInters());  // absent: ads stay on
  EXPECT_FALSE(DataSdkManager::IsRemoveBanner());
  // The sense is inverted: the remote key says that ads are active, the method says that they are
  // removed. No relaunch is needed between writing the key and seeing the change.
  prefs().SetString("kv_rc_ad_inters_active", "false");
  EXPECT_TRUE(DataSdkManager::IsRemoveInters());
  prefs().SetString("kv_rc_ad_banner_active", "off");
  EXPECT_TRUE(DataSdkManager::IsRemoveBanner());
  EXPECT_FALSE(DataSdkManager::IsRemoveReward());
}

TEST_F(DataSdkManagerTest, PropertiesWithoutAnInstanceAnswerTheDefaults) {
  // There is no Create() here, so the accessors must cope without an instance and answer true,
  // 500, empty or null instead of reaching through a null pointer.
  EXPECT_TRUE(DataSdkManager::IsSdkAutoInit());
  EXPECT_EQ(DataSdkManager::IaaSettings::OverlayCanvasOrder(), 500);
  EXPECT_FALSE(DataSdkManager::IsFirstOpen());
  EXPECT_TRUE(DataSdkManager::Applovin::AdUnits().empty());
  EXPECT_EQ(DataSdkManager::IaaSettings::LiteSplashLoading(), nullptr);
}

TEST_F(DataSdkManagerTest, LiteSplashOverlayComesFromTheTemplateNamedInTheSettings) {
  world->GetTemplates().Define("test/lite_splash", {{"name", "LiteSplash"}});
  // Built by hand because Create() would attach the component before the template name could be
  // set. After the move the scene's object owns it and `data` is empty.
  auto data = std::make_unique<DataSdkManager>();
  data->sdkSettings.SPLASH_LOADING_LITE_TEMPLATE = "test/lite_splash";
  auto& object = scene().CreateObject("sdk");
  object.AddComponent(std::move(data));
  DataSdkManager::PreloadTemplateResources();
  auto* overlay = DataSdkManager::IaaSettings::LiteSplashLoading();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Name(), "LiteSplash");
  // The overlay must hang under the object that carries the component, not at the scene root.
  EXPECT_EQ(overlay->transform().Parent(), &object.transform());
}

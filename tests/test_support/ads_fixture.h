#pragma once
// An SDK with the ads module on the local mediation service: five units ("banner", "mrec",
// "inter", "reward", "openad"), every format on the working back-end, a script the test shapes.
#include "engine/core/log.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/ads/ads_module.h"
#include "sdk/ads/network_managers.h"
#include "test_support/sdk_fixture.h"

#include <memory>

struct AdsFixture : SdkFixture {
  // Null until StartAds, so Script may only be called after it.
  std::shared_ptr<Tavrix::LocalMediationService> mediation;
  // Read once, in StartAds; a test that wants other values must change it before that call.
  nlohmann::json script = {{"init_delay", 0.1}, {"default", {{"fill_rate", 1}, {"latency", 0.2}}}};

  // The shipped cadence keeps interstitials apart and out of a first run's first minute; these
  // tests start from the show policy's code defaults, which let every show through, and set the
  // values a test is about in its remote config.
  AdsFixture() {
    for (const char* key : {"ad_inters_time_interval", "ad_inters_time_reduce_reward", "ad_inters_time_play_to_show",
                            "ad_inters_time_first_open_to_show"})
      remoteDefaultValues[key] = "0";
  }

  // The id is the name plus "_id", the same rule Script uses to find the unit: "inter" becomes
  // "inter_id".
  static nlohmann::json Unit(const std::string& name, const std::string& type, const std::string& size = "None",
                             const std::string& position = "Bottom") {
    return {{"Name", name},           {"AdUnitIdAndroid", name + "_id"}, {"Type", type}, {"Size", size},
            {"Position", position},   {"IsReloadIfFail", true},          {"MaxRetryAttempts", 3}};
  }
  // Static because StartAds uses it as a default argument.
  static Tavrix::SdkSettings AdsSettings() {
    auto s = QuickSettings();
    s.BANNER_NETWORK = s.INTERS_NETWORK = s.REWARD_NETWORK = s.OPENAD_NETWORK = Tavrix::AdNetwork::AppLovin;
    s.APPLOVIN_AD_UNIT = {Unit("banner", "Banner", "Banner"), Unit("mrec", "Banner", "MREC"),
                          Unit("inter", "Interstitial"), Unit("reward", "Reward"), Unit("openad", "OpenAd")};
    s.AD_AUTO_PRELOAD_ENABLE = false;
    return s;
  }

  // Builds the SDK with the ads module and waits for the facade to finish its start.
  Tavrix::AdsManager* StartAds(Tavrix::SdkSettings settings = AdsSettings(), bool waitInit = true) {
    mediation = std::make_shared<Tavrix::LocalMediationService>(
        Tavrix::LocalMediationScript::FromJson(script, "test script"), 7);
    // Must precede CreateLocal, which runs the installer while it creates the SDK.
    Tavrix::TavrixSDK::SetAdsModule(Tavrix::AdsModule::Installer(mediation));
    CreateLocal(std::move(settings));
    if (waitInit) {
      // Waits at most 2400 frames, 40 s of game time, and ends on a failed start as well as a good
      // one. EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
      // value.
      EXPECT_TRUE(StepUntil([] { return Tavrix::AdsManager::IsInitialized.has_value(); }, 2400));
    }
    return Tavrix::AdsManager::Instance();
  }
  // Needs a started ads manager; the instance is dereferenced unchecked.
  Tavrix::MaxNetworkManager& Max() { return *Tavrix::AdsManager::Instance()->GetMaxManager(); }
  engine::Clock& clock() { return world->GetClock(); }
  double Now() { return clock().RealtimeSinceStartup(); }
  // Each call edits a fresh LocalAdScript, not the JSON defaults or an earlier edit, so `edit`
  // must set everything that should differ. Latency starts at a fixed 0.2 s to keep load times
  // predictable.
  void Script(const std::string& unit, std::function<void(Tavrix::LocalAdScript&)> edit) {
    Tavrix::LocalAdScript s;
    s.latencyMin = s.latencyMax = 0.2;
    edit(s);
    mediation->ScriptUnit(unit + "_id", s);
  }
  void StepSecondsFast(double seconds) { world->StepSeconds(seconds, 0.25); }
};

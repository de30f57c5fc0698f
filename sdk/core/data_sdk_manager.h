#pragma once
// The one access point to the SDK's settings and to its own stored values. Every property reads
// the live instance's settings at each call (nothing is cached); without a live instance they
// answer the settings' defaults. The per-format ad switches follow the remote configuration at
// every call. The installation id and the first-run flag are decided when this component wakes:
// it must be the first SDK component created. Main thread only.
#include "engine/core/handle.h"
#include "engine/scene/game_object.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Preferences;
}

namespace Tavrix {

class IDevice;

class DataSdkManager : public MonoSingleton<DataSdkManager> {
 public:
  // "Never" for every SDK time stamp in real seconds since start-up (0 would be a real moment).
  static constexpr float MinRealtimeFromStart = -99999.0f;

  SdkSettings sdkSettings;
  bool isFirstOpen = false;

  static const SdkSettings& Settings();
  // The preferences of the live instance's world, where the SDK keeps its values; nullptr without
  // a live instance or when that world has no data folder open.
  static engine::Preferences* StoredPrefs();

  static bool IsFirstOpen();
  static bool IsRemoveBanner();  // banners and MRECs
  static bool IsRemoveInters();
  static bool IsRemoveOpenAd();
  static bool IsRemoveNative();
  static bool IsRemoveReward() { return false; }  // rewarded ads have no switch
  static bool IsSdkAutoInit() { return Settings().SDK_AUTO_INIT; }
  static bool IsSdkAutoAtt() { return Settings().SDK_AUTO_ATT; }
  static bool IsSdkAutoUmp() { return Settings().SDK_AUTO_UMP; }
  // Creates the lite splash overlay from SPLASH_LOADING_LITE_TEMPLATE (a template name) under the
  // SDK object. Nothing when the setting is empty or the template is missing. The splash loader
  // calls it once; a second call makes a second overlay.
  static void PreloadTemplateResources();

  struct NetworkChecker {
    static bool IS_ENABLE() { return Settings().NETWORK_CHECK_ENABLE; }
    static std::string NOTIFY_TEMPLATE() { return Settings().NETWORK_CHECK_NOTIFY_TEMPLATE; }
    static bool SERVER_ENABLE() { return Settings().NETWORK_CHECK_SERVER_ENABLE; }
    static float INTERVAL_LOCAL() { return Settings().NETWORK_CHECK_INTERVAL_LOCAL; }
    static float INTERVAL_REMOTE() { return Settings().NETWORK_CHECK_INTERVAL_REMOTE; }
  };
  struct Analytics {
    // Seconds in the background after which coming back starts a new session; a setting below 10
    // reads as 1800.
    static int SessionTimeOut() {
      int t = Settings().SESSION_TIME_OUT;
      return t < 10 ? 1800 : t;
    }
    static bool IsDebugLogEnabled() { return Settings().ANALYTICS_DEBUG_LOG_ENABLE; }
  };
  struct Appsflyer {
    // Secrets of the attribution service: hand them to the service, never to a log.
    static std::string DevKey() { return Settings().APPSFLYER_DEV_KEY; }
    static std::string AppId() { return Settings().APPSFLYER_APP_ID; }
    static bool IsDebug() { return Settings().APPSFLYER_DEBUG_LOG_ENABLE; }
  };
  struct UmpSettings {
    static bool IsEnableDebugGeo() { return Settings().UMP_DEBUG_GEO_ENABLE; }
    static std::vector<std::string> TestDevices() { return Settings().UMP_TEST_DEVICES; }
  };
  struct IaaSettings {
    static AdNetwork BannerNetwork() { return Settings().BANNER_NETWORK; }
    static AdNetwork IntersNetwork() { return Settings().INTERS_NETWORK; }
    static AdNetwork RewardNetwork() { return Settings().REWARD_NETWORK; }
    static AdNetwork OpenAdNetwork() { return Settings().OPENAD_NETWORK; }
    static AdNetwork NativeNetwork() { return Settings().NATIVE_NETWORK; }
    static bool IsAutoPreloadEnabled() { return Settings().AD_AUTO_PRELOAD_ENABLE; }
    // The lite splash overlay's object, or nullptr before PreloadTemplateResources made one.
    static engine::GameObject* LiteSplashLoading();
    static int OverlayCanvasOrder() { return Settings().OVERLAY_CANVAS_ORDER; }
    static bool IsBannerCoverEnable() { return Settings().BANNER_COVER_ENABLE; }
    static Color BannerCoverColor() { return Settings().BANNER_COVER_COLOR; }
    static int BannerCoverCanvasOrder() { return Settings().BANNER_COVER_CANVAS_ORDER; }
    static bool BannerCollEnable() { return Settings().BANNER_COLL_ENABLE; }
    static std::string BannerCollAdName() { return Settings().BANNER_COLL_AD_NAME; }
    static float BannerCollTimeShow() { return Settings().BANNER_COLL_TIME_SHOW; }
    static float BannerCollTimeHide() { return Settings().BANNER_COLL_TIME_HIDE; }
    static Color BannerCollBgColor() { return Settings().BANNER_COLL_BG_COLOR; }
    static Color BannerCollAdIcColor() { return Settings().BANNER_COLL_AD_IC_COLOR; }
    static Color BannerCollCloseIcColor() { return Settings().BANNER_COLL_CLOSE_IC_COLOR; }
    static bool AdBreakEnable() { return Settings().ADBREAK_ENABLE; }
    static std::string AdBreakTemplate() { return Settings().ADBREAK_TEMPLATE; }
    static bool AdBreakAutoStart() { return Settings().ADBREAK_AUTO_START; }
    static std::string AdBreakAdInterName() { return Settings().ADBREAK_AD_INTER_NAME; }
    static float AdBreakTimeShow() { return Settings().ADBREAK_TIME_SHOW; }
    static std::string SplashIntersName() { return Settings().SPLASH_INTERS_NAME; }
    static std::string SplashOpenAdName() { return Settings().SPLASH_OPENAD_NAME; }
    static std::string SplashMRecAdName() { return Settings().SPLASH_MREC_NAME; }
    static float SplashAdLoadTimeout() { return Settings().SPLASH_AD_LOAD_TIMEOUT; }
    static bool IsUseTrackingDefault() { return Settings().AD_TRACKING_DEFAULT; }
    static bool IsDebugLogEnabled() { return Settings().AD_DEBUG_LOG_ENABLE; }
  };
  struct Applovin {
    // The configured ad units as written in the settings (one JSON object each); empty when none.
    static std::vector<nlohmann::json> AdUnits() { return Settings().APPLOVIN_AD_UNIT; }
  };
  // The SDK's stored values. Setters change the stored preferences without writing the file at
  // once (the frame loop writes it at the end of the frame).
  struct UserData {
    static int AdInterstitial();
    static void SetAdInterstitial(int value);
    static int AdReward();
    static void SetAdReward(int value);
    static int AdTotal();
    static void SetAdTotal(int value);
    static int SessionCount();
    static void SetSessionCount(int value);
    static int StepInterstitial();
    static void SetStepInterstitial(int value);
    // True only for the stored value 1.
    static bool IsAgeConsentSubmited();
    static void SetIsAgeConsentSubmited(bool value);
  };

  // The installation id: SHA-256 of the device identifier, the UTC time in 100-ns ticks since
  // 0001-01-01 and a random number below 999999, as the first 32 upper-case hex digits; "user_id"
  // if any of that fails.
  static std::string GenerateSecureUserID(const IDevice& device);
  static std::string GenerateSecureUserID(const std::string& deviceId, int64_t utcTicks, int random);

 protected:
  void OnSingletonAwake() override;

 private:
  void PreloadTemplateExec();
  engine::Handle<engine::GameObject> _splashLoadingLite;
};

}  // namespace Tavrix

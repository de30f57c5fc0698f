#pragma once
// The one entry point through which the game and the rest of the SDK use ads. Per format it picks
// the back-end named by the settings, initialises the back-ends once consent allows ad requests,
// preloads, decides whether an interstitial may show now (the show policy), shows rewarded ads with
// an optional interstitial as backup, the splash ad and the return-to-app open ad, and forwards
// banner and MREC requests. Every operation is static and acts on the live instance; a format
// without a back-end does nothing, and its show requests report NoMediation (the policy-checked
// interstitial reports NotPassRequire). Every show request ends in exactly one callback, on the
// main thread.
#include "sdk/ads/ad_types.h"
#include "sdk/ads/ad_units.h"
#include "sdk/core/ads_module.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_event.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tavrix {

class AbstractNetworkManager;
class AdmobNetworkManager;
class IronSourceNetworkManager;
class MaxNetworkManager;
class BannerBackground;
class BannerCollapsiable;
class AdBreak;

class AdsManager : public MonoSingleton<AdsManager>, public IAdsManager {
 public:
  static inline std::optional<bool> IsInitialized;
  static inline bool IsCanShowBackOpenAd = false;
  static inline SdkEvent OnInitialized;

  // Wired once, when the SDK object is assembled (AdsModule), before the facade wakes: the three
  // back-ends and the ad screens, all components of the SDK object (any of them may be null).
  void SetNetworkManagers(AdmobNetworkManager* admob, MaxNetworkManager* max, IronSourceNetworkManager* ironSource);
  void SetAdScreens(BannerBackground* cover, BannerCollapsiable* collapsible, AdBreak* adBreak);
  AdmobNetworkManager* GetAdmobManager() const { return _admobManager; }
  MaxNetworkManager* GetMaxManager() const { return _maxManager; }
  IronSourceNetworkManager* GetIronSourceManager() const { return _ironSourceManager; }
  BannerBackground* GetBannerBackgroundCover() const { return _bannerBackgroundCover; }
  BannerCollapsiable* GetBannerCollapsible() const { return _bannerCollapsible; }
  AdBreak* GetAdBreak() const { return _adBreak; }
  // The back-end the settings route interstitials to, chosen when the facade wakes; null for none.
  AbstractNetworkManager* GetIntersNetwork() const { return _intersNetwork; }

  void Initialize(std::function<void()> onInitialized) override;
  static void InitializeStatic(std::function<void()> onInitialized);

  static void PreloadAdsManually();
  static bool IsShowSplashAd(AdUnitType& adType, std::string& adName);

  static void LoadOpenAd(const std::string& adName = "");
  static AbstractOpenAd* GetOpenAdByName(const std::string& adName = "");
  static void ShowOpenAd(const std::string& placement, const std::string& adName, AdShowDone onAdShowDone);
  static void ShowOpenAd(const std::string& placement, double timeWaitToLoading, const std::string& adName,
                         AdShowDone onAdShowDone);

  static void LoadBanner(const std::string& adName = "");
  static void ShowBanner(const std::string& placement, const std::string& adName = "");
  static void HideBanner(const std::string& adName = "");
  static AbstractBanner* GetBannerByName(const std::string& adName = "");
  static void LoadMRec(const std::string& adName = "");
  static void ShowMRec(const std::string& placement, const std::string& adName = "");
  static void HideMRec(const std::string& adName = "");
  static AbstractBanner* GetMRecByName(const std::string& adName = "");
  static void UpdateAdViewBanner(const AdViewOptions& options);
  static void UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options);
  static void ResetAdViewBanner(const std::string& adName = "");
  static void UpdateAdViewMRec(const AdViewOptions& options);
  static void UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options);
  static void ResetAdViewMRec(const std::string& adName = "");
  static void HideAllBanner();
  static void HideAllMrec();
  static void HideAllBannerMrec();
  static void DismissBannerMRecs();
  static void RestoreBannerMRecs();
  static void DismissInternetBannerMRecs();
  static void RestoreInternetBannerMRecs();
  static void BannerCollapsibleActive(float timeDelayShow);
  static void BannerCollapsibleDeactive();
  static void ShowBannerBg(AdUnitSize adBannerSize, AdUnitPosition adPosition);
  static void HideBannerBg();
  static glm::vec2 GetBannerSizeInPx(AdUnitSize adBannerSize);
  static float GetBannerHeightInPx(AdUnitSize adBannerSize, AdUnitPosition adPosition, bool ignoreSafeArea);

  static void LoadInterstitial(const std::string& adName = "");
  static AbstractInterstitial* GetInterstitialByName(const std::string& adName = "");
  static void ShowInterstitial(const std::string& placement, std::function<void()> onAdStartCallShow,
                               float delayAfterStartCallShow, AdShowDone onAdShowDone);
  static void ShowInterstitial(const std::string& placement, float timeWaitToLoading,
                               std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                               AdShowDone onAdShowDone);
  static void ShowInterstitial(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                               std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                               AdShowDone onAdShowDone);
  static bool IsCanShowInterstitial(const std::string& placement, std::string& checkList);
  static void ShowInterstitialImmediately(const std::string& placement, const std::string& adName,
                                          AdShowDone onAdShowDone);
  static void IncreaseStepInterstitial(int numStep);

  static void LoadRewarded(const std::string& adName = "");
  static AbstractRewarded* GetRewardedByName(const std::string& adName = "");
  static void ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool isUseInterBackup);
  static void ShowRewarded(const std::string& placement, const std::string& adName, RewardedShowDone onAdShowDone,
                           bool isUseInterBackup);
  static void ShowRewarded(const std::string& placement, float timeWaitToLoading, RewardedShowDone onAdShowDone,
                           bool isUseInterBackup);
  static void ShowRewarded(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                           RewardedShowDone onAdShowDone, bool isUseInterBackup);

  static void AdBreakStart();
  static void AdBreakStop();
  static void AdBreakPause();
  static void AdBreakResume();

  // Real seconds since start-up.
  double Now() const;

  void OnApplicationPause(bool paused) override;

 protected:
  void OnSingletonAwake() override;
  void OnDestroy() override;

 private:
  AdmobNetworkManager* _admobManager = nullptr;
  IronSourceNetworkManager* _ironSourceManager = nullptr;
  MaxNetworkManager* _maxManager = nullptr;
  BannerBackground* _bannerBackgroundCover = nullptr;
  BannerCollapsiable* _bannerCollapsible = nullptr;
  AdBreak* _adBreak = nullptr;

  AbstractNetworkManager* _bannerNetwork = nullptr;
  AbstractNetworkManager* _intersNetwork = nullptr;
  AbstractNetworkManager* _rewardNetwork = nullptr;
  AbstractNetworkManager* _openAdNetwork = nullptr;
  AbstractNetworkManager* _nativeNetwork = nullptr;

  bool _isShowingFullAd = false;
  // Full-screen show requests made, and those not yet answered.
  int _fullAdRequests = 0;
  int _fullAdsInFlight = 0;
  double _timeAppPaused = DataSdkManager::MinRealtimeFromStart;
  bool _isReturnOpenAdShowing = false;
  bool _isPreloadAdsStarted = false;
  double _lastIntersDisplayedTime = DataSdkManager::MinRealtimeFromStart;
  double _lastRewardDisplayedTime = DataSdkManager::MinRealtimeFromStart;

  engine::Routine CoInitialize();
  void SubscribeHandlers();
  void ShowReturnOpenAdIfReady();
  engine::Routine CoReturnOpenAd();
  engine::Routine CoPreload(bool withSplash);
  engine::Routine CoPreloadSplashAd();
  void StartPreload(bool withSplash);
  std::vector<std::function<void()>> _unsubscribe;
  bool _initStarted = false;
};

}  // namespace Tavrix

#pragma once
// The base of every mediation back-end. It owns the back-end's ad unit objects, one list per
// format, and does everything that does not depend on the ad SDK: look-ups, loading with time-out
// and retries with growing delays, preloading, the show decision with its wait and delayed show,
// the close of a full-screen ad, banners and MRECs taken off and put back around full-screen ads
// and connectivity loss, and every back-end callback turned into a main-thread event of
// AdsManagerCallbacks. A subclass supplies the network operations and calls the On* handlers when
// its SDK reports; the handlers may be called from any thread.
//
// Every show request ends in exactly one call of its callback, on the main thread.
#include "engine/scene/component.h"
#include "sdk/ads/ad_units.h"
#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/core/sdk_event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrix {

class AbstractNetworkManager : public engine::Component {
 public:
  ~AbstractNetworkManager() override;

  virtual std::string NetworkName() const = 0;
  virtual bool IsActive() const = 0;
  virtual void InitializeAdUnit();
  virtual void Initialize(std::function<void()> onInitialized);
  virtual void OpenDebuggerMenu() {}
  virtual void LoadNetworkOpenAd(AbstractOpenAd& ad) { (void)ad; }
  virtual void ShowNetworkOpenAd(AbstractOpenAd& ad) { (void)ad; }
  virtual float GetAdaptiveBannerHeight(float width) {
    (void)width;
    return 0;
  }
  virtual void LoadNetworkBanner(AbstractBanner& ad) { (void)ad; }
  virtual void ShowNetworkBanner(AbstractBanner& ad) { (void)ad; }
  virtual void HideNetworkBanner(AbstractBanner& ad) { (void)ad; }
  virtual void LoadNetworkInterstitial(AbstractInterstitial& ad) { (void)ad; }
  virtual void ShowNetworkInterstitial(AbstractInterstitial& ad) { (void)ad; }
  virtual void LoadNetworkRewarded(AbstractRewarded& ad) { (void)ad; }
  virtual void ShowNetworkRewarded(AbstractRewarded& ad) { (void)ad; }

  // Empty until the back-end has reported; then whether its SDK initialised. Main thread.
  std::optional<bool> IsInitialized;
  SdkEvent OnInitialized;

  // Look-ups: by configured name (empty = the first unit), by platform unit id.
  AbstractOpenAd* GetOpenAdByName(const std::string& name) const;
  AbstractBanner* GetBannerByName(const std::string& name) const;
  AbstractBanner* GetMRecByName(const std::string& name) const;
  AbstractInterstitial* GetInterstitialByName(const std::string& name) const;
  AbstractRewarded* GetRewardedByName(const std::string& name) const;
  AbstractOpenAd* GetOpenAdById(const std::string& id) const;
  AbstractBanner* GetBannerById(const std::string& id) const;
  AbstractBanner* GetMRecById(const std::string& id) const;
  AbstractInterstitial* GetInterstitialById(const std::string& id) const;
  AbstractRewarded* GetRewardedById(const std::string& id) const;

  bool IsOpenAdReadyToShow(const std::string& name) const;
  bool IsOpenAdReadyToShow(const AbstractOpenAd& ad) const { return ad.IsReadyToShow(); }
  bool IsInterstitialReadyToShow(const std::string& name) const;
  bool IsInterstitialReadyToShow(const AbstractInterstitial& ad) const { return ad.IsReadyToShow(); }
  bool IsRewardedReadyToShow(const std::string& name) const;

  void LoadOpenAd(const std::string& name);
  void LoadOpenAd(AbstractOpenAd& ad);
  void LoadBanner(const std::string& name);
  void LoadMRec(const std::string& name);
  void LoadBanner(AbstractBanner& ad);
  void LoadInterstitial(const std::string& name);
  void LoadInterstitial(AbstractInterstitial& ad);
  void LoadRewarded(const std::string& name);
  void LoadRewarded(AbstractRewarded& ad);

  // Timed routines the facade waits for.
  engine::Routine PreloadOpenAd();
  engine::Routine PreloadBannerMRecs();
  engine::Routine PreloadInterstitial();
  engine::Routine PreloadRewarded();

  void ShowOpenAd(const std::string& placement, const std::string& adName, double timeWaitToLoading,
                  AdShowDone onAdShowDone);
  void ShowInterstitial(const std::string& placement, const std::string& adName, double timeWaitToLoading,
                        double timeDelayShow, AdShowDone onAdShowDone);
  void ShowRewarded(const std::string& placement, const std::string& adName, double timeWaitToLoading,
                    RewardedShowDone onAdShowDone);
  void ShowBanner(const std::string& placement, const std::string& adName);
  void ShowMRec(const std::string& placement, const std::string& adName);
  void ShowBannerMRec(const std::string& placement, AbstractBanner* ad, const std::string& adName,
                      bool isShowFromRestore);
  void HideBanner(const std::string& adName);
  void HideMRec(const std::string& adName);
  void HideBannerMRec(AbstractBanner& ad);
  void UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options);
  void UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options);
  void ResetAdViewBanner(const std::string& adName);
  void ResetAdViewMRec(const std::string& adName);
  void HideAllBanner();
  void HideAllMrec();
  void DismissBannerMRecs();
  void RestoreBannerMRecs();
  void DismissOpenBannerMRecs();
  void RestoreOpenBannerMRecs();
  void DismissInternetBannerMRecs();
  void RestoreInternetBannerMRecs();

  // 2 to the power of the smaller of the two, in seconds.
  static double GetReloadTimeInterval(int retryAttempt, int maxRetryAttempts);

  const std::vector<std::unique_ptr<AbstractOpenAd>>& OpenAds() const { return _openAdList; }
  const std::vector<std::unique_ptr<AbstractBanner>>& Banners() const { return _bannerAdList; }
  const std::vector<std::unique_ptr<AbstractBanner>>& MRecs() const { return _mrecAdList; }
  const std::vector<std::unique_ptr<AbstractInterstitial>>& Interstitials() const { return _interAdList; }
  const std::vector<std::unique_ptr<AbstractRewarded>>& Rewardeds() const { return _rewardAdList; }

  // Handlers for the subclass, callable from any thread.
  void OnOpenAdLoaded(AbstractOpenAd* ad, double loadMillis);
  void OnOpenAdLoadFailed(AbstractOpenAd* ad, double loadMillis, const std::string& error);
  void OnOpenAdPaid(AbstractOpenAd* ad, const AdPaid& paid);
  void OnOpenAdImpressionRecorded(AbstractOpenAd* ad);
  void OnOpenAdClicked(AbstractOpenAd* ad);
  void OnOpenAdOpened(AbstractOpenAd* ad);
  void OnOpenAdClosed(AbstractOpenAd* ad);
  void OnOpenAdShowFailed(AbstractOpenAd* ad, const std::string& error);
  void OnInterstitialLoaded(AbstractInterstitial* ad, double loadMillis);
  void OnInterstitialLoadFailed(AbstractInterstitial* ad, double loadMillis, const std::string& error);
  void OnInterstitialPaid(AbstractInterstitial* ad, const AdPaid& paid);
  void OnInterstitialImpressionRecorded(AbstractInterstitial* ad);
  void OnInterstitialClicked(AbstractInterstitial* ad);
  void OnInterstitialOpened(AbstractInterstitial* ad);
  void OnInterstitialClosed(AbstractInterstitial* ad);
  void OnInterstitialShowFailed(AbstractInterstitial* ad, const std::string& error);
  void OnRewardedLoaded(AbstractRewarded* ad, double loadMillis);
  void OnRewardedLoadFailed(AbstractRewarded* ad, double loadMillis, const std::string& error);
  void OnRewardedPaid(AbstractRewarded* ad, const AdPaid& paid);
  void OnRewardedImpressionRecorded(AbstractRewarded* ad);
  void OnRewardedClicked(AbstractRewarded* ad);
  void OnRewardedOpened(AbstractRewarded* ad);
  void OnRewardedClosed(AbstractRewarded* ad);
  void OnRewardedShowFailed(AbstractRewarded* ad, const std::string& error);
  void OnBannerLoaded(AbstractBanner* ad, double loadMillis);
  void OnBannerLoadFailed(AbstractBanner* ad, double loadMillis, const std::string& error);
  void OnBannerPaid(AbstractBanner* ad, const AdPaid& paid);
  void OnBannerImpressionRecorded(AbstractBanner* ad);
  void OnBannerClicked(AbstractBanner* ad);
  void OnBannerOpened(AbstractBanner* ad);
  void OnBannerClosed(AbstractBanner* ad);

  // Real seconds since start-up on this object's scene clock.
  double Now() const;

 protected:
  void Awake() override;
  // Records the back-end's report (any thread): IsInitialized is set and OnInitialized run on the
  // main thread.
  void OnInitializeCompleted(bool isSuccess);
  // Runs `action` on the main thread, unless this back-end is gone by then. Any thread.
  void OnMain(std::function<void()> action);
  bool DebugLog() const;

  std::vector<std::unique_ptr<AbstractOpenAd>> _openAdList;
  std::vector<std::unique_ptr<AbstractBanner>> _bannerAdList;
  std::vector<std::unique_ptr<AbstractBanner>> _mrecAdList;
  std::vector<std::unique_ptr<AbstractInterstitial>> _interAdList;
  std::vector<std::unique_ptr<AbstractRewarded>> _rewardAdList;
  std::vector<AbstractBanner*> _dismissBannerList;
  std::vector<AbstractBanner*> _dismissOpenBannerList;
  std::vector<AbstractBanner*> _dismissNoInternetBannerList;
  bool _listsBuilt = false;

 private:
  struct Texts;
  template <class U>
  std::vector<std::unique_ptr<U>>& ListOf();
  template <class U>
  static const Texts& TextsOf();
  template <class U>
  static auto& EventsOf();
  template <class U>
  static bool IsRemoved();
  template <class U>
  void NetworkLoad(U& ad);
  template <class U>
  void NetworkShow(U& ad);
  template <class U>
  void LoadFull(U& ad);
  template <class U>
  void LoadFullByName(const std::string& name, U* ad);
  template <class U>
  void HandleLoaded(U* ad, double loadMillis);
  template <class U>
  void HandleLoadFailed(U* ad, double loadMillis, const std::string& error);
  template <class U>
  void ScheduleRetry(U& ad);
  template <class U>
  engine::Routine CoTryReload(double delay, U* ad);
  template <class U>
  engine::Routine PreloadFull();
  template <class U>
  void DecideShow(const std::string& placement, const std::string& adName, double timeWaitToLoading,
                  double timeDelayShow, typename U::Done onAdShowDone);
  template <class U>
  void FinishShow(U* ad, const std::string& adName, const AdData& data, const typename U::Done& done, AdShowStatus s);
  template <class U>
  void ShowImmediately(U& ad, typename U::Done onAdShowDone);
  template <class U>
  engine::Routine CoWaitToShow(U* ad, double timeWaitToLoading, typename U::Done onAdShowDone);
  template <class U>
  engine::Routine CoDelayShow(U* ad, double delay, typename U::Done onAdShowDone);
  template <class U>
  void HandleOpened(U* ad);
  template <class U>
  void HandleClosed(U* ad);
  template <class U>
  void HandleShowFailed(U* ad, const std::string& error);
  template <class U>
  void HandlePaid(U* ad, const AdPaid& paid);
  template <class U>
  void HandleClicked(U* ad);
  template <class U>
  void HandleImpression(U* ad);
  template <class U>
  void CloseWith(U& ad, AdShowStatus s, bool rewardEarned);
  engine::Routine CoRewardWait(AbstractRewarded* ad);
  engine::Routine CoTryReloadBanner(double delay, AbstractBanner* ad);
  void HandleBannerLoadFailed(AbstractBanner* ad, double loadMillis, const std::string& error);
  void Dismiss(std::vector<AbstractBanner*>& list, const char* op);
  void Restore(std::vector<AbstractBanner*>& list, const char* op);
  void Log(const std::string& line) const;
  void LogWarning(const std::string& line) const;
  void LogError(const std::string& line) const;
  void NotFound(const std::string& line) const;
};

}  // namespace Tavrix

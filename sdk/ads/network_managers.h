#pragma once
// The three mediation back-ends, one per AdNetwork value. MaxNetworkManager ("AppLovin") drives an
// ad-mediation SDK through IMediationSdk; "Admob" and "ironSource" stand for SDKs that are not
// built in: inactive, they report a failed start at once and serve nothing.
#include "sdk/ads/abstract_network_manager.h"
#include "sdk/mediation/mediation_sdk.h"

#include <atomic>
#include <memory>

namespace Tavrix {

// A full-screen unit of the mediation SDK: ready when the SDK says so and its load has not expired.
template <class Base, bool (IMediationSdk::*IsReadyInSdk)(const std::string&) const>
class MaxFullScreenAd : public Base {
 public:
  MaxFullScreenAd(AdUnitConfig config, const IMediationSdk* sdk) : Base(std::move(config)), _sdk(sdk) {}
  bool IsReadyToShow() const override {
    return _sdk && (_sdk->*IsReadyInSdk)(this->Config.AdUnitIdAndroid) && this->Now() < this->ExpiredTime;
  }

 private:
  const IMediationSdk* _sdk;
};

using MaxOpenAd = MaxFullScreenAd<AbstractOpenAd, &IMediationSdk::IsAppOpenAdReady>;
using MaxInterstitial = MaxFullScreenAd<AbstractInterstitial, &IMediationSdk::IsInterstitialReady>;
using MaxRewarded = MaxFullScreenAd<AbstractRewarded, &IMediationSdk::IsRewardedAdReady>;

class MaxBanner : public AbstractBanner {
 public:
  MaxBanner(AdUnitConfig config, IMediationSdk* sdk) : AbstractBanner(std::move(config)), _sdk(sdk) {}
  // An SDK view has been created for the unit.
  bool IsInitialized = false;
  bool IsReadyToShow() const override { return IsInitialized && !IsNewAdViewRequired; }
  void DestroyAd() override;

 private:
  IMediationSdk* _sdk;
};

class MaxNetworkManager : public AbstractNetworkManager {
 public:
  // The SDK must be set before the component is added (its units are built when it wakes).
  std::shared_ptr<IMediationSdk> sdk;

  std::string NetworkName() const override { return "AppLovin"; }
  bool IsActive() const override { return true; }
  void InitializeAdUnit() override;
  void Initialize(std::function<void()> onInitialized) override;
  void OpenDebuggerMenu() override;
  void LoadNetworkOpenAd(AbstractOpenAd& ad) override;
  void ShowNetworkOpenAd(AbstractOpenAd& ad) override;
  float GetAdaptiveBannerHeight(float width) override;
  void LoadNetworkBanner(AbstractBanner& ad) override;
  void ShowNetworkBanner(AbstractBanner& ad) override;
  void HideNetworkBanner(AbstractBanner& ad) override;
  void LoadNetworkInterstitial(AbstractInterstitial& ad) override;
  void ShowNetworkInterstitial(AbstractInterstitial& ad) override;
  void LoadNetworkRewarded(AbstractRewarded& ad) override;
  void ShowNetworkRewarded(AbstractRewarded& ad) override;

  // The SDK grid code of a preset position.
  static MediationPosition BannerPositionCode(AdUnitPosition position);
  static MediationPosition MRecPositionCode(AdUnitPosition position);

 private:
  void RegisterCallbacks(const MediationConfiguration& configuration);
  bool _sdkStarted = false;
};

class AdmobNativeAd : public AbstractNativeAd {};

class AdmobNetworkManager : public AbstractNetworkManager {
 public:
  std::string NetworkName() const override { return "Admob"; }
  bool IsActive() const override { return false; }
  void Initialize(std::function<void()> onInitialized) override;
  float GetAdaptiveBannerHeight(float) override { return 0.1f; }
  void ShowNetworkInterstitial(AbstractInterstitial& ad) override;
  void ShowNetworkRewarded(AbstractRewarded& ad) override;

 private:
  std::vector<AdmobNativeAd> _nativeAdList;  // this back-end serves no native ads yet
};

class IronSourceNetworkManager : public AbstractNetworkManager {
 public:
  std::string NetworkName() const override { return "ironSource"; }
  bool IsActive() const override { return false; }
  void Initialize(std::function<void()> onInitialized) override;
  float GetAdaptiveBannerHeight(float) override { return 50; }
  void ShowNetworkInterstitial(AbstractInterstitial& ad) override;
  void ShowNetworkRewarded(AbstractRewarded& ad) override;
};

}  // namespace Tavrix

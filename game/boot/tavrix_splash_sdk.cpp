// The splash's questions answered by the SDK's facades.
#include "game/boot/splash_sdk.h"

#include "sdk/ads/ads_manager.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/screen_utils.h"

namespace curbside {
namespace {

// Holds no fields: each answer comes from the SDK's static facades at the moment of the call. Two
// instances therefore see and change the same SDK state, and destroying one undoes nothing it set.
class TavrixSplashSdk : public SplashSdk {
 public:
  bool IsTablet() const override { return Tavrix::ScreenUtils::IsTablet(); }
  // Read afresh at each call, so a routine that polls it sees the facade's value change; a copy
  // kept by the caller would not.
  std::optional<bool> AdsInitialized() const override { return Tavrix::AdsManager::IsInitialized; }
  std::optional<bool> RemoteConfigInitialized() const override { return Tavrix::RemoteConfigManager::IsInitialized; }
  // The flag lives in the ads facade and not in this object, so a false set here lasts after the
  // splash until something sets it to true.
  void SetCanShowBackOpenAd(bool can) override { Tavrix::AdsManager::IsCanShowBackOpenAd = can; }

  std::string SplashMRecAdName() const override { return Tavrix::DataSdkManager::IaaSettings::SplashMRecAdName(); }
  // Tells only that a unit of this name is found, not that an ad has loaded in it.
  bool HasMRec(const std::string& name) const override { return Tavrix::AdsManager::GetMRecByName(name) != nullptr; }
  void PlaceMRecAtBottom(const std::string& name, float y) override {
    Tavrix::AdsManager::UpdateAdViewMRec(name, Tavrix::AdViewOptions(Tavrix::AdUnitPosition::Bottom, 0, y, false));
  }
  void LoadMRec(const std::string& name) override { Tavrix::AdsManager::LoadMRec(name); }
  void ShowMRec(const std::string& placement, const std::string& name) override {
    Tavrix::AdsManager::ShowMRec(placement, name);
  }
  void HideMRec(const std::string& name) override { Tavrix::AdsManager::HideMRec(name); }
  void ResetAdViewMRec(const std::string& name) override { Tavrix::AdsManager::ResetAdViewMRec(name); }
  void PreloadTemplateResources() override { Tavrix::DataSdkManager::PreloadTemplateResources(); }

  bool IsShowSplashAd(int& adType, std::string& adName) override {
    // A starting value, so that `adType` is defined even if the facade leaves `type` untouched.
    Tavrix::AdUnitType type = Tavrix::AdUnitType::OpenAd;
    bool wanted = Tavrix::AdsManager::IsShowSplashAd(type, adName);
    // Written whether or not an ad is wanted, so callers must go by the returned bool. The plain
    // cast relies on the enumeration's numbers being those SplashSdk promises: 0 for app-open, 2
    // for interstitial.
    adType = static_cast<int>(type);
    return wanted;
  }
  bool HasOpenAd(const std::string& name) const override { return Tavrix::AdsManager::GetOpenAdByName(name) != nullptr; }
  bool HasInterstitial(const std::string& name) const override {
    return Tavrix::AdsManager::GetInterstitialByName(name) != nullptr;
  }
  void LoadOpenAd(const std::string& name) override { Tavrix::AdsManager::LoadOpenAd(name); }
  void LoadInterstitial(const std::string& name) override { Tavrix::AdsManager::LoadInterstitial(name); }
  // Looked up again at each question: the unit belongs to its back-end, which may go first.
  bool IsOpenAdReady(const std::string& name) const override {
    auto* ad = Tavrix::AdsManager::GetOpenAdByName(name);
    // An unknown name reads as not ready, so a caller waiting on this needs its own limit or a
    // HasOpenAd check first.
    return ad && ad->IsReadyToShow();
  }
  bool IsInterstitialReady(const std::string& name) const override {
    auto* ad = Tavrix::AdsManager::GetInterstitialByName(name);
    return ad && ad->IsReadyToShow();
  }
  void ShowOpenAd(const std::string& placement, const std::string& name, std::function<void()> onDone) override {
    // The closure owns `onDone` and captures no `this`, so it can still run after this object is
    // gone. The status is dropped: the splash goes on the same way after a closed ad and a failed
    // one.
    Tavrix::AdsManager::ShowOpenAd(placement, name, [onDone = std::move(onDone)](Tavrix::AdShowStatus) {
      if (onDone) onDone();
    });
  }
  void ShowInterstitialImmediately(const std::string& placement, const std::string& name,
                                   std::function<void()> onDone) override {
    Tavrix::AdsManager::ShowInterstitialImmediately(placement, name,
                                                    [onDone = std::move(onDone)](Tavrix::AdShowStatus) {
                                                      // Calling an empty std::function throws, so a caller
                                                      // that passes no callback is let through here.
                                                      if (onDone) onDone();
                                                    });
  }
  void PreloadAdsManually() override { Tavrix::AdsManager::PreloadAdsManually(); }

  bool IsAgeConsentSubmitted() const override { return Tavrix::DataSdkManager::UserData::IsAgeConsentSubmited(); }
  bool GetRemoteBool(const std::string& key, bool fallback) const override {
    return Tavrix::RemoteConfigManager::GetBoolean(key, fallback);
  }
  void LogEventToAll(const std::string& event, const std::string& param, int64_t value) override {
    Tavrix::AnalyticsManager::LogEvent(event, param, Tavrix::ParamValue(value), /*isLogAll=*/true);
  }
  void ShowBanner(const std::string& placement) override { Tavrix::AdsManager::ShowBanner(placement); }
};

}  // namespace

// Each call makes a new adapter, which is cheap and harmless as the state is the SDK's.
std::shared_ptr<SplashSdk> MakeTavrixSplashSdk() { return std::make_shared<TavrixSplashSdk>(); }

}  // namespace curbside

#include "game/ui/sdk_game_ads.h"

#include "sdk/ads/ads_manager.h"

namespace curbside {

static_assert(static_cast<int>(AdShowStatus::NotPassRequire) == static_cast<int>(Tavrix::AdShowStatus::NotPassRequire) &&
              static_cast<int>(AdShowStatus::AdBusyShowing) == static_cast<int>(Tavrix::AdShowStatus::AdBusyShowing));

void SdkGameAds::ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool isUseInterBackup) {
  Tavrix::AdsManager::ShowRewarded(
      placement,
      [done = std::move(onAdShowDone)](Tavrix::AdShowStatus status, bool isEarned) {
        // The two enumerations are the same, value for value.
        if (done) done(static_cast<AdShowStatus>(status), isEarned);
      },
      isUseInterBackup);
}

void SdkGameAds::ShowInterstitial(const std::string& placement) {
  Tavrix::AdsManager::ShowInterstitial(placement, nullptr, 0, nullptr);
}

void SdkGameAds::ShowBanner(const std::string& placement) {
  Tavrix::AdsManager::ShowBanner(placement);
}

void SdkGameAds::HideBanner() {
  Tavrix::AdsManager::HideBanner();
}

void SdkGameAds::ShowMRec(const std::string& placement) {
  Tavrix::AdsManager::ShowMRec(placement);
}

void SdkGameAds::HideMRec() {
  Tavrix::AdsManager::HideMRec();
}

}  // namespace curbside

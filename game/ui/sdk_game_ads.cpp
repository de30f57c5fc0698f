/*
 * Forwards each ad request straight to the static AdsManager facade and keeps no state of its own,
 * so one instance behaves like another.
 */
#include "game/ui/sdk_game_ads.h"

#include "sdk/ads/ads_manager.h"

namespace curbside {

void SdkGameAds::ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool isUseInterBackup) {
  Tavrix::AdsManager::ShowRewarded(
      placement,
      [done = std::move(onAdShowDone)](AdShowStatus status, bool isEarned) {
        // The caller may pass an empty callback, so it is tested before the call; status and the
        // earned flag pass through as they come.
        if (done) done(status, isEarned);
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

// One flag picks between the facade's separate pause and resume calls.
void SdkGameAds::HoldAdBreak(bool hold) {
  if (hold) Tavrix::AdsManager::AdBreakPause();
  else Tavrix::AdsManager::AdBreakResume();
}

}  // namespace curbside

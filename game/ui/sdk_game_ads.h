#pragma once
// The game's ads through the SDK's facade (Tavrix::AdsManager): the screens' requests go to it
// with their placements unchanged, rewarded ads with the interstitial backup the screens ask for,
// interstitials under the show policy. The app publishes one in the world in place of the
// stand-in (its request list stays empty: the trace shows the requests). Main thread only.
#include "game/ui/game_ads.h"

namespace curbside {

class SdkGameAds : public GameAds {
 public:
  void ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool isUseInterBackup = true) override;
  void ShowInterstitial(const std::string& placement) override;
  void ShowBanner(const std::string& placement) override;
  void HideBanner() override;
  void ShowMRec(const std::string& placement) override;
  void HideMRec() override;
  void HoldAdBreak(bool hold) override;
};

}  // namespace curbside

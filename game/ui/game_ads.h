#pragma once
// The ads the game's screens ask for, shaped like the SDK's ads facade: rewarded ads answer once
// with a show status and whether the reward was earned; interstitials, banners and MRECs are
// requested and never waited for. The world holds one (World::Service<GameAds>()); until the SDK's
// facade is plugged in behind it, it is a scriptable stand-in: every rewarded request gets
// `answer`, at once or, with `holdRewarded`, when Finish() is called (an ad that is still showing).
// Main thread only; callbacks run on it.
#include "sdk/ads/ad_types.h"

#include <functional>
#include <string>
#include <vector>

namespace curbside {

// A request ends with the SDK's own show status.
using Tavrix::AdShowStatus;

class GameAds {
 public:
  using RewardedShowDone = std::function<void(AdShowStatus status, bool isEarned)>;
  struct Answer {
    AdShowStatus status = AdShowStatus::ShowOk;
    bool isEarned = true;
  };

  virtual ~GameAds() = default;
  virtual void ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool isUseInterBackup = true);
  virtual void ShowInterstitial(const std::string& placement);
  virtual void ShowBanner(const std::string& placement);
  virtual void HideBanner();
  virtual void ShowMRec(const std::string& placement);
  virtual void HideMRec();
  // Holds the SDK's automatic ad break (its turn passes while held) or lets it run again.
  virtual void HoldAdBreak(bool hold);

  // The stand-in's script.
  Answer answer;
  bool holdRewarded = false;
  // Ends the held rewarded request with `answer` (or the given one); false when none is held.
  bool Finish();
  bool Finish(Answer a);
  bool HasPending() const { return static_cast<bool>(_pending); }
  // Every request, in order: "ShowRewarded ingame_continue", "ShowMRec level_win", "HideBanner"...
  std::vector<std::string> calls;

 private:
  RewardedShowDone _pending;
};

}  // namespace curbside

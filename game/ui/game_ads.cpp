/*
 * Logs each ad request as text in `calls` and displays nothing itself. A rewarded request is
 * answered at once with `answer`, or, while `holdRewarded` is set, its callback is kept in
 * `_pending` until Finish delivers a result.
 */
#include "game/ui/game_ads.h"

#include "engine/core/log.h"

namespace curbside {

void GameAds::ShowRewarded(const std::string& placement, RewardedShowDone onAdShowDone, bool /*isUseInterBackup*/) {
  // Logged before the busy check, so refused requests appear in `calls` too.
  calls.push_back("ShowRewarded " + placement);
  if (_pending) {
    // One rewarded ad at a time, as the SDK's units answer a second show while one is up.
    if (onAdShowDone) onAdShowDone(AdShowStatus::AdBusyShowing, false);
    return;
  }
  if (holdRewarded) {
    _pending = std::move(onAdShowDone);
    return;
  }
  if (onAdShowDone) onAdShowDone(answer.status, answer.isEarned);
}

bool GameAds::Finish() { return Finish(answer); }

bool GameAds::Finish(Answer a) {
  if (!_pending) return false;
  // Emptied before the callback runs, so a callback that requests another rewarded ad is not
  // refused as busy.
  auto done = std::move(_pending);
  _pending = nullptr;
  done(a.status, a.isEarned);
  return true;
}

void GameAds::ShowInterstitial(const std::string& placement) { calls.push_back("ShowInterstitial " + placement); }
void GameAds::ShowBanner(const std::string& placement) { calls.push_back("ShowBanner " + placement); }
void GameAds::HideBanner() { calls.push_back("HideBanner"); }
void GameAds::ShowMRec(const std::string& placement) { calls.push_back("ShowMRec " + placement); }
void GameAds::HideMRec() { calls.push_back("HideMRec"); }
void GameAds::HoldAdBreak(bool hold) { calls.push_back(hold ? "AdBreakPause" : "AdBreakResume"); }

}  // namespace curbside

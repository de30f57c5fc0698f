// A fresh install's ad cadence as it ships (assets/sdk/remote_defaults.json): eight minutes of a
// headless run on a new data folder, the bot crashing and taking the continue for a rewarded ad,
// winning and pressing next. Interstitials stay out of the first minute, keep 30 s apart and keep
// 40 s away from an earned reward; the idle start screen holds the ad break.
#include "app/lib/game_session.h"
#include "game/core/game_manager.h"
#include "sdk/ads/ad_break.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/core/sdk_statics.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace curbside;

TEST(AdCadence, AFreshInstallsInterstitialsKeepOutOfTheFirstMinuteApartAndAwayFromRewards) {
  TempDir dir;
  Tavrix::ResetSdkStatics();
  AppOptions o;
  o.noSplash = true;  // only the game
  o.headless = true;
  o.autoplay = true;
  o.reckless = true;  // it crashes on the hazards of this level and takes the continue
  o.level = 21;
  o.seed = 3;
  o.dataDir = (dir / "data").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  auto& clock = session.World().GetClock();

  std::vector<double> interstitials, rewards;
  using Tavrix::AdsManagerCallbacks;
  int shown = AdsManagerCallbacks::Interstitial.OnDisplayedEvent.Add(
      [&](const Tavrix::AdData&) { interstitials.push_back(clock.RealtimeSinceStartup()); });
  int earned = AdsManagerCallbacks::Rewarded.OnDisplayCompletedEvent.Add(
      [&](const Tavrix::AdData&, Tavrix::AdShowStatus status, bool isEarned) {
        if (status == Tavrix::AdShowStatus::ShowOk && isEarned) rewards.push_back(clock.RealtimeSinceStartup());
      });

  // Frames on the start screen (after the first second, when everything has woken) and whether
  // the ad break was held on each; the same for frames of play.
  int startFrames = 0, startHeld = 0, playFrames = 0, playHeld = 0;
  // Every won level's next button asks for an interstitial.
  int wins = 0;
  GameStates last = GameStates::Start;
  constexpr int kFrames = 8 * 60 * 60;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Each frame starts as the app's loops start it: the touches of the last one age.
    session.World().Router().BeginFrame();
    session.Step(1.0 / 60.0);
    auto* gm = session.World().Get<GameManager>();
    auto* ads = Tavrix::AdsManager::Instance();
    auto* adBreak = ads ? ads->GetAdBreak() : nullptr;
    if (!gm || !adBreak) continue;
    wins += gm->GetCurrentGameState() == GameStates::End && last != GameStates::End;
    last = gm->GetCurrentGameState();
    if (frame < 60) continue;
    if (gm->GetCurrentGameState() == GameStates::Start) {
      ++startFrames;
      startHeld += adBreak->IsPaused;
    } else if (gm->GetCurrentGameState() == GameStates::Run) {
      ++playFrames;
      playHeld += adBreak->IsPaused;
    }
  }
  AdsManagerCallbacks::Interstitial.OnDisplayedEvent.Remove(shown);
  AdsManagerCallbacks::Rewarded.OnDisplayCompletedEvent.Remove(earned);
  session.Quit();

  // The run met every rule: interstitials shown, more asked for than shown, rewards earned.
  ASSERT_GE(interstitials.size(), 3u);
  EXPECT_GT(wins, static_cast<int>(interstitials.size()));
  ASSERT_GE(rewards.size(), 1u);
  EXPECT_GE(interstitials.front(), 60.0);
  for (size_t i = 1; i < interstitials.size(); ++i)
    EXPECT_GE(interstitials[i] - interstitials[i - 1], 30.0) << "interstitial " << i << " at " << interstitials[i];
  for (double shownAt : interstitials)
    for (double rewardAt : rewards)
      if (rewardAt <= shownAt) {
        EXPECT_GE(shownAt - rewardAt, 40.0) << "interstitial at " << shownAt << ", reward at " << rewardAt;
      }
  EXPECT_GT(startFrames, 0);
  EXPECT_EQ(startHeld, startFrames);
  EXPECT_GT(playFrames, 0);
  EXPECT_EQ(playHeld, 0);
}

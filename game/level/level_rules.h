#pragma once
// The level's money and flow: the cash a level earns (deliveries, bonus pick-ups), what a won
// level pays into the balance, the free-car count a win advances, the triple-cash and continue
// rewards a rewarded ad buys, the next level and the retry, and the save points among them.
//
// The screens only show what happened here and hand in what the player chose; none of them pays,
// moves a level on or saves. So a run without screens (the world's stand-in LevelScreens: the
// headless bot, a test) earns and pays exactly what a windowed run does, and a screen that is
// hidden or never shown changes nothing paid.
//
// Owned by the level director (LevelController::Rules()), which registers it in its world
// (world.Get<LevelRules>()) for as long as it lives. Main thread only.
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace curbside {

class LevelController;
class PlayerData;

// What a win paid and how it moved the free-car bar, for the win screen to show.
struct WinPayout {
  bool bonus = false;
  int paid = 0;            // the level total, added to the balance
  bool barRestarted = false;  // the bar was full from an earlier win and starts again
  int unlockCarProgress = 0, unlockCarProgressMax = 0;  // after this win (unchanged by a bonus win)
};

class LevelRules {
 public:
  explicit LevelRules(LevelController& level) : _level(level) {}
  LevelRules(const LevelRules&) = delete;
  LevelRules& operator=(const LevelRules&) = delete;

  // The wins-to-unlock targets a free car is drawn from.
  const std::vector<int>& GetValidNumber() const { return _validNumber; }
  // The level total: the cash earned in the level so far. It survives a crash, a continue and a
  // retry; only the next level clears it.
  int TotalReward() const { return _totalReward; }
  // A delivery's reward, or the bonus route's pick-ups at its end.
  void AddReward(int amount);
  // A bonus level comes up: its notice shows, and the record keeps that the player has met one
  // (the notice offers the first free and asks an ad for the later ones). `save`: write the record
  // now when that changed it (callers that save right after pass false).
  void MeetBonusLevel(bool save);
  // The car met a bonus pick-up: its cash value (0 for an object that is no pick-up) for the car's
  // count of this route; the screens show the pick-up flying to the counter, and it goes back to
  // its pool.
  int CollectCash(engine::GameObject& cash);

  // The game screen starts: a record without a free-car target (a fresh install, or a damaged
  // save) gets one drawn from GetValidNumber().
  void EnsureUnlockTarget();
  // The level is won (state End): the level total goes into the balance ("MoneyChanged"), a
  // normal level advances the free-car bar (drawing a new target when it was already full), and
  // the record is saved. A level pays once: a second call before the next level or a retry pays
  // nothing (logged).
  const WinPayout& Win(bool bonus);
  // The last win of this level; `paid` is 0 while the level has not been won.
  const WinPayout& LastWin() const { return _lastWin; }
  bool IsWon() const { return _won; }
  // The triple-cash ad was watched to the end: the total becomes three times itself, the balance
  // gains the two thirds not yet paid, and the record is saved at once (what an ad was watched for
  // is not left to the next save point). False, and nothing changes, unless the level is won and
  // not tripled yet.
  bool TripleCash();
  bool IsTripled() const { return _tripled; }
  // The continue ad was watched to the end: the car, the hazards and the level run on (state
  // Run). False, and nothing changes, unless the game waits on the continue offer (Revive): a late
  // answer cannot revive a level that was declined or restarted meanwhile.
  bool Continue();
  // The next level: the level's hazards, segments and bonus pick-ups go, the total is cleared, the
  // level number advances (past the last level to a random one of the middle of the game), the
  // level is built, the game waits at its start, and the record is saved; the screens start over.
  void NextLevel();
  // The same level again: rebuilt, waiting at its start, the car's passengers and parcels
  // cleared, OnRestartGame raised; the total is kept and nothing is saved.
  void Restart();
  // A level is shown at its start (the game scene starts, the next level, a retry): no checkpoint
  // of it is reached yet, and the screens start over.
  void ShowLevel();

 private:
  engine::World& World() const;
  PlayerData* Data() const;
  void NotifyMoney() const;
  void Save() const;
  int DrawTarget() const;
  void NewAttempt();

  LevelController& _level;
  int _totalReward = 0;
  bool _won = false;
  bool _tripled = false;
  WinPayout _lastWin;
  std::vector<int> _validNumber{8, 9, 11, 12, 13, 14};
};

}  // namespace curbside

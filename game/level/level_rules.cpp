/*
 * Gathers the cash of a level and turns it into balance, unlock progress and the move to the next
 * level. Cash collects in _totalReward through AddReward, Win credits it to the player record, and
 * TripleCash can top that up once afterwards. NextLevel and Restart both clear the map and the win
 * flags, rebuild through the level controller and end in ShowLevel. The record is fetched from
 * GameManager when needed, so its absence is checked for.
 */
#include "game/level/level_rules.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/game_user_data.h"
#include "game/delivery/cash_item.h"
#include "game/delivery/delivery_components.h"
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"
#include "game/vehicle/car_controller.h"

namespace curbside {
namespace {
// Levels past the last authored one replay a random level of the middle of the game.
constexpr int kLastLevel = 40;
constexpr int kReplayFrom = 11, kReplayTo = 39;
}  // namespace

engine::World& LevelRules::World() const { return _level.GetWorld(); }

PlayerData* LevelRules::Data() const {
  auto* gm = World().Get<GameManager>();
  return gm ? &gm->GetPlayerData() : nullptr;
}

void LevelRules::NotifyMoney() const {
  if (auto* d = Data()) World().Service<Observer>().Notify("MoneyChanged", d->money);
}

void LevelRules::Save() const {
  if (auto* gm = World().Get<GameManager>()) gm->SaveData();
}

int LevelRules::DrawTarget() const {
  return _validNumber[static_cast<size_t>(World().GetRandom().Range(0, static_cast<int>(_validNumber.size())))];
}

// Leaves _totalReward alone, because Restart keeps the cash while NextLevel clears it itself.
void LevelRules::NewAttempt() {
  _won = _tripled = false;
  _lastWin = {};
}

void LevelRules::AddReward(int amount) { _totalReward += amount; }

// Reports the value without adding it to the total; that happens through AddReward. Value and
// screen position are read before Despawn hands the object back for reuse.
int LevelRules::CollectCash(engine::GameObject& cash) {
  auto* item = cash.GetComponent<CashItem>();
  int value = item ? item->GetCashValue() : 0;
  if (item) World().Service<LevelScreens>().CashCollected(item->GetPosUI());
  DeliveryPool(cash.GetScene()).Despawn(cash);
  return value;
}

void LevelRules::EnsureUnlockTarget() {
  auto* d = Data();
  // Zero means no target yet and is filled silently; a negative value is logged first, and a
  // positive one is kept.
  if (!d || d->unlockCarProgressMax > 0) return;
  if (d->unlockCarProgressMax < 0)
    engine::Log::Error("LevelRules: unlockCarProgressMax {} in the save; a new target is drawn", d->unlockCarProgressMax);
  d->unlockCarProgressMax = DrawTarget();
}

const WinPayout& LevelRules::Win(bool bonus) {
  if (_won) {
    engine::Log::Error("LevelRules: the level was already won and paid {}; it pays nothing more", _lastWin.paid);
    return _lastWin;
  }
  // Set before any money moves, so a repeated call gets the stored payout back instead of a second
  // payment.
  _won = true;
  _lastWin = {};
  _lastWin.bonus = bonus;
  _lastWin.paid = _totalReward;
  auto* d = Data();
  if (!d) {
    engine::Log::Error("LevelRules: a win with no player record; nothing is paid");
    return _lastWin;
  }
  d->money += _totalReward;
  NotifyMoney();
  if (!bonus) {
    if (d->unlockCarProgressMax <= 0) {
      engine::Log::Error("LevelRules: unlockCarProgressMax {} at a win; a new target is drawn", d->unlockCarProgressMax);
      d->unlockCarProgressMax = DrawTarget();
    }
    // Pulled back to the target so that the equality test below restarts the bar: 10 of 8 becomes
    // 8 of 8, then 0 of a new target.
    if (d->unlockCarProgress > d->unlockCarProgressMax) {
      engine::Log::Error("LevelRules: unlock progress {} is past its target {}; the bar starts again",
                         d->unlockCarProgress, d->unlockCarProgressMax);
      d->unlockCarProgress = d->unlockCarProgressMax;
    }
    // A bar filled at an earlier win starts again with a new target before this win counts.
    if (d->unlockCarProgress == d->unlockCarProgressMax) {
      _lastWin.barRestarted = true;
      d->unlockCarProgress = 0;
      d->unlockCarProgressMax = DrawTarget();
    }
    // A bar that reaches its target here stays full until the next normal win. With 8 of 8 and a
    // draw of 11, that win ends at 1 of 11.
    d->unlockCarProgress += 1;
  }
  _lastWin.unlockCarProgress = d->unlockCarProgress;
  _lastWin.unlockCarProgressMax = d->unlockCarProgressMax;
  Save();
  return _lastWin;
}

bool LevelRules::TripleCash() {
  if (!_won || _tripled) {
    engine::Log::Error("LevelRules: triple cash for a level that is {}; nothing is paid",
                       _won ? "already tripled" : "not won");
    return false;
  }
  _tripled = true;
  // With 120 earned, Win has paid 120; the total becomes 360 and the balance gains 240 more, 360
  // in all.
  int old = _totalReward;
  _totalReward = 3 * old;
  if (auto* d = Data()) {
    // The old total was paid when the level was won.
    d->money += (3 * old) / 3 * 2;
    NotifyMoney();
  }
  Save();
  return true;
}

bool LevelRules::Continue() {
  auto* gm = World().Get<GameManager>();
  if (!gm || gm->GetCurrentGameState() != GameStates::Revive) {
    engine::Log::Error("LevelRules: a continue while no continue is offered; the level stays as it is");
    return false;
  }
  World().Service<LevelScreens>().ContinueGranted();
  _level.ContinuesGame();
  gm->ChangeState(GameStates::Run);
  return true;
}

void LevelRules::NextLevel() {
  _level.ResetEnemy();
  _level.ResetMap();
  _level.ResetBonusLevel();
  _totalReward = 0;
  NewAttempt();
  auto& world = World();
  auto* gm = world.Get<GameManager>();
  if (!gm) {
    engine::Log::Error("NextLevel: no GameManager");
    return;
  }
  auto& data = gm->GetPlayerData();
  int next = data.currentLevel + 1;
  // After level 40 comes 41, so a number from 11 to 39 is drawn; Range leaves out its upper bound,
  // hence the + 1. The draw is stored as currentLevel and play counts on from it: after 25 comes
  // 26.
  if (next > kLastLevel) next = world.GetRandom().Range(kReplayFrom, kReplayTo + 1);
  world.Bus().Note("LevelAdvanced", {{"fromLevel", data.currentLevel}, {"toLevel", next}});
  data.currentLevel = next;
  gm->LevelAdvanced();
  _level.GenerateSegment(next - 1);
  gm->ChangeStateStart();
  auto* car = _level.GetCar();
  if (car && car->rb) car->rb->isKinematic = true;
  if (car) car->AutoTogglePerspective(GameUserData(world).IsPerspectiveModeActive());
  if (next % 10 == 0) MeetBonusLevel(/*save=*/false);
  gm->SaveData();
  ShowLevel();
}

void LevelRules::Restart() {
  _level.ResetEnemy();
  _level.ResetMap();
  _level.ResetBonusLevel();
  NewAttempt();
  if (auto* car = _level.GetCar()) {
    if (car->rb) {
      car->rb->isKinematic = true;
      car->rb->Sleep();
    }
    car->ResetCarSmoke();
    car->ResetGuest();
    car->ResetPackage();
    car->ResetDriver();
  }
  auto& world = World();
  world.Bus().Raise(OnRestartGame{});
  if (auto* gm = world.Get<GameManager>()) {
    _level.GenerateSegment(gm->GetPlayerData().currentLevel - 1);
    gm->ChangeStateStart();
    // The retry has no save of its own, so a newly set bonus mark is written at once.
    if (_level.IsBonusMap()) MeetBonusLevel(/*save=*/true);
  }
  ShowLevel();
}

void LevelRules::ShowLevel() {
  // Starting at -1 makes the first checkpoint crossed number 0, as each crossing adds 1.
  if (auto* d = Data()) d->currentCheckpoint = -1;
  World().Service<LevelScreens>().Init();
}

void LevelRules::MeetBonusLevel(bool save) {
  auto& world = World();
  // Called before the mark is set, so the flag is still false during the notice of a first bonus
  // level. Despite its name, true means one was already met.
  world.Service<LevelScreens>().GetBonusLevel();
  // Marked here, not by the notice: a run without screens keeps the same record.
  auto* gm = world.Get<GameManager>();
  if (!gm || gm->GetPlayerData().isFirstTimePlayBonusLevel) return;
  gm->GetPlayerData().isFirstTimePlayBonusLevel = true;
  if (save) gm->SaveData();
}

}  // namespace curbside

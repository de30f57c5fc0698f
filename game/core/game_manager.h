#pragma once
// The game scene's manager, registered in its world (world.Get<GameManager>()): launches the
// world's Game object, owns the player record for the whole run, holds the game state and runs each state's entry action before announcing it.
// Main thread only.
#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/data/player_data.h"
#include "game/data/player_data_variable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SaveStore;
}

namespace curbside {

struct NamesData {
  std::vector<std::string> names;
};
struct RankData {
  int rank = 0;
  int score = 0;
  std::string reward;
};
struct RankDataWrapper {
  std::vector<RankData> rankConfigs;
};
struct RankDataPlayer {
  std::string NamePlayer;
  int Rank = 0;
  int Score = 0;
  std::string Reward;
};

class GameManager : public engine::Component {
 public:
  static PlayerData DefaultPlayerData();
  // The record saved under "UserDataSave" in `save`, read field by field over `defaults`: each
  // damaged field is logged and takes its default, and the file's bytes are set aside before the
  // mended record can be saved over them. `defaults` when there is none or it is no record at all.
  static PlayerData ReadSavedRecord(engine::SaveStore& save, const PlayerData& defaults);
  PlayerData& GetPlayerData() { return playerDataVariable.Value(); }
  // Writes the record under "UserDataSave". False (logged) when the write failed; the previous
  // file is then intact.
  bool SaveData();
  void AddPurchasedCar(const std::string& carId, int paintId);

  // Plays `level` while the record keeps the saved level: saves write the saved one. `--level N`
  // uses it with winsSave (winning there saves the next level, as any win does); falling back from
  // a level that cannot be built uses it without: wins on a stand-in never reached the saved level,
  // so they never move it (the next start tries the saved level again, the data may be mended).
  void PlayLevelInstead(int level, bool winsSave);
  // A won level advanced the record (currentLevel holds the next one); the next save writes it
  // unless the played level stands in for the saved one (see PlayLevelInstead).
  void LevelAdvanced();
  // The level the next save writes.
  int SavedLevel() const;

  void ChangeState(GameStates newState);
  void ChangeStateStart() { ChangeState(GameStates::Start); }
  void ChangeStateRun() { ChangeState(GameStates::Run); }
  void ChangeStateEnd() { ChangeState(GameStates::End); }
  void ChangeStateRevive() { ChangeState(GameStates::Revive); }
  void ChangeStateLose() { ChangeState(GameStates::Lose); }
  GameStates GetCurrentGameState() const { return _state; }

  void CheckShowRateUs();
  void SetupLanguage();
  void LoadNamesFromJson();
  std::vector<RankDataPlayer> GetRandomNamesRanking(int n);

  // Opens the rate-us popup; the popup screen fills this in.
  std::function<void()> showRateUsPopup;

  PlayerDataVariable playerDataVariable;
  engine::GameObject* miniMapCamera = nullptr;
  NamesData namesData;
  RankDataWrapper rankDataWrapper;
  int spinCooldown = 14400;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  struct StandIn {
    int savedLevel = 1;
    bool winsSave = false;
  };
  std::optional<StandIn> _standIn;
  void LoadPlayerData();
  GameStates _state = GameStates::Start;
};

}  // namespace curbside

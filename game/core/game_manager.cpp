#include "game/core/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "game/core/game.h"
#include "game/core/game_events.h"
#include "game/core/language_manager.h"
#include "game/core/level_state_actions.h"

#include <stdexcept>

namespace curbside {
namespace {
// Reading and writing share this key; with another one, existing records would not be found and
// players would start from the default.
const char* kSaveKey = "UserDataSave";

// Saves the record when the application pauses or quits, so cash earned since the last save
// point survives the phone killing the app.
class PlayerRecordSave : public DataSave {
 public:
  explicit PlayerRecordSave(engine::World& world) : _world(world) {}
  void Save() override {
    // Handed to the data folder's writer, on disk a few milliseconds later: no wait here, as this
    // also runs while a full-screen ad pauses the game. The platform's own pause and quit wait for
    // the disk (GameSession).
    if (auto* gm = _world.Get<GameManager>()) gm->SaveData();
  }

 private:
  engine::World& _world;
};
}  // namespace

// Serves both as a new player's record and as the source for fields a saved record lacks, so a
// change here also reaches existing players with such gaps.
PlayerData GameManager::DefaultPlayerData() {
  PlayerData d;
  d.firstOpenApp = true;
  d.currentLevel = 1;
  d.levelMax = 1;
  d.level = std::vector<int>{1};
  d.listCarPurchased = {{"car_0", PaintId::white}};
  return d;
}

void GameManager::Awake() {
  GetWorld().Register(this);
  auto& game = Game::Launch(GetWorld());
  // Entries are keyed by type, so a manager waking later replaces this one instead of adding a
  // second save.
  if (game.Data) game.Data->Register(std::make_shared<PlayerRecordSave>(GetWorld()));
  LoadPlayerData();
  // Set directly and not through ChangeState: no entry action runs and no event is raised.
  _state = GameStates::Start;
  ListenWhileActive<EnableMiniMapCamera>([this](const EnableMiniMapCamera& e) {
    if (miniMapCamera) miniMapCamera->SetActive(e.enabledCamera);
  });
}

void GameManager::OnEnable() {
  if (miniMapCamera) miniMapCamera->SetActive(false);
}

void GameManager::OnDestroy() {
  GetWorld().Unregister(this);
}

void GameManager::LoadPlayerData() {
  auto defaults = DefaultPlayerData();
  if (!GetWorld().HasData()) {
    // Without a data folder the game is still playable on the default record, but SaveData then
    // returns false.
    playerDataVariable.SetValue(defaults);
    return;
  }
  playerDataVariable.SetValue(ReadSavedRecord(GetWorld().Data().Save(), defaults));
}

PlayerData GameManager::ReadSavedRecord(engine::SaveStore& save, const PlayerData& defaults) {
  const nlohmann::json* stored = save.Find(kSaveKey);
  if (!stored) return defaults;
  try {
    // Fields the file lacks, or holds damaged, take the default record's values, not the
    // constructed ones; the rest of the record is kept.
    std::vector<std::string> problems;
    PlayerData loaded = PlayerData::FromJson(*stored, defaults, problems);
    if (!problems.empty()) {
      for (auto& p : problems)
        engine::Log::Error("GameManager: the saved player record's {}; that field takes its default", p);
      // The next save writes the mended record: keep the original bytes beside it.
      save.SetAside("\"UserDataSave\": " + problems.front());
    }
    return loaded;
  } catch (const std::exception& e) {
    engine::Log::Error("GameManager: the saved player record is damaged ({}); starting from the default record",
                       e.what());
    save.SetAside(std::string("\"UserDataSave\": ") + e.what());
    return defaults;
  }
}

bool GameManager::SaveData() {
  if (!GetWorld().HasData()) {
    engine::Log::Error("GameManager: SaveData with no data folder open; the record was not saved");
    return false;
  }
  auto record = GetPlayerData().ToJson();
  // The JSON is corrected, not the record in memory: with 12 saved and 5 played in its place, the
  // file gets 12 while play goes on at 5.
  record["currentLevel"] = SavedLevel();
  // A failure is the store's to report: once while the folder refuses writes, not at every save
  // point (it keeps the record in memory and writes it when the folder is back).
  return GetWorld().Data().Save().Save(kSaveKey, record);
}

void GameManager::PlayLevelInstead(int level, bool winsSave) {
  auto& d = GetPlayerData();
  // Only the first call notes the saved level. With 12 saved, standing in 3 and then 5 still keeps
  // 12; taking currentLevel again would save 3.
  if (!_standIn) _standIn = StandIn{d.currentLevel, winsSave};
  else _standIn->winsSave = winsSave;
  d.currentLevel = level;
}

void GameManager::LevelAdvanced() {
  if (_standIn && _standIn->winsSave) _standIn.reset();
}

int GameManager::SavedLevel() const {
  return _standIn ? _standIn->savedLevel : playerDataVariable.Value().currentLevel;
}

void GameManager::AddPurchasedCar(const std::string& carId, int paintId) {
  GetPlayerData().AddPurchasedCar(carId, static_cast<PaintId>(paintId));
  SaveData();
}

void GameManager::ChangeState(GameStates newState) {
  if (newState == _state) return;
  int value = static_cast<int>(newState);
  // Checked before `_state` is touched, so a bad value leaves the current state as it was.
  if (value < 0 || value > 4) throw std::out_of_range("ChangeState: newState");
  // Set before the entry action, so code run by the director already reads the new state, and
  // asking for the same state again from there does nothing.
  _state = newState;
  auto* director = GetWorld().Get<LevelStateActions>();
  if (!director) {
    engine::Log::Warning("GameManager: no level director for the entry action of {}", ToString(newState));
  } else {
    switch (newState) {
      case GameStates::Start: break;
      case GameStates::Run: director->PlayLevel(); break;
      case GameStates::End: director->WinLevel(); break;
      case GameStates::Lose: director->FailedLevel(); break;
      case GameStates::Revive: director->ContinueLevel(); break;
    }
  }
  // Raised after the entry action, so listeners find it already run; they are told even when there
  // is no director.
  GetWorld().Bus().Raise(OnChangeStateGame{newState});
}

void GameManager::CheckShowRateUs() {
  auto& d = GetPlayerData();
  if (d.scorePlayer == 25 && !d.isRateUs1) {
    // Set before the popup opens, so another check at the same score does not ask twice. It
    // reaches the disk with the next SaveData.
    d.isRateUs1 = true;
    if (showRateUsPopup) showRateUsPopup();
  }
  if (d.scorePlayer == 125 && !d.isRateUs2) {
    d.isRateUs2 = true;
    if (showRateUsPopup) showRateUsPopup();
  }
}

void GameManager::SetupLanguage() {
  // The saved idLanguage indexes this list (3 gives "ja"), so reordering it would change the
  // language of existing players. A new entry also needs the range check below widened.
  static const char* codes[] = {"en", "zh", "ko", "ja", "hi", "ar", "de", "ru", "fr", "vi"};
  int id = GetPlayerData().idLanguage;
  if (id < 0 || id > 9) {
    engine::Log::Error("GameManager: the saved language {} is not one of 0 to 9; the text stays in the default language", id);
    return;
  }
  auto& world = GetWorld();
  world.Service<LanguegeManager>().SetUp(codes[id], world.Service<LocalizationService>());
}

void GameManager::LoadNamesFromJson() {
  engine::Log::Info("Read Dataaa");
  if (!engine::Resources::Exists("RandomName")) {
    engine::Log::Error("JSON file not found in Resources!");
  } else if (auto j = engine::Resources::LoadJson("RandomName")) {
    try {
      // The whole array is converted before the assignment, so a missing or malformed list leaves
      // the earlier names in place, and the rank table is still read.
      namesData.names = j->at("names").get<std::vector<std::string>>();
    } catch (const std::exception& e) {
      engine::Log::Error("RandomName: {}", e.what());
    }
  }
  if (!engine::Resources::Exists("RankConfigData")) {
    engine::Log::Error("RankConfigData.json file not found in Resources!");
    return;
  }
  if (auto j = engine::Resources::LoadJson("RankConfigData")) {
    try {
      // Filled apart and moved in at the end: one bad row throws and leaves the previous table
      // whole.
      RankDataWrapper w;
      for (auto& r : j->at("rankConfigs"))
        w.rankConfigs.push_back({r.at("rank").get<int>(), r.at("score").get<int>(), r.at("reward").get<std::string>()});
      rankDataWrapper = std::move(w);
    } catch (const std::exception& e) {
      engine::Log::Error("RankConfigData: {}", e.what());
    }
  }
}

// Gives n + 1 rows: n different entries of the name list, then the player. An n that is negative
// or above the number of names gives an empty list.
std::vector<RankDataPlayer> GameManager::GetRandomNamesRanking(int n) {
  if (n < 0 || static_cast<int>(namesData.names.size()) < n) {
    engine::Log::Error("Not enough names to select the requested number.");
    return {};
  }
  std::vector<RankDataPlayer> rows;
  for (auto& name : namesData.names) rows.push_back({name, 0, 0, ""});
  int count = static_cast<int>(rows.size());
  auto& rng = GetWorld().GetRandom();
  // Place i takes one of the rows from i on and is not touched again, which makes the order random
  // without repeating an entry. Range must exclude `count`, as rows[count] is past the end.
  for (int i = 0; i < count; ++i) std::swap(rows[i], rows[rng.Range(i, count)]);
  rows.resize(static_cast<size_t>(n));
  // Added after the shuffle and the cut, so the player is always the last row.
  rows.push_back({"YOU", 0, 0, ""});
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows take the table's entries in order. With n = 4 and three entries, the fourth name and
    // "YOU" keep rank 0, score 0 and no reward.
    if (i >= rankDataWrapper.rankConfigs.size()) {
      engine::Log::Warning("Not enough rank data to assign to all ranks.");
      break;
    }
    auto& r = rankDataWrapper.rankConfigs[i];
    rows[i].Rank = r.rank;
    rows[i].Score = r.score;
    rows[i].Reward = r.reward;
  }
  return rows;
}

}  // namespace curbside

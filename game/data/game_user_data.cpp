#include "game/data/game_user_data.h"

#include "engine/store/data_folder.h"

namespace curbside {
namespace {
GameUserData::RemoteBool& Remote() {
  static GameUserData::RemoteBool source;
  return source;
}
engine::Preferences& Prefs() { return engine::DataFolder::Current().Prefs(); }
}  // namespace

void GameUserData::SetRemoteBoolSource(RemoteBool source) { Remote() = std::move(source); }

int GameUserData::ShowRateCount() { return Prefs().GetInt("ShowRateCount", 0); }
void GameUserData::SetShowRateCount(int v) { Prefs().SetInt("ShowRateCount", v); }
int GameUserData::ShowRateLevel() { return Prefs().GetInt("ShowRateLevel", 0); }
void GameUserData::SetShowRateLevel(int v) { Prefs().SetInt("ShowRateLevel", v); }
int GameUserData::CountPlay() { return Prefs().GetInt("CountPlay", 0); }
void GameUserData::SetCountPlay(int v) { Prefs().SetInt("CountPlay", v); }

bool GameUserData::IsPerspectiveModeActive() {
  const std::string key = "IsPerspectiveModeActive";
  if (!Prefs().HasKey(key)) {
    bool remote = Remote() ? Remote()("app_perspective_mode", true) : true;
    Prefs().SetInt(key, remote ? 1 : 0);
  }
  return Prefs().GetInt(key, 0) == 1;
}
void GameUserData::SetIsPerspectiveModeActive(bool v) { Prefs().SetInt("IsPerspectiveModeActive", v ? 1 : 0); }

}  // namespace curbside

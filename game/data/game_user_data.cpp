/*
 * Passes each preference straight to the world's store through Prefs(), so no value is cached
 * here.
 */
#include "game/data/game_user_data.h"

#include "engine/scene/world.h"
#include "engine/store/data_folder.h"

namespace curbside {
namespace {
// Held by the world, so each world has its own source.
struct RemoteBoolSource {
  GameUserData::RemoteBool lookup;
};
}  // namespace

engine::Preferences& GameUserData::Prefs() const { return _world.Data().Prefs(); }

void GameUserData::SetRemoteBoolSource(RemoteBool source) {
  _world.Service<RemoteBoolSource>().lookup = std::move(source);
}

int GameUserData::ShowRateCount() const { return Prefs().GetInt("ShowRateCount", 0); }
void GameUserData::SetShowRateCount(int v) { Prefs().SetInt("ShowRateCount", v); }
int GameUserData::ShowRateLevel() const { return Prefs().GetInt("ShowRateLevel", 0); }
void GameUserData::SetShowRateLevel(int v) { Prefs().SetInt("ShowRateLevel", v); }
int GameUserData::CountPlay() const { return Prefs().GetInt("CountPlay", 0); }
void GameUserData::SetCountPlay(int v) { Prefs().SetInt("CountPlay", v); }

bool GameUserData::IsPerspectiveModeActive() {
  const std::string key = "IsPerspectiveModeActive";
  // The key's presence decides, not its value: a stored 0 stays as it is, and once a value is
  // written a later SetRemoteBoolSource no longer affects this setting.
  if (!Prefs().HasKey(key)) {
    auto& remote = _world.Service<RemoteBoolSource>().lookup;
    // Calling an empty std::function throws, so an unset source is tested for first and counts as
    // true, the same default the source itself is given.
    bool value = remote ? remote("app_perspective_mode", true) : true;
    Prefs().SetInt(key, value ? 1 : 0);
  }
  return Prefs().GetInt(key, 0) == 1;
}
void GameUserData::SetIsPerspectiveModeActive(bool v) { Prefs().SetInt("IsPerspectiveModeActive", v ? 1 : 0); }

}  // namespace curbside

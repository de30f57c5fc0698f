#pragma once
// The game's individual stored preferences, read and written straight through to the prefs.json of
// the world's data folder on every access. Main thread only.
#include <functional>
#include <string>

namespace engine {
class Preferences;
class World;
}  // namespace engine

namespace curbside {

class GameUserData {
 public:
  // Reads and writes the data folder `world` has open; valid while that world is.
  explicit GameUserData(engine::World& world) : _world(world) {}

  int ShowRateCount() const;
  void SetShowRateCount(int v);
  int ShowRateLevel() const;
  void SetShowRateLevel(int v);
  int CountPlay() const;
  void SetCountPlay(int v);
  // When the key is absent, the remote value "app_perspective_mode" (default true) is stored first,
  // so a first run follows remote configuration and later runs the player's stored choice.
  bool IsPerspectiveModeActive();
  void SetIsPerspectiveModeActive(bool v);

  // Where this world's remote boolean values come from. Until the SDK's remote configuration is
  // wired, every lookup answers its default.
  using RemoteBool = std::function<bool(const std::string& key, bool defaultValue)>;
  void SetRemoteBoolSource(RemoteBool source);

 private:
  engine::Preferences& Prefs() const;
  engine::World& _world;
};

}  // namespace curbside

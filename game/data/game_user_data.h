#pragma once
// The game's individual stored preferences, read and written straight through to prefs.json on
// every access. Main thread only.
#include <functional>
#include <string>

namespace curbside {

class GameUserData {
 public:
  static int ShowRateCount();
  static void SetShowRateCount(int v);
  static int ShowRateLevel();
  static void SetShowRateLevel(int v);
  static int CountPlay();
  static void SetCountPlay(int v);
  // When the key is absent, the remote value "app_perspective_mode" (default true) is stored first,
  // so a first run follows remote configuration and later runs the player's stored choice.
  static bool IsPerspectiveModeActive();
  static void SetIsPerspectiveModeActive(bool v);

  // Where remote boolean values come from. Until the SDK's remote configuration is wired, every
  // lookup answers its default.
  using RemoteBool = std::function<bool(const std::string& key, bool defaultValue)>;
  static void SetRemoteBoolSource(RemoteBool source);
};

}  // namespace curbside

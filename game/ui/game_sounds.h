#pragma once
// The named sounds the screens play ("ui_click", "music_win", "ReviveCountdown"...). The world
// holds one (World::Service<GameSounds>()); the audio manager plugs in behind it. Until then the
// names are only recorded, so tests can tell what would have played.
#include <string>
#include <vector>

namespace curbside {

class GameSounds {
 public:
  virtual ~GameSounds() = default;
  virtual void Play(const std::string& name) { played.push_back(name); }
  std::vector<std::string> played;
};

}  // namespace curbside

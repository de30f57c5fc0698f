#pragma once
// What the level tells the game's screens: the HUD's level start and checkpoint counter, the win
// and lose screens, the continue offer and the bonus pick-ups. The screens only show: what a level
// pays and where it goes next are the level's rules (LevelRules), decided before the screens hear
// of it. The screens register themselves in the world (Register<LevelScreens>); without them the
// world's own stand-in (World::Service<LevelScreens>) answers and a level plays and pays the same
// with nothing shown, and whoever stands in for the player (the bot, a test) makes the player's
// choices through LevelRules as the screens' buttons do.
#include <glm/glm.hpp>

namespace curbside {

class LevelScreens {
 public:
  virtual ~LevelScreens() = default;
  // The game scene starts, or a level is rebuilt (next level, retry): the balance, the level-end
  // layer hidden and the level's start screen.
  virtual void Init() {}
  virtual void PlayLevel() {}
  virtual void CheckpointReached() {}
  virtual void UpdateCheckpoint() {}
  // The level was won and paid (LevelRules::LastWin()).
  virtual void WinLevel() {}
  virtual void WinLevelBonus() {}
  virtual void FailedLevel(bool /*hasCashEarned*/) {}
  virtual void ContinueLevel() {}
  // The continue was granted; the level runs on right after.
  virtual void ContinueGranted() {}
  virtual void GetBonusLevel() {}
  // A bonus pick-up was collected where the canvas shows `canvasFrom` (canvas units).
  virtual void CashCollected(glm::vec2 /*canvasFrom*/) {}
};

}  // namespace curbside

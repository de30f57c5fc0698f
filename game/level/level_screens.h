#pragma once
// What the level director asks of the game's screens: the HUD's level start and checkpoint
// counter, the win and lose screens and the continue offer, and the level's cash total that the
// HUD keeps. The screens register themselves in the world (Register<LevelScreens>); without them
// the world's own stand-in (World::Service<LevelScreens>) answers and a level plays on with nothing
// shown, and whoever stands in for the player (the bot, a test) presses their buttons
// through the same LevelController operations the buttons call.
namespace curbside {

class LevelScreens {
 public:
  virtual ~LevelScreens() = default;
  // The game scene starts: the balance, the level-end layer hidden and the level's start screen.
  virtual void Init() {}
  virtual void PlayLevel() {}
  virtual void CheckpointReached() {}
  virtual void UpdateCheckpoint() {}
  virtual void WinLevel() {}
  virtual void WinLevelBonus() {}
  virtual void FailedLevel(bool /*isRevive*/) {}
  virtual void ContinueLevel() {}
  virtual void GetBonusLevel() {}

  // Cash earned in the level so far; paid out by the win screen.
  int totalReward = 0;
};

}  // namespace curbside

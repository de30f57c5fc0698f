#pragma once
// The level director's entry actions, one per game state. GameManager runs them on the director
// of the scene (LevelController registers itself as the current one).
namespace curbside {

class LevelStateActions {
 public:
  virtual ~LevelStateActions() = default;
  virtual void PlayLevel() = 0;
  virtual void WinLevel() = 0;
  virtual void FailedLevel() = 0;
  virtual void ContinueLevel() = 0;

  static LevelStateActions* Current();
  static void SetCurrent(LevelStateActions* actions);
};

}  // namespace curbside

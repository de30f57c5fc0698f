#pragma once
// The level director's entry actions, one per game state. GameManager runs them on the director
// registered in its world (LevelController registers itself as World::Register<LevelStateActions>).
namespace curbside {

class LevelStateActions {
 public:
  virtual ~LevelStateActions() = default;
  virtual void PlayLevel() = 0;
  virtual void WinLevel() = 0;
  virtual void FailedLevel() = 0;
  virtual void ContinueLevel() = 0;
};

}  // namespace curbside

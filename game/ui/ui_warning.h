#pragma once
// The first-person traffic warnings: an arrow at each edge of the screen for the side of the car
// where traffic closes in (CheckNotification::Lists), its halo blinking every 0.15 s. It acts only
// while the driver's-seat camera is on; the car shows it when the view switches to the driver's
// seat and after a continue, and hides it when the view switches back and at a crash. Nothing of it
// takes a touch: the car's accelerator lies under it. Main thread only.
#include "engine/routine/routine.h"
#include "game/ui/ui_element.h"

#include <array>
#include <functional>

namespace engine {
class World;
}

namespace curbside {

class UIWarning : public UIElement {
 public:
  static constexpr const char* kClassName = "UIWarning";
  // Blinks a halo at this period, seconds of game time.
  static constexpr double kBlinkSeconds = 0.15;
  bool ManualHide() const override { return true; }
  bool DestroyOnHide() const override { return false; }
  bool UseBehindPanel() const override { return false; }
  const char* ClassName() const override { return kClassName; }

  // The side's arrow; its first child is the blinking halo.
  engine::GameObject* rightWarning = nullptr;
  engine::GameObject* leftWarning = nullptr;
  engine::GameObject* topWarning = nullptr;
  engine::GameObject* bottomWarning = nullptr;

  // Whether the driver's-seat camera is on; by default the player car's.
  std::function<bool()> firstPerson;

  // Starts with every side's list empty.
  void Show() override;
  void Hide() override;
  // The blinking routine of side `dir` (0 right, 1 left, 2 top, 3 bottom), 0 when none runs.
  engine::RoutineId Routine(int dir) const { return _routines.at(static_cast<size_t>(dir)); }

 protected:
  void DeclareParts(engine::ScreenBinder& binder) override;
  void Update() override;

 private:
  bool FirstPerson() const;
  engine::GameObject* Side(int dir) const;
  void Clear(int dir);
  std::array<engine::RoutineId, 4> _routines{};
};

// Shows or hides the world's warning screen (the audio manager's warning hook calls this).
void ShowTrafficWarning(engine::World& world, bool shown);

}  // namespace curbside

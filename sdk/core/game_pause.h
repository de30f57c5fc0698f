#pragma once
// Who holds the game paused. The SDK's blocking screens (the ad break's countdown, the loading
// overlay, the no-internet popup) each freeze the game by setting the time scale to 0 and put it
// back afterwards; when two of them overlap, the one that ends first must not unfreeze the game
// behind the other. So they hold the pause through here: the first holder saves the time scale
// and sets 0, later holders only join, and the saved scale comes back when the last one lets go.
// Main thread only.
#include "engine/core/clock.h"

namespace Tavrix {

class GamePause {
 public:
  // Adds `owner` as a holder (a second Hold by the same owner changes nothing).
  static void Hold(engine::Clock& clock, const void* owner);
  // Removes `owner`; the last holder's release restores the time scale saved by the first.
  // Releasing an owner that holds nothing does nothing.
  static void Release(engine::Clock& clock, const void* owner);
  static bool IsHeldBy(const engine::Clock& clock, const void* owner);
  static int Holders(const engine::Clock& clock);
};

}  // namespace Tavrix

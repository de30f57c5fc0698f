#pragma once
// The SDK's own screen layer: its on-screen pieces (the banner cover, the ad break's countdown,
// the collapsible banner's backdrop, the loading overlay) draw here, in their canvas order, over
// the game's picture and under the ad views. The window loop draws the layer into its overlay and
// asks it first about every press, so a touch on an SDK piece never reaches the game.
// Main thread only.
#include "engine/view/overlay.h"

#include <functional>
#include <glm/glm.hpp>

namespace Tavrix {

class SdkCanvas {
 public:
  struct Item {
    int order = 0;
    // Draws into the overlay for a screen of the given size in pixels.
    std::function<void(engine::Overlay&, glm::vec2 screen)> draw;
    // Whether a touch at the point lands on this piece (it then takes the touch).
    std::function<bool(glm::vec2 point, glm::vec2 screen)> blocks;
    // A press at the point; true when the piece took it.
    std::function<bool(glm::vec2 point, glm::vec2 screen)> press;
  };
  static int Add(Item item);
  static void Remove(int id);
  static void Draw(engine::Overlay& overlay, glm::vec2 screen);
  static bool BlocksInput(glm::vec2 point, glm::vec2 screen);
  static bool Press(glm::vec2 point, glm::vec2 screen);
  static int Count();
};

}  // namespace Tavrix

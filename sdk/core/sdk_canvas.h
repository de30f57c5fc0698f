#pragma once
// The SDK's own screen layer: its on-screen pieces (the banner cover, the ad break's countdown,
// the collapsible banner's backdrop, the loading overlay) draw here, in their canvas order, over
// the game's picture and under the ad views. The window loop draws the layer into its overlay.
// Bound to a world's input router, each piece is a layer of it (band SdkScreens, its canvas order
// within), so a touch on an SDK piece never reaches the game, and a touch beside one passes on.
// Main thread only.
#include "engine/input/input_router.h"
#include "engine/view/overlay.h"

#include <string>

#include <functional>
#include <glm/glm.hpp>

namespace Tavrix {

class SdkCanvas {
 public:
  struct Item {
    // Names the piece's layer in the router ("BannerCollapsiable").
    std::string name;
    int order = 0;
    // Draws into the overlay for a screen of the given size in pixels.
    std::function<void(engine::Overlay&, glm::vec2 screen)> draw;
    // Whether a touch at the point lands on this piece (it then takes the touch).
    std::function<bool(glm::vec2 point, glm::vec2 screen)> blocks;
    // A press at a point where `blocks` said yes; true when it did something (closed the piece).
    std::function<bool(glm::vec2 point, glm::vec2 screen)> press;
  };
  static int Add(Item item);
  static void Remove(int id);
  static void Draw(engine::Overlay& overlay, glm::vec2 screen);
  static bool BlocksInput(glm::vec2 point, glm::vec2 screen);
  // The topmost piece that blocks the point hears the press; true when it did something.
  static bool Press(glm::vec2 point, glm::vec2 screen);
  static int Count();
  // Makes every piece, now and later, a layer of `router`, hit-tested on the device's screen
  // (Device::Current()); null takes them all out of the router bound before. The owner of the
  // router unbinds before the router goes.
  static void BindRouter(engine::InputRouter* router);
  static engine::InputRouter* BoundRouter();
};

}  // namespace Tavrix

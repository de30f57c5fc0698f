#pragma once
// The desktop's keys, wired into the game as a finger and the screens' back buttons would be:
// Space or Up held is a finger held at a fixed point of the screen (through the input router, the
// way the mouse presses, so the car's rules for a fresh press hold as they do for a finger); Esc
// leaves the top screen through its back button (GameUI::Back), and does nothing on the HUD or
// under a full-screen ad; F11 and Alt+Enter switch desktop full screen and remember the choice in
// prefs.json ("FullScreen"). Main thread only.
#include "engine/input/input_router.h"
#include "engine/platform/window.h"

#include <glm/glm.hpp>

#include <optional>

namespace curbside {

class GameSession;

// The keys' finger: its own id, so a mouse held at the same time is a finger of its own.
inline constexpr int kKeyFinger = 5;
// The stored choice of full screen (1) or the window (0).
inline constexpr const char* kFullScreenPref = "FullScreen";

// Where the keys' finger presses on a screen of `size` pixels: the lower middle, where a thumb
// holds a phone and no button of the HUD or the start screen lies; higher up when something the
// router hands presses to lies there (the collapsible banner takes the lower half). Nothing when
// neither is clear: the key presses no button and no ad.
std::optional<glm::vec2> KeyFingerPoint(const engine::InputRouter& router, glm::vec2 size);

class WindowKeys {
 public:
  // The keys PumpEvents saw this frame, in order; `screen` is the content box's size.
  void Handle(engine::Window& window, GameSession& session, glm::vec2 screen);

 private:
  bool _held = false;
};

}  // namespace curbside

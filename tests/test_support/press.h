#pragma once
// Pressing the game's buttons in tests the way a player's finger does: at the centre of the
// element's drawn rectangle, through the world's input router, so a button that an ad, an SDK
// screen or another screen covers there is a press that fails (and the tap lands on what covers
// it).
#include "engine/input/canvas_press_layer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

#include <optional>
#include <string>

// True when the element's own button ran. The element is named by its path below the world's
// canvas ("UIManager/Holder/GameOver/Next").
inline bool PressElement(engine::World& world, const std::string& path) {
  auto* canvas = world.Get<engine::Canvas>();
  return canvas && engine::TapElement(world.Router(), *canvas, path);
}

// Where the element is drawn, in pixels of the drawable area (window tests turn this into window
// points for SDL's mouse events); nothing when it is not shown.
inline std::optional<glm::vec2> ElementCentre(engine::World& world, const std::string& path) {
  auto* canvas = world.Get<engine::Canvas>();
  auto* t = canvas ? canvas->transform().Find(path) : nullptr;
  if (!t) return std::nullopt;
  return engine::AimAt(*canvas, t->gameObject());
}

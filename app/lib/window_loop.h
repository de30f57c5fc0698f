#pragma once
#include "app/lib/game_session.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct RenderFrame;
class Window;
}

namespace curbside {
// The game's light, sky and fog, set on every frame the window draws (the render benchmark too).
void ApplyDaylight(engine::RenderFrame& frame);

// Called at the start of every frame, before the window's events are read: a test plays the
// player's part here (window->SimulatePointer) and looks at the session between frames.
using WindowFrameHook = std::function<void(engine::Window& window, int64_t frame)>;

// Opens the window and runs the session in it until quit (or --frames). False with a reason when
// the window or GL context cannot be created.
bool RunWindowLoop(GameSession& session, std::string& error, const WindowFrameHook& onFrame = {});
}  // namespace curbside

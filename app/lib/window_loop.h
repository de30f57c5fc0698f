#pragma once
#include "app/lib/game_session.h"

#include <string>

namespace engine {
struct RenderFrame;
}

namespace curbside {
// The game's light, sky and fog, set on every frame the window draws (the render benchmark too).
void ApplyDaylight(engine::RenderFrame& frame);

// Opens the window and runs the session in it until quit (or --frames). False with a reason when
// the window or GL context cannot be created.
bool RunWindowLoop(GameSession& session, std::string& error);
}  // namespace curbside

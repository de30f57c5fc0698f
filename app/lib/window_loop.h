#pragma once
#include "app/lib/game_session.h"

#include <string>

namespace curbside {
// Opens the window and runs the session in it until quit (or --frames). False with a reason when
// the window or GL context cannot be created.
bool RunWindowLoop(GameSession& session, std::string& error);
}  // namespace curbside

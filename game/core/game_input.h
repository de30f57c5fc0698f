#pragma once
// The one touch input of the running game: the window, the bot and tests fill it, the car reads it.
#include "engine/input/input.h"

namespace curbside {
engine::Input& GameInput();
}

/*
 * Looks the polyline up on each call, so nothing is cached.
 */
#include "game/level/path_id.h"

#include "engine/scene/game_object.h"
#include "game/level/polyline.h"

namespace curbside {

Polyline* PathID::GetLine() const { return Line ? Line->GetComponent<Polyline>() : nullptr; }

}  // namespace curbside

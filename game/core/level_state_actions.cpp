/*
 * Keeps one process-wide LevelStateActions pointer that starts null; SetCurrent stores it without
 * taking ownership.
 */
#include "game/core/level_state_actions.h"

namespace curbside {
namespace {
LevelStateActions* g_current = nullptr;
}
LevelStateActions* LevelStateActions::Current() { return g_current; }
void LevelStateActions::SetCurrent(LevelStateActions* actions) { g_current = actions; }
}  // namespace curbside

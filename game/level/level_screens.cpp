/*
 * Holds a pointer to the current screens, with a do-nothing object answering when none is set.
 */
#include "game/level/level_screens.h"

namespace curbside {
namespace {
LevelScreens g_none;
LevelScreens* g_current = nullptr;
}  // namespace

LevelScreens& LevelScreens::Current() { return g_current ? *g_current : g_none; }
void LevelScreens::SetCurrent(LevelScreens* screens) { g_current = screens; }

}  // namespace curbside

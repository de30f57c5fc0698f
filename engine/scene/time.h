/*
 * Forwards each call to the clock of whichever scene is current at that moment and stores nothing
 * itself. Steps are narrowed to float, while running times stay double because past 16384 seconds
 * a float moves in jumps of about 2 ms.
 */
#pragma once
// Shorthands for the current scene's clock, read the way gameplay reads time.
#include "engine/scene/scene.h"

namespace engine::Time {
inline double time() { return Scene::Current().GetClock().Time(); }
inline float deltaTime() { return static_cast<float>(Scene::Current().GetClock().DeltaTime()); }
inline double unscaledTime() { return Scene::Current().GetClock().UnscaledTime(); }
inline float unscaledDeltaTime() { return static_cast<float>(Scene::Current().GetClock().UnscaledDeltaTime()); }
inline double realtimeSinceStartup() { return Scene::Current().GetClock().RealtimeSinceStartup(); }
inline float fixedDeltaTime() { return static_cast<float>(Scene::Current().GetClock().FixedDeltaTime()); }
inline int64_t frameCount() { return Scene::Current().GetClock().FrameCount(); }
}  // namespace engine::Time

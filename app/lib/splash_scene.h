#pragma once
// The splash scene (build index 0): the SDK object and the splash canvas (its template
// assets/templates/scenes/Splash.json), both kept through the load of the game scene, which the
// splash starts itself.
#include "engine/scene/scene.h"

#include <string_view>

namespace curbside {

class SplashManager;

inline constexpr std::string_view kSplashSceneTemplate = "scenes/Splash";

// Null (logged) when the template cannot be loaded; the SDK object is made either way.
SplashManager* BuildSplashScene(engine::Scene& scene);

}  // namespace curbside

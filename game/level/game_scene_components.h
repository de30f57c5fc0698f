#pragma once
namespace engine {
class ComponentRegistry;
}

namespace curbside {
// Registers every component the game scene's template uses: the engine's, the level's, the
// guests' and parcels', the car's and cameras', the game manager and the level director.
void RegisterGameSceneComponents(engine::ComponentRegistry& registry);
}  // namespace curbside

#pragma once
namespace engine {
class ComponentRegistry;
}

namespace curbside {
// Registers the car's, the cameras' and the bot's components for templates (the game scene).
void RegisterVehicleComponents(engine::ComponentRegistry& registry);
// Registers only the crash's rag doll ("DriverRagdollController"), whose template sits in the
// people's pool beside the walkers; the level director registers it when it sets up that pool.
void RegisterRagdollComponent(engine::ComponentRegistry& registry);
}  // namespace curbside

#pragma once
namespace curbside {
// Registers the car's, the cameras' and the bot's components for templates (the game scene).
void RegisterVehicleComponents();
}  // namespace curbside

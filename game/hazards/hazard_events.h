#pragma once
// The hazards' notices to whoever keeps the level's lists of spawners and live hazards (the level
// director) and to the car's traffic warnings: the hazards stand below both and never name them.
// Raised synchronously on the world's bus; the objects they point to are valid during the raise.
// They are bookkeeping, not gameplay records, and stay out of the trace (no kName).
#include "engine/core/handle.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace curbside {

// A spawner of enemy cars or of pedestrians started its loop for this segment.
struct HazardSpawnerStarted {
  engine::Handle<engine::Component> spawner;
  bool pedestrians;
};

// A hazard (car, train, walker) came out onto the level.
struct HazardSpawned {
  engine::GameObject* hazard;
};

// A hazard left the level: it reached its end, was cleared, or went back to its pool.
struct HazardRemoved {
  engine::GameObject* hazard;
};

}  // namespace curbside

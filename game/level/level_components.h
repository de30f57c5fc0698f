#pragma once
// Registers the level's template component types ("MainSegmentControl", "PickUpPointActivity",
// "PathID", "Polyline") with a world's registry (the engine's own ones every world has).
// Idempotent; the level director calls it when it wakes, tools and tests call it before
// instantiating segment templates.
namespace engine {
class ComponentRegistry;
}

namespace curbside {
void RegisterLevelComponents(engine::ComponentRegistry& registry);
}  // namespace curbside

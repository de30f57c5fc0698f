#pragma once
// Registers the level's template component types ("MainSegmentControl", "PickUpPointActivity",
// "PathID", "Polyline") and the engine's own ones. Idempotent; the level director calls it when it
// wakes, tools and tests call it before instantiating segment templates.
namespace curbside {
void RegisterLevelComponents();
}  // namespace curbside

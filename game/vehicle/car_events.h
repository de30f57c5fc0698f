#pragma once
// The car's notices to the level it drives, which stands above the vehicle and listens. Raised
// synchronously on the world's bus; the objects they point to are valid during the raise. They are
// bookkeeping, not gameplay records, and stay out of the trace (no kName): the level's own reply
// (OnCheckPointEvent) is traced.
namespace engine {
class GameObject;
}  // namespace engine

namespace curbside {

// The car drove through a station's or a checkpoint's indicator volume (tagged "PickUpIndicator")
// on a normal level; the level's indicator on that object plays its passing effect and counts a
// checkpoint.
struct CarPassedIndicator {
  engine::GameObject* indicator;
};

}  // namespace curbside

#pragma once
// The delivery subsystem's template component types and the pool its guests and parcels come
// from. Main thread only.
#include <string>

namespace engine {
class ComponentRegistry;
class InstancePool;
class Scene;
}  // namespace engine

namespace curbside {

// Pool template of the parcel (assets/templates/parcels/BoxPackage.json).
inline const std::string kParcelTemplate = "BoxPackage";
// Parcels are drawn at this scale wherever they are spawned, on the ground or stacked on the car.
inline constexpr float kParcelScale = 0.5f;
// Pool template of a bonus route's cash pick-up (assets/templates/cash/CashItem.json).
inline const std::string kCashTemplate = "CashItem";
// The scene's common object pool, shared with the hazards and rag dolls.
inline const std::string kDeliveryPoolName = "Enemy";

// Registers "Guest", "PersonAnimator" and "BoxPackageItem" and the engine's own types. Idempotent.
void RegisterDeliveryComponents(engine::ComponentRegistry& registry);

// The scene's pool "Enemy" (made when there is none) with the 24 guest templates and the parcel
// registered under their pool names. A template that cannot be read is logged and left out.
engine::InstancePool& DeliveryPool(engine::Scene& scene);

}  // namespace curbside

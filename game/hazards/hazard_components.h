#pragma once
// The hazards' template component types and pools. Main thread only.
#include <string>

namespace engine {
class ComponentRegistry;
class InstancePool;
class Scene;
}  // namespace engine

namespace curbside {

// Pool templates of the crossing pedestrians and the crash's rag doll, in the pool "Enemy".
inline const std::string kManWalk = "ManWalk";
inline const std::string kWomanWalk = "WomanWalk";
inline const std::string kRagdoll = "Ragdoll";

// Registers "TrainSpawner", "TrainControl", "ManSpawner", "RoadCrossManControl", "CarSpawner",
// "EnemyCarControl" and "Obstacle" with the engine's own types. Idempotent; the level director
// calls it when it wakes. The rag doll's own component belongs to the vehicle
// (RegisterRagdollComponent), which the director registers beside these.
void RegisterHazardComponents(engine::ComponentRegistry& registry);

// The scene's pool "CarEnemy" (made when there is none) with "E_car_01_And" .. "E_car_34_And",
// and the walkers and rag doll added to the pool "Enemy". Templates that cannot be read are
// logged and left out.
engine::InstancePool& HazardPools(engine::Scene& scene);

}  // namespace curbside

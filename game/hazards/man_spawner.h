#pragma once
// A pedestrian crossing: every 8 to 12 s of game time it takes a walker ("ManWalk" or "WomanWalk")
// from the level's pool "Enemy" and lets it walk the crossing's path. A walker that the player's
// car hits freezes every walker of its crossing and stops the crossing until the continue starts
// it again. Main thread only.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/scene/component.h"
#include "game/hazards/hazard_spawner.h"

#include <string>
#include <vector>

namespace engine {
class Random;
}  // namespace engine

namespace curbside {

class RoadCrossManControl;

// "ManWalk" or "WomanWalk", each equally likely: the pool template of the next crossing pedestrian.
std::string RandomWalkName(engine::Random& random);

class ManSpawner : public engine::Component, public HazardSpawner {
 public:
  engine::Handle<engine::PathComponent> path;
  // The object whose Path the spawner takes when it starts, as the template names it.
  engine::Handle<engine::GameObject> pathObject;
  float MaxSpawnTime = 10;
  float MinSpawnTime = 8;
  // Walkers sent and still out, in sending order; entries of walkers gone read empty and are
  // skipped (and dropped when the next walker is listed).
  std::vector<engine::Handle<RoadCrossManControl>> SpawnedRoadCrossMen;
  std::vector<engine::Handle<engine::GameObject>> EnemyRoadCrossMen;
  engine::RoutineId spawnerRoutine = 0;

  // Starts the walker loop; a loop that is already running is stopped first, so a crossing never
  // runs two.
  void StartSpawner();
  void StartSpawn() override { StartSpawner(); }
  void StopSpawner() override;
  // Every walker of this crossing still out goes back to the pool.
  void DestroySpawnMan();
  // Stops every walker of this crossing where it is.
  void StopWalkers();
  // Drops a walker from the lists (it reached its end or a "ManDestroyer").
  void Forget(RoadCrossManControl& walker);

 protected:
  void Start() override;

 private:
  engine::Routine WalkerLoop();
  void SendWalker();
};

}  // namespace curbside

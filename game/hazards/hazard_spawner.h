#pragma once
// What the level director asks of a hazard spawner (enemy cars, pedestrians): stop and start
// spawning. A spawner announces itself when it starts (HazardSpawnerStarted, hazard_events.h)
// and the director lists it in LevelController::carSpawners / manSpawners.
namespace curbside {

class HazardSpawner {
 public:
  virtual ~HazardSpawner() = default;
  virtual void StopSpawner() = 0;
  virtual void StartSpawn() = 0;
};

}  // namespace curbside

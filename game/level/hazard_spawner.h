#pragma once
// What the level director asks of a hazard spawner (enemy cars, pedestrians): stop and start
// spawning. Spawners register in LevelController::carSpawners / manSpawners when they start.
namespace curbside {

class HazardSpawner {
 public:
  virtual ~HazardSpawner() = default;
  virtual void StopSpawner() = 0;
  virtual void StartSpawn() = 0;
};

}  // namespace curbside

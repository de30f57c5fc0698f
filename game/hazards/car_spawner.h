#pragma once
// A road that enemy cars drive: between `MinSpawnTime` and `MaxSpawnTime` seconds of game time
// (the template's values) it takes a random car "E_car_01_And" .. "E_car_34_And" from the pool
// "CarEnemy" and lets it drive the path. A car the player's car hits freezes with every car of its
// spawner and stops the spawner until the continue starts it again. Main thread only.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/component.h"
#include "game/hazards/hazard_spawner.h"

#include <string>
#include <vector>

namespace curbside {

class EnemyCarControl;

// The pool name of enemy car n (1 to 34): "E_car_07_And", "E_car_10_And".
std::string EnemyCarName(int n);
inline constexpr int kEnemyCarCount = 34;
inline const std::string kCarEnemyPoolName = "CarEnemy";

class CarSpawner : public engine::Component, public HazardSpawner {
 public:
  engine::Handle<engine::PathComponent> path;
  // The object whose Path the spawner takes when it starts, as the template names it.
  engine::Handle<engine::GameObject> pathObject;
  float MinSpawnTime = 3;
  float MaxSpawnTime = 6;
  std::vector<engine::Handle<engine::GameObject>> EnemyCars;
  std::vector<engine::Handle<EnemyCarControl>> SpawnedCars;
  engine::Handle<EnemyCarControl> lastSpawnedCar;
  engine::RoutineId spawnerRoutine = 0;
  engine::Handle<engine::InstancePool> poolManager;

  // Starts the car loop; a loop that is already running is stopped first.
  void StartSpawnCar();
  void StartSpawn() override { StartSpawnCar(); }
  // Only while this spawner exists and is active: stops its loop.
  void StopSpawner() override;
  // Every car of this spawner still out goes back to the pool.
  void DestroySpawnCar();
  void StopCars();
  // A car of a random template at the spawner's pose, or nullptr (logged).
  engine::GameObject* GetRandomEnemyCar();
  void Forget(EnemyCarControl& car);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine CarLoop();
};

}  // namespace curbside

/*
 * Sends cars down one path and drives them. A routine waits, takes a random car from the pool,
 * gives it the path and a handle back to the spawner, puts it at the path's start and announces
 * it. From then on the car moves itself each frame, and at the path's end it has the spawner
 * forget it before it returns to the pool. A hit by the player's car runs the other way: the car
 * stops the spawner's routine, then every listed car.
 */
#include "game/hazards/car_spawner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/game_feedback.h"
#include "game/core/player_car.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/hazard_events.h"
#include "game/hazards/hazard_motion.h"

#include <fmt/format.h>

#include <algorithm>

namespace curbside {

// HazardPools registers the cars under the names built here and GetRandomEnemyCar asks for them by
// the same names, so the format has to match the templates under hazards/.
std::string EnemyCarName(int n) {
  std::string number = n < 10 ? fmt::format("0{}", n) : fmt::format("{}", n);
  return fmt::format("E_car_{}_And", number);
}

// --- The spawner ---

void CarSpawner::Awake() {
  if (auto* pool = engine::InstancePool::Find(GetWorld(), kCarEnemyPoolName)) poolManager = pool->HandleAs<engine::InstancePool>();
}

void CarSpawner::Start() {
  ResolvePath(path, pathObject);
  if (!path.Valid()) engine::Log::Error("{}: no path; what it sends stands still", gameObject().Name());
  StartSpawnCar();
  GetWorld().Bus().Raise(HazardSpawnerStarted{GetHandle(), /*pedestrians=*/false});
}

void CarSpawner::StartSpawnCar() {
  if (spawnerRoutine) StopRoutine(spawnerRoutine);
  spawnerRoutine = StartRoutine(CarLoop(), "CarSpawner.CarLoop");
}

void CarSpawner::StopSpawner() {
  // An inactive spawner keeps its routine id; StartSpawnCar stops that id before it starts a new
  // loop.
  if (!IsActiveAndEnabled() || gameObject().IsDestroying()) return;
  StopAllRoutines();
  spawnerRoutine = 0;
}

// Waiting first means no car appears at the moment of starting, and a failed round goes back
// through the wait instead of spinning.
engine::Routine CarSpawner::CarLoop() {
  while (true) {
    co_await engine::WaitSeconds{GetWorld().GetRandom().Range(MinSpawnTime, MaxSpawnTime)};
    engine::GameObject* o = GetRandomEnemyCar();
    if (!o) continue;
    auto* car = o->GetComponent<EnemyCarControl>();
    if (!car) {
      engine::Log::Error("CarSpawner: {} is not an enemy car", o->Name());
      if (auto* m = o->GetComponent<engine::PoolMember>()) m->Despawn();
      continue;
    }
    std::erase_if(EnemyCars, [](auto& h) { return !h.Valid(); });
    std::erase_if(SpawnedCars, [](auto& h) { return !h.Valid(); });
    EnemyCars.push_back(o->GetHandle());
    lastSpawnedCar = car->HandleAs<EnemyCarControl>();
    // Both are set for every run because OnDespawned clears them.
    car->path = path;
    car->carSpawner = HandleAs<CarSpawner>();
    PlaceAtPathStart(path, o->transform());
    SpawnedCars.push_back(lastSpawnedCar);
    GetWorld().Bus().Raise(HazardSpawned{o});
  }
}

engine::GameObject* CarSpawner::GetRandomEnemyCar() {
  auto* pool = poolManager.Get();
  if (!pool) pool = engine::InstancePool::Find(GetWorld(), kCarEnemyPoolName);
  if (!pool) {
    engine::Log::Error("CarSpawner: there is no pool \"{}\"", kCarEnemyPoolName);
    return nullptr;
  }
  poolManager = pool->HandleAs<engine::InstancePool>();
  // The integer range leaves out its upper bound, so the + 1 lets car 34 be drawn.
  int n = GetWorld().GetRandom().Range(1, kEnemyCarCount + 1);
  return pool->Spawn(EnemyCarName(n), transform().Position(), transform().Rotation());
}

void CarSpawner::DestroySpawnCar() {
  // Taking the list out first keeps this loop valid if a HazardRemoved listener changes
  // SpawnedCars.
  auto cars = std::exchange(SpawnedCars, {});
  EnemyCars.clear();
  for (auto& h : cars)
    if (auto* c = h.Get()) {
      GetWorld().Bus().Raise(HazardRemoved{&c->gameObject()});
      c->Despawn();
    }
}

void CarSpawner::StopCars() {
  for (auto& h : SpawnedCars)
    if (auto* c = h.Get()) c->Running = false;
}

void CarSpawner::Forget(EnemyCarControl& car) {
  auto h = car.HandleAs<EnemyCarControl>();
  auto o = car.gameObject().GetHandle();
  std::erase_if(SpawnedCars, [&](auto& e) { return e == h || !e.Valid(); });
  std::erase_if(EnemyCars, [&](auto& e) { return e == o || !e.Valid(); });
}

// --- One car ---

void EnemyCarControl::Start() {
  if (auto* m = gameObject().GetComponent<engine::PoolMember>()) _despawner = m->HandleAs<engine::PoolMember>();
}

void EnemyCarControl::OnSpawned() {
  _speed = 15;
  Running = true;
  hitWithCar = false;
}

void EnemyCarControl::OnDespawned() {
  path.Reset();
  carSpawner.Reset();
  Running = false;
  // PlaceAtPathStart sets only the pose, so with 120 units left over here the next run would carry
  // on from 120 instead of the start.
  _distanceTravelled = 0;
  // A car pushed away by a hit was handed to physics; it drives by its path again next time.
  if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) {
    rb->isKinematic = true;
    rb->velocity = glm::vec3(0);
    rb->angularVelocity = glm::vec3(0);
  }
}

void EnemyCarControl::Despawn() {
  auto* m = _despawner.Get();
  // Covers a return to the pool before Start has filled _despawner.
  if (!m) m = gameObject().GetComponent<engine::PoolMember>();
  if (m) m->Despawn();
}

void EnemyCarControl::Update() {
  if (!Running) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  auto step = StepAlongPath(path, _distanceTravelled, _speed, dt, transform());
  if (step != HazardStep::ReachedEnd && step != HazardStep::Lost) return;
  // Forget has to come before Despawn, since OnDespawned clears carSpawner. OnDisable raises
  // HazardRemoved again for the same car, so listeners must accept a repeat.
  GetWorld().Bus().Raise(HazardRemoved{&gameObject()});
  if (auto* s = carSpawner.Get()) s->Forget(*this);
  Despawn();
}

void EnemyCarControl::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayerCar(collision.other.Get())) return;
  Running = false;
  if (auto* s = carSpawner.Get()) {
    // Stopping the loop as well keeps new cars from driving into the frozen ones.
    s->StopSpawner();
    s->StopCars();
  }
  if (VibrationOn(GetWorld())) FeedbackOf(GetWorld()).Vibrate();
}

// Back in the pool or destroyed: the car's traffic warnings forget it.
void EnemyCarControl::OnDisable() { GetWorld().Bus().Raise(HazardRemoved{&gameObject()}); }

}  // namespace curbside

/*
 * Sends pedestrians over one crossing and walks them across. A routine waits, takes a walker from
 * the pool shared with the guests, hands it the path and a handle back to the spawner, then lists
 * and announces it. The walker steps itself along the path each frame and leaves through Finish,
 * at the path's end or at a tagged volume ahead of it. When the player's car hits a walker, it
 * stops the routine and every listed walker.
 */
#include "game/hazards/man_spawner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/instance_pool.h"
#include "engine/pool/pool_member.h"
#include "engine/scene/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_feedback.h"
#include "game/core/player_car.h"
#include "game/delivery/delivery_components.h"
#include "game/hazards/hazard_events.h"
#include "game/hazards/hazard_motion.h"
#include "game/hazards/road_cross_man_control.h"

#include <algorithm>

namespace curbside {

std::string RandomWalkName(engine::Random& random) {
  // A draw of 0 gives ManWalk and 1 gives WomanWalk; the results must equal kManWalk and
  // kWomanWalk, the names HazardPools registers.
  return std::string(random.Range(0, 2) == 0 ? "Man" : "Woman") + "Walk";
}

// --- The crossing ---

void ManSpawner::Start() {
  ResolvePath(path, pathObject);
  if (!path.Valid()) engine::Log::Error("{}: no path; what it sends stands still", gameObject().Name());
  // These replace whatever the fields held, and are set before StartSpawner because the loop draws
  // its first wait from them.
  MaxSpawnTime = 12;
  MinSpawnTime = 8;
  StartSpawner();
  GetWorld().Bus().Raise(HazardSpawnerStarted{GetHandle(), /*pedestrians=*/true});
}

void ManSpawner::StartSpawner() {
  if (spawnerRoutine) StopRoutine(spawnerRoutine);
  spawnerRoutine = StartRoutine(WalkerLoop(), "ManSpawner.WalkerLoop");
}

void ManSpawner::StopSpawner() {
  // Ends every routine of this component, so a second routine added here would stop with the loop.
  StopAllRoutines();
  spawnerRoutine = 0;
}

engine::Routine ManSpawner::WalkerLoop() {
  while (true) {
    co_await engine::WaitSeconds{GetWorld().GetRandom().Range(MinSpawnTime, MaxSpawnTime)};
    SendWalker();
  }
}

void ManSpawner::SendWalker() {
  // Walkers share the pool "Enemy" with the guests and the rag dolls.
  engine::GameObject* o = DeliveryPool(gameObject().GetScene())
                              .Spawn(RandomWalkName(GetWorld().GetRandom()), transform().Position(), transform().Rotation());
  if (!o) return;  // logged by the pool
  auto* walker = o->GetComponent<RoadCrossManControl>();
  if (!walker) {
    engine::Log::Error("ManSpawner: {} is not a walker", o->Name());
    if (auto* m = o->GetComponent<engine::PoolMember>()) m->Despawn();
    return;
  }
  // OnDespawned clears both, so a reused walker needs them again before its first step.
  walker->path = path;
  walker->manSpawner = HandleAs<ManSpawner>();
  PlaceAtPathStart(path, o->transform());
  std::erase_if(SpawnedRoadCrossMen, [](auto& h) { return !h.Valid(); });
  std::erase_if(EnemyRoadCrossMen, [](auto& h) { return !h.Valid(); });
  SpawnedRoadCrossMen.push_back(walker->HandleAs<RoadCrossManControl>());
  EnemyRoadCrossMen.push_back(o->GetHandle());
  GetWorld().Bus().Raise(HazardSpawned{o});
}

void ManSpawner::DestroySpawnMan() {
  // The list is moved out first, so a listener that changes SpawnedRoadCrossMen cannot disturb
  // this loop.
  auto walkers = std::exchange(SpawnedRoadCrossMen, {});
  EnemyRoadCrossMen.clear();
  for (auto& h : walkers)
    if (auto* w = h.Get()) {
      GetWorld().Bus().Raise(HazardRemoved{&w->gameObject()});
      w->OnDespawn();
    }
}

void ManSpawner::StopWalkers() {
  // Stopped walkers stay listed, so DestroySpawnMan can still return them to the pool.
  for (auto& h : SpawnedRoadCrossMen)
    if (auto* w = h.Get()) w->Running = false;
}

void ManSpawner::Forget(RoadCrossManControl& walker) {
  auto h = walker.HandleAs<RoadCrossManControl>();
  auto o = walker.gameObject().GetHandle();
  std::erase_if(SpawnedRoadCrossMen, [&](auto& e) { return e == h || !e.Valid(); });
  std::erase_if(EnemyRoadCrossMen, [&](auto& e) { return e == o || !e.Valid(); });
}

// --- One walker ---

void RoadCrossManControl::OnSpawned() {
  _speed = 3;
  Running = true;
}

void RoadCrossManControl::OnDespawned() {
  path.Reset();
  manSpawner.Reset();
  Running = false;
  // A leftover distance would make the next crossing begin partway along the path.
  distanceTravelled = 0;
}

void RoadCrossManControl::OnDespawn() {
  if (auto* m = gameObject().GetComponent<engine::PoolMember>()) m->Despawn();
}

// Shared ending for Update and OnTriggerEnter. The order matters: listeners hear of the walker
// while it is still out, and Forget needs manSpawner, which OnDespawned clears.
void RoadCrossManControl::Finish() {
  GetWorld().Bus().Raise(HazardRemoved{&gameObject()});
  if (auto* s = manSpawner.Get()) s->Forget(*this);
  OnDespawn();
}

void RoadCrossManControl::Update() {
  if (!Running) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  auto step = StepAlongPath(path, distanceTravelled, _speed, dt, transform());
  if (step == HazardStep::ReachedEnd || step == HazardStep::Lost) Finish();
}

void RoadCrossManControl::OnTriggerEnter(engine::GameObject& other) {
  if (!other.CompareTag("ManDestroyer")) return;
  // A crossing has a volume at each kerb; the one the walker set out from lies behind it.
  glm::vec3 toVolume = other.transform().Position() - transform().Position();
  // With Forward (0, 0, 1), a volume offset by (0, 0, -1) gives -1 and is ignored, while one at
  // (0, 0, 8) gives 8 and ends the walk. A volume exactly beside the walker gives 0 and is ignored
  // too.
  if (glm::dot(toVolume, transform().Forward()) <= 0) return;
  Finish();
}

void RoadCrossManControl::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayerCar(collision.other.Get())) return;
  // Cleared here first, so a walker without a spawner stops as well.
  Running = false;
  if (auto* s = manSpawner.Get()) {
    s->StopSpawner();
    s->StopWalkers();
  }
  if (VibrationOn(GetWorld())) FeedbackOf(GetWorld()).Vibrate();
}

}  // namespace curbside

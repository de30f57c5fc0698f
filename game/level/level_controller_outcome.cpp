// The level director's outcome operations: entering play, win, fail and the continue offer,
// continuing after a crash, advancing to the next level and retrying (the pay-outs, the next
// level and the retry are the level's rules, LevelRules); and the level's hazards and brake marks.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "engine/pool/instance_pool.h"
#include "engine/pool/pool_member.h"
#include "game/delivery/delivery_components.h"
#include "game/vehicle/camera_transparency.h"
#include "game/hazards/hazard_events.h"
#include "game/hazards/hazard_spawner.h"
#include "game/hazards/man_spawner.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_indicator.h"
#include "game/vehicle/car_events.h"
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"
#include "game/vehicle/brake_mark.h"
#include "game/vehicle/car_controller.h"

#include <algorithm>
#include <utility>

namespace curbside {
namespace {
// Brake marks are pooled under this name; a few are made on first use, more when skids overlap.
constexpr const char* kBrakeMarkTemplate = "BrakeMark";
constexpr int kBrakeMarksAhead = 6;

// Starts or stops the spawners in the list. An entry whose handle gives null, or whose component
// is not a HazardSpawner, fails the cast and is skipped.
void ForSpawners(std::vector<engine::Handle<engine::Component>>& list, bool start) {
  for (auto& h : list)
    if (auto* s = dynamic_cast<HazardSpawner*>(h.Get())) {
      if (start) s->StartSpawn();
      else s->StopSpawner();
    }
}
}  // namespace

void LevelController::PlayLevel() { GetWorld().Service<LevelScreens>().PlayLevel(); }

void LevelController::CheckpointReached() { GetWorld().Service<LevelScreens>().CheckpointReached(); }

void LevelController::WinLevel() {
  // Paid before any screen hears of it: what a win pays never waits on a screen.
  bool bonus = IsBonusMap();
  _rules.Win(bonus);
  if (bonus) GetWorld().Service<LevelScreens>().WinLevelBonus();
  else GetWorld().Service<LevelScreens>().WinLevel();
}

void LevelController::FailedLevel() { GetWorld().Service<LevelScreens>().FailedLevel(false); }

void LevelController::ContinueLevel() { GetWorld().Service<LevelScreens>().ContinueLevel(); }

// The counterpart of StopSpawn and StopSpawnMan: the car resumes first, then both kinds of spawner
// start again.
void LevelController::ContinuesGame() {
  if (auto* car = GetCar()) car->ContinuesGame();
  ContinuesSpawn();
  ContinuesSpawnMan();
}

void LevelController::ListenToHazardsAndCar() {
  ListenWhileActive<HazardSpawnerStarted>([this](const HazardSpawnerStarted& e) {
    auto& list = e.pedestrians ? manSpawners : carSpawners;
    if (std::find(list.begin(), list.end(), e.spawner) == list.end()) list.push_back(e.spawner);
  });
  ListenWhileActive<HazardSpawned>([this](const HazardSpawned& e) {
    if (e.hazard) AddEnemy(*e.hazard);
  });
  ListenWhileActive<HazardRemoved>([this](const HazardRemoved& e) {
    if (e.hazard) RemoveEnemy(*e.hazard);
  });
  // A hit stops the spawners of the kind that hit; the car crashes on the same report.
  ListenWhileActive<OnObstacleHit>([this](const OnObstacleHit& e) {
    if (e.isHuman) StopSpawnMan();
    else StopSpawn();
  });
  ListenWhileActive<OnConfirmPickUpVipPassengerEvent>([this](const OnConfirmPickUpVipPassengerEvent& e) {
    if (!e.pickUpVipGuest) DeclineVipGuest();
  });
  ListenWhileActive<CarPassedIndicator>([](const CarPassedIndicator& e) {
    if (auto* indicator = e.indicator ? PickUpIndicator::LiveOn(*e.indicator) : nullptr) indicator->EffectEnd();
  });
}

std::vector<engine::GameObject*> LevelController::SegmentObjects() const {
  std::vector<engine::GameObject*> out;
  out.reserve(_maps.size());
  for (auto* m : _maps) out.push_back(m ? &m->gameObject() : nullptr);
  return out;
}

void LevelController::StopSpawn() { ForSpawners(carSpawners, false); }
void LevelController::ContinuesSpawn() { ForSpawners(carSpawners, true); }
void LevelController::StopSpawnMan() { ForSpawners(manSpawners, false); }
void LevelController::ContinuesSpawnMan() { ForSpawners(manSpawners, true); }

void LevelController::ResetEnemy() {
  // The member list is emptied first, so a RemoveEnemy call made while a hazard is torn down does
  // not alter the list being walked.
  auto enemies = std::exchange(allEnemies, {});
  for (auto& h : enemies) {
    auto* o = h.Get();
    if (!o || o->IsDestroying()) continue;
    auto* member = o->GetComponent<engine::PoolMember>();
    // Destroying is the fallback for a hazard that has no PoolMember or whose pool does not take
    // it back.
    if (!member || !member->Despawn()) o->GetScene().Destroy(*o);
  }
  CheckNotification::Lists(GetWorld()).ClearAll();
}

// Adding the same hazard twice keeps one entry. Dead handles are dropped on the way, so the list
// does not grow with hazards that ended without RemoveEnemy.
void LevelController::AddEnemy(engine::GameObject& hazard) {
  auto h = hazard.GetHandle();
  std::erase_if(allEnemies, [](auto& e) { return !e.Valid(); });
  if (std::find(allEnemies.begin(), allEnemies.end(), h) == allEnemies.end()) allEnemies.push_back(h);
}

void LevelController::RemoveEnemy(engine::GameObject& hazard) {
  auto h = hazard.GetHandle();
  std::erase_if(allEnemies, [&](auto& e) { return e == h || !e.Valid(); });
}

std::string LevelController::GetRandomWalk() { return RandomWalkName(GetWorld().GetRandom()); }

engine::GameObject* LevelController::GetFromPool(const std::string& name, glm::vec3 position, glm::quat rotation) {
  return DeliveryPool(gameObject().GetScene()).Spawn(name, position, rotation);
}

void LevelController::ResetBonusLevel() {
  if (auto* car = GetCar()) car->ResetBonusLevel();
}

void LevelController::NextLevel() { _rules.NextLevel(); }

void LevelController::Restart() { _rules.Restart(); }

}  // namespace curbside

namespace curbside {

// Makes the pool on first use and keeps only a handle to it. If the pool's holder is destroyed the
// handle gives null, and the next call builds a new one.
engine::InstancePool& LevelController::BrakeMarkPool() {
  if (auto* pool = _brakeMarkPool.Get()) return *pool;
  // The pool sits on the marks' holder, so idle marks wait beside the finished ones.
  engine::GameObject& holder = _transBrakeMarks ? _transBrakeMarks->gameObject() : gameObject();
  auto made = std::make_unique<engine::InstancePool>();
  made->poolName = kBrakeMarkTemplate;
  auto& pool = static_cast<engine::InstancePool&>(holder.AddComponent(std::move(made)));
  // The factory has to be registered before Prewarm, which needs it to make the first marks.
  pool.Register(kBrakeMarkTemplate, [](engine::Scene& scene, engine::Transform* parent) {
    return &BrakeMark::Create(scene, parent);
  });
  pool.Prewarm(kBrakeMarkTemplate, kBrakeMarksAhead);
  _brakeMarkPool = pool.HandleAs<engine::InstancePool>();
  return pool;
}

engine::GameObject* LevelController::GetObjBrakeMark() {
  // The mark starts at the origin without rotation, so whoever asked for it has to position it.
  return BrakeMarkPool().Spawn(kBrakeMarkTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0), _transBrakeMarks);
}

// An object without a BrakeMark component is ignored.
void LevelController::ReturnObjBrake(engine::GameObject& mark) {
  if (auto* b = mark.GetComponent<BrakeMark>()) b->Finish(_transBrakeMarks);
}

}  // namespace curbside

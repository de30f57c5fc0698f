// The level director's outcome operations: entering play, win, fail and the continue offer,
// continuing after a crash, advancing to the next level and retrying.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/world.h"
#include "engine/pool/pool_member.h"
#include "game/data/game_user_data.h"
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
#include "game/vehicle/smooth_camera_follow.h"

#include <algorithm>
#include <utility>

namespace curbside {
namespace {
// Levels past the last authored one replay a random level of the middle of the game.
constexpr int kLastLevel = 40;
constexpr int kReplayFrom = 11, kReplayTo = 39;
// Brake marks are pooled under this name; a few are made on first use, more when skids overlap.
constexpr const char* kBrakeMarkTemplate = "BrakeMark";
constexpr int kBrakeMarksAhead = 6;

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
  if (IsBonusMap()) GetWorld().Service<LevelScreens>().WinLevelBonus();
  else GetWorld().Service<LevelScreens>().WinLevel();
}

void LevelController::FailedLevel() { GetWorld().Service<LevelScreens>().FailedLevel(false); }

void LevelController::ContinueLevel() { GetWorld().Service<LevelScreens>().ContinueLevel(); }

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
  auto enemies = std::exchange(allEnemies, {});
  for (auto& h : enemies) {
    auto* o = h.Get();
    if (!o || o->IsDestroying()) continue;
    auto* member = o->GetComponent<engine::PoolMember>();
    if (!member || !member->Despawn()) o->GetScene().Destroy(*o);
  }
  CheckNotification::Lists(GetWorld()).ClearAll();
}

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

void LevelController::NextLevel() {
  ResetEnemy();
  ResetMap();
  ResetBonusLevel();
  GetWorld().Service<LevelScreens>().totalReward = 0;
  auto* gm = GetWorld().Get<GameManager>();
  if (!gm) {
    engine::Log::Error("NextLevel: no GameManager");
    return;
  }
  auto& data = gm->GetPlayerData();
  int next = data.currentLevel + 1;
  if (next > kLastLevel) next = GetWorld().GetRandom().Range(kReplayFrom, kReplayTo + 1);
  GetWorld().Bus().Note("LevelAdvanced", {{"fromLevel", data.currentLevel}, {"toLevel", next}});
  data.currentLevel = next;
  gm->LevelAdvanced(next);
  GenerateSegment(next - 1);
  gm->ChangeStateStart();
  auto* car = GetCar();
  if (car && car->rb) car->rb->isKinematic = true;
  if (car) car->AutoTogglePerspective(GameUserData(GetWorld()).IsPerspectiveModeActive());
  if (next % 10 == 0) GetWorld().Service<LevelScreens>().GetBonusLevel();
  gm->SaveData();
}

void LevelController::Restart() {
  ResetEnemy();
  ResetMap();
  ResetBonusLevel();
  if (auto* car = GetCar()) {
    if (car->rb) {
      car->rb->isKinematic = true;
      car->rb->Sleep();
    }
    car->ResetCarSmoke();
    car->ResetGuest();
    car->ResetPackage();
    car->ResetDriver();
  }
  GetWorld().Bus().Raise(OnRestartGame{});
  auto* gm = GetWorld().Get<GameManager>();
  if (!gm) return;
  GenerateSegment(gm->GetPlayerData().currentLevel - 1);
  gm->ChangeStateStart();
  if (IsBonusMap()) GetWorld().Service<LevelScreens>().GetBonusLevel();
}

}  // namespace curbside

namespace curbside {

engine::InstancePool& LevelController::BrakeMarkPool() {
  if (auto* pool = _brakeMarkPool.Get()) return *pool;
  // The pool sits on the marks' holder, so idle marks wait beside the finished ones.
  engine::GameObject& holder = _transBrakeMarks ? _transBrakeMarks->gameObject() : gameObject();
  auto made = std::make_unique<engine::InstancePool>();
  made->poolName = kBrakeMarkTemplate;
  auto& pool = static_cast<engine::InstancePool&>(holder.AddComponent(std::move(made)));
  pool.Register(kBrakeMarkTemplate, [](engine::Scene& scene, engine::Transform* parent) {
    return &BrakeMark::Create(scene, parent);
  });
  pool.Prewarm(kBrakeMarkTemplate, kBrakeMarksAhead);
  _brakeMarkPool = pool.HandleAs<engine::InstancePool>();
  return pool;
}

engine::GameObject* LevelController::GetObjBrakeMark() {
  return BrakeMarkPool().Spawn(kBrakeMarkTemplate, glm::vec3(0), glm::quat(1, 0, 0, 0), _transBrakeMarks);
}

void LevelController::ReturnObjBrake(engine::GameObject& mark) {
  if (auto* b = mark.GetComponent<BrakeMark>()) b->Finish(_transBrakeMarks);
}

}  // namespace curbside

#pragma once
// The level director of the game scene: builds one level at a time from the shipped level data,
// joins its segments' routes and hands the route to the vehicle, and owns the level's lists of
// stops, guests and parcels. The level's money and flow (its cash total, the pay-outs, the next
// level, the retry and their saves) are its LevelRules (Rules()). Main thread only.
//
// Lifecycle: Awake registers it in its world (world.Get<LevelController>(), and as the world's
// LevelStateActions and LevelLink, its shop list as the world's ShopScriptable) and loads the shipped data (unless the fields
// were filled before it woke); the first frame runs InitData(), which builds the player's current
// level 10 ms later; SetLineCar() runs 0.1 s after each GenerateSegment(). A level lives from
// GenerateSegment until the next ResetMap.
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/core/level_state_actions.h"
#include "game/data/shop_scriptable.h"
#include "game/level/city_data.h"
#include "game/level/level_data.h"
#include "game/level/level_rules.h"
#include "game/level/segment_data.h"
#include "game/level/segment_role.h"
#include "game/vehicle/level_link.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class InstancePool;
class Transform;
}  // namespace engine

namespace curbside {

class CarController;
class Guest;
class MainSegmentControl;
class Polyline;

class LevelController : public engine::Component, public LevelStateActions, public LevelLink {
 public:
  // Resource paths of the shipped data.
  std::string levelsPath = "levels/levels";
  std::string segmentsPath = "levels/segments";
  std::string citiesPath = "levels/cities";
  std::string shopPath = "data/shop";

  LevelData levelDatas;
  SegmentData segmentData;
  DataMap dataMap;          // the city table
  ShopScriptable shopData;  // prices and default paints of the cars
  // False in tests that drive GenerateSegment themselves: the first frame then builds nothing.
  bool initOnStart = true;

  engine::Transform* tranMaps = nullptr;          // parent of the segment copies
  Polyline* newLine = nullptr;                    // the joined route

  // Spawners of enemy cars and pedestrians are listed here when they announce their start
  // (HazardSpawnerStarted); hazards spawned in this level are listed in allEnemies as they come
  // out and leave (HazardSpawned, HazardRemoved).
  std::vector<engine::Handle<engine::Component>> carSpawners, manSpawners;
  std::vector<engine::Handle<engine::GameObject>> allEnemies;
  // Templates of the level-crossing trains (assets/templates/hazards/); each crossing picks one.
  // Handed to the crossings as the world's TrainTemplates when the director wakes.
  std::vector<std::string> enemyTrainControl = {"Train_01", "Train_02"};

  // Hazards: listing a live hazard once (dropping entries of hazards gone), and forgetting one.
  void AddEnemy(engine::GameObject& hazard);
  void RemoveEnemy(engine::GameObject& hazard);
  // "ManWalk" or "WomanWalk", each equally likely: the pool name of the next crossing pedestrian.
  std::string GetRandomWalk();
  // An object of the scene's pool "Enemy" at a world pose (walkers, rag dolls, guests); nullptr
  // (logged by the pool) when there is no such template.
  engine::GameObject* GetFromPool(const std::string& name, glm::vec3 position, glm::quat rotation);

  // Guest drop-off stops (the stations' dropOffPosition objects), in classification order, and
  // the current one; the same for parcels.
  engine::Handle<engine::GameObject> tranStopGuest;
  std::vector<engine::Handle<engine::GameObject>> listTranStopGuest;
  engine::Handle<engine::GameObject> tranStopPackage;
  std::vector<engine::Handle<engine::GameObject>> listTranStopPackage;
  // Guests and parcels placed in this level. They belong to their pools; these only list them.
  std::vector<engine::Handle<engine::GameObject>> listGuestInMap;
  engine::Handle<engine::GameObject> guest, vipGuest;
  std::vector<engine::Handle<engine::GameObject>> listBoxPackage;

  // Guests and parcels placed in this level, counted as they were placed.
  int GetCountGuestPlaced() const { return _countGuest; }
  int GetCountPackagePlaced() const { return _countPackage; }
  float continueTimer = 5;        // seconds of the continue offer
  int countCheckPoint = 0;        // checkpoints of the level
  int maxCol = 2, maxRow = 3;                       // parcel grid size

  // Where guests and parcels are placed at a classified pick-up station. Guest and parcel
  // placement fills these in; while they are empty only the counts and stop lists are kept.
  std::function<void(MainSegmentControl& station, bool firstGuest)> placeGuestHook;
  std::function<void(MainSegmentControl& station, int count, int goldConfig)> placePackagesHook;

  // Loads the levels, segment table, city table and shop list from the resource paths, checks
  // every level against its templates and logs each problem with its file, level and segment.
  // True when there are levels to build (broken levels are kept but refuse to build).
  bool LoadData();

  // Builds the level of the player's current level, 10 ms of game time from now. A level number
  // outside the data (a damaged save) or a level that cannot be built falls back to level 1.
  void InitData();
  // Builds level `id` (0-based) under tranMaps and schedules SetLineCar 0.1 s later. False, with
  // the reason logged and kept in LastError(), when the level is missing, empty or broken; the
  // vehicle then stays inactive and no copy of the failed level is left.
  bool GenerateSegment(int id);
  // Joins the segments' polylines into newLine and hands the route to the vehicle.
  void SetLineCar();
  // Clears the hazards (ResetEnemy), destroys every segment copy (last child first) and empties the
  // copies and spawner lists.
  void ResetMap();

  // Classifies segment i of n and arms its station (see segment_role.h).
  void CheckPickUpPoint(MainSegmentControl& segment, int i, int n, bool isBonus, int numberPackage, int goldConfig);

  // True when the player's currentLevel is a multiple of 10 (without a GameManager: the level
  // last built).
  bool IsBonusMap() const;
  // The city of the current level, as the HUD will report it: the first city whose range holds
  // currentLevel - 1; -1 when none does.
  int CurrentCityIndex() const;

  CarController* GetCar() const;
  // Reloads the car's body with the equipped car at the scale of the view it is seen in (after a
  // garage purchase or choice).
  void UpdateCarSkin();
  void SetCar(CarController* car);
  // Makes `car` this director's: its delivery steps, brake marks and rewards come from here.
  void LinkCar(CarController& car);
  engine::Transform* GetTranBrakeMarks() const { return _transBrakeMarks; }
  engine::Transform* GetTranStopGuest() const override;
  engine::Transform* GetTranStopPackage() const override;
  int GetCountGuestInMap() const override { return static_cast<int>(listGuestInMap.size()); }
  const engine::Handle<engine::GameObject>& CurrentGuest(bool vip) const override { return vip ? vipGuest : guest; }
  const std::vector<engine::Handle<engine::GameObject>>& LiveHazards() const override { return allEnemies; }
  std::vector<engine::GameObject*> SegmentObjects() const override;
  std::optional<glm::vec3> PackagePointAt(const engine::GameObject& stopVolume) const override;
  int GetCountPackage() const override { return static_cast<int>(listBoxPackage.size()); }
  const std::vector<engine::Handle<engine::GameObject>>& GetListBoxPackage() const override { return listBoxPackage; }

  // The segment copies of the level, in driving order, and their route polylines (one each).
  const std::vector<MainSegmentControl*>& GetMaps() const { return _maps; }
  const std::vector<engine::Handle<Polyline>>& GetListLine() const { return _listLine; }
  // Parcels being delivered at the current parcel stop.
  int GetCurrentCountPackage() const { return _currentCountPackage; }
  // The joined route as last handed to the vehicle, and its turn indices.
  const std::vector<int>& RouteTurns() const { return _routeTurns; }
  // The reason the last GenerateSegment failed, empty after a success.
  const std::string& LastError() const { return _lastError; }
  // The level index last built (or attempted), -1 before the first.
  int BuiltLevel() const { return _builtLevel; }

  // The level's money and flow (the total, the pay-outs, next level and retry, the saves).
  LevelRules& Rules() { return _rules; }
  const LevelRules& Rules() const { return _rules; }

  // Level outcome: the entry actions of the game states and the level-end buttons.
  void PlayLevel() override;
  void CheckpointReached();
  void WinLevel() override;
  void FailedLevel() override;
  void ContinueLevel() override;
  // The continue was granted: the car resumes and the hazard spawners start again.
  void ContinuesGame() override;
  bool TakeContinue() override { return _rules.Continue(); }
  // The win screen's next button: advance (past 40 to a random level in 11..39), rebuild, save.
  void NextLevel() override;
  // The lose screen's retry button: rebuild the same level; nothing is saved.
  void Restart();
  // Every listed hazard still out leaves (pooled ones go back to their pool) and the list empties.
  void ResetEnemy();
  void ResetBonusLevel();
  void StopSpawn();
  void ContinuesSpawn();
  void StopSpawnMan();
  void ContinuesSpawnMan();

  // Reusable brake marks from the pool "BrakeMark" (a few made on first use, more while every one
  // is out), and handing one back to be left on the road, faded and returned to the pool.
  engine::GameObject* GetObjBrakeMark();
  void ReturnObjBrake(engine::GameObject& mark);

  // Guests and parcels
  // Guests and parcels come from the scene's pool "Enemy" and are listed here as handles: a guest
  // or parcel that went back to its pool reads empty and is never shown, moved or returned again
  // through these lists. A guest goes back to its pool when it boards and comes out again (a new
  // instance, listed in its place) at its drop-off.
  //
  // Fills placeGuestHook and placePackagesHook with GenerateNormalGuest and GeneratePackage.
  void InstallDeliveryHooks();
  // A guest of a random template at the station's ManStandingPoint, 0.1 m up, appended to
  // listGuestInMap; nullptr (logged) when the segment has no pick-up station or the pool no
  // such template.
  Guest* GenerateNormalGuest(MainSegmentControl& control);
  // The same at the station's VipStandingPoint, as a VIP guest. No level step places one.
  Guest* GenerateVipGuest(MainSegmentControl& control);
  // Places a VIP guest at the station and counts it among the level's guests, as the set-up
  // counts a normal guest it places; call SetLineCar afterwards so the vehicle expects it too.
  // nullptr (logged, nothing counted) when no guest could be placed.
  Guest* PlaceVipGuest(MainSegmentControl& control);
  // "Man" or "Woman" followed by an outfit other than Walk, each equally likely.
  std::string RandomGuestName() const;
  // After a delivery that leaves guests to deliver: the next guest and its stop become current.
  void NextGuest() override;
  // Returns every listed guest still out to its pool and empties the guest lists.
  void ClearGuest();
  // Lays out up to maxCol x maxRow parcels on the ground at the station's ManStandingPoint and
  // returns how many. More than the grid holds is a data error: logged, and only the parcels
  // laid out count toward the level.
  int GeneratePackage(MainSegmentControl& control, int countPackage, int goldConfig);
  // After a parcel delivery that leaves parcels to deliver: the next parcel stop becomes current.
  void NextPackage() override;
  // The car's stack unloads `count` parcels onto the grid at `destination`.
  void ClearPackageOnCar(int count, engine::GameObject* destination) override;
  // Returns every listed parcel still out to its pool and empties the parcel lists.
  void ResetPackage();
  // Brings guest `index` of listGuestInMap back out at `position` for its drop-off: the same
  // object while it is still out, otherwise a new one of its template, listed in its place (and
  // made `guest` or `vipGuest` if it was). nullptr (logged) for an index that is not listed.
  Guest* RespawnGuest(int index, glm::vec3 position) override;
  // Where `who` stands in listGuestInMap (a handle that went empty still matches), or -1.
  int IndexOfGuest(const engine::Handle<engine::GameObject>& who) const override;
  // True once a VIP guest was placed in this level, whether or not it is out of its pool now.
  bool HasVipGuest() const override { return !(vipGuest == engine::Handle<engine::GameObject>()); }
  // The extra-passenger offer was declined: the VIP guests leave the level's count and list.
  void DeclineVipGuest();

  std::string objBoxPackage = "BoxPackage";     // parcel pool template

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int _countGuest = 0;                            // guests placed
  int _countPackage = 0;                          // parcels placed
  engine::Transform* _transBrakeMarks = nullptr;  // parent of finished brake marks
  std::vector<MainSegmentControl*> _maps;         // the segment copies, in order
  int _currentCountPackage = 0;                   // parcels being delivered
  std::vector<engine::Handle<Polyline>> _listLine;  // one route polyline per segment, in order
  std::vector<std::vector<int>> _listIdCoordinates; // turn indices per segment
  std::vector<std::string> _listGuestTemplate;      // the pool template of each listed guest, same order
  float _offsetZ = 0.6f, _offsetX = 0.6f;           // parcel grid spacing, metres

  void BuildCurrentLevel();
  // The hazards' and the car's notices this director answers: spawners and hazards to list, the
  // hit that stops the spawners of its kind, the declined extra passenger, the car passing an
  // indicator.
  void ListenToHazardsAndCar();
  bool Fail(std::string message);
  void AddStop(StopList list, MainSegmentControl& segment);
  void CancelPendingRoute();
  engine::InstancePool& BrakeMarkPool();

  LevelRules _rules{*this};
  engine::Handle<CarController> _car;
  engine::Handle<engine::InstancePool> _brakeMarkPool;
  std::vector<int> _routeTurns;
  std::string _lastError;
  int _builtLevel = -1;
  engine::RoutineId _routeCall = 0;
  engine::RoutineId _initCall = 0;
};

}  // namespace curbside

/*
 * Loads the level tables and turns one level at a time into segment copies, stop lists and a
 * single route for the car. GenerateSegment clears the previous level's deliveries and lets
 * LevelBuilder place the segments. The builder calls back for each segment, and CheckPickUpPoint
 * then gives it a role, counts its guests and parcels and lists its stop. SetLineCar runs shortly
 * afterwards on the collected lines and wakes the car. Both the build and the route are delayed
 * calls whose ids are kept, so a newer request can cancel an older one.
 */
#include "game/level/level_controller.h"
#include "game/level/level_screens.h"

#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/core/game_manager.h"
#include "game/data/car_collections.h"
#include "game/data/interior_collections.h"
#include "game/hazards/hazard_components.h"
#include "game/hazards/train_spawner.h"
#include "game/level/level_builder.h"
#include "game/level/level_check.h"
#include "game/level/level_components.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_point_activity.h"
#include "game/level/polyline.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/vehicle_components.h"

#include <fmt/format.h>

namespace curbside {
namespace {
constexpr double kInitDelay = 0.01;   // seconds from InitData to the build
constexpr double kRouteDelay = 0.1;   // seconds from GenerateSegment to SetLineCar

// Looks among the direct children first, so an object already present in the scene is used and a
// second one of the same name isn't made.
engine::Transform* ChildNamed(engine::GameObject& parent, const std::string& name) {
  for (auto* c : parent.transform().Children())
    if (c->gameObject().Name() == name) return c;
  return &parent.GetScene().CreateObject(name, &parent.transform()).transform();
}

void LogAll(const std::vector<std::string>& errors) {
  for (auto& e : errors) engine::Log::Error("{}", e);
}
}  // namespace

// Publishes the director and its parts to the world, then fills in whatever wasn't set beforehand.
// Parent transforms and the route line that were assigned earlier are kept; missing ones are found
// or created as children.
void LevelController::Awake() {
  GetWorld().Register(this);
  GetWorld().Register<LevelStateActions>(this);
  GetWorld().Register<LevelLink>(this);
  GetWorld().Register<ShopScriptable>(&shopData);
  GetWorld().Register(&_rules);
  RegisterLevelComponents(GetWorld().Components());
  HazardPools(gameObject().GetScene());
  RegisterRagdollComponent(GetWorld().Components());
  GetWorld().Service<TrainTemplates>().names = enemyTrainControl;
  ListenToHazardsAndCar();
  if (!tranMaps) tranMaps = ChildNamed(gameObject(), "Maps");
  if (!_transBrakeMarks) _transBrakeMarks = ChildNamed(gameObject(), "BrakeMarks");
  if (!newLine) {
    auto* routeObject = ChildNamed(gameObject(), "NewLine");
    newLine = routeObject->gameObject().GetComponent<Polyline>();
    if (!newLine) newLine = &routeObject->gameObject().AddComponent<Polyline>();
  }
  // Only levelInfos decides this: filling the segment or city table alone doesn't prevent the
  // load.
  if (levelDatas.levelInfos.empty()) LoadData();
}

void LevelController::Start() {
  _rules.EnsureUnlockTarget();
  _rules.ShowLevel();
  if (initOnStart) InitData();
}

// Undoes the registrations made in Awake one by one. The world was given pointers to this object
// and its members, so a registration added there needs its counterpart here.
void LevelController::OnDestroy() {
  GetWorld().Unregister(this);
  GetWorld().Unregister<LevelStateActions>(this);
  GetWorld().Unregister<LevelLink>(this);
  GetWorld().Unregister<ShopScriptable>(&shopData);
  GetWorld().Unregister(&_rules);
}

// Each table replaces the old one only if its own load succeeded, and errors are gathered and
// logged together at the end. The result depends on levels and segments alone; a failed city or
// shop table doesn't make it false.
bool LevelController::LoadData() {
  std::vector<std::string> errors;
  auto levels = LevelData::Load(levelsPath, errors);
  auto segments = SegmentData::Load(segmentsPath, errors);
  bool citiesLoaded = false;
  if (auto cities = DataMap::Load(citiesPath, errors)) {
    dataMap = std::move(*cities);
    citiesLoaded = true;
  }
  if (auto shop = ShopScriptable::Load(shopPath, errors)) shopData = std::move(*shop);
  auto& world = GetWorld();
  // Collections already present in the world are kept, so a repeated load doesn't read them again.
  if (!world.Get<CarCollections>()) CarCollections::Load(world, "data/car_collections", errors);
  if (!world.Get<InteriorCollections>()) InteriorCollections::Load(world, "data/interior_collections", errors);
  if (segments) segmentData = std::move(*segments);
  if (levels) {
    // Runs before the levels are moved into levelDatas, so the problems found travel with them and
    // GenerateSegment can refuse those levels. It reads the segmentData member, which is why the
    // segment table was moved in first.
    if (segments) CheckLevels(world.GetTemplates(), *levels, segmentData, ResourceFileLabel(levelsPath), errors);
    // A city range past the levels or a level no city covers is said when the levels load, as
    // --check-levels says it; the levels still play.
    if (citiesLoaded) CheckCities(dataMap, *levels, ResourceFileLabel(citiesPath), ResourceFileLabel(levelsPath), errors);
    levelDatas = std::move(*levels);
  }
  LogAll(errors);
  return levels && segments && levelDatas.Count() > 0;
}

void LevelController::InitData() {
  // A second request within the delay replaces the first, so one build runs, not two.
  if (_initCall) StopRoutine(_initCall);
  _initCall = Invoke([this] {
    _initCall = 0;
    BuildCurrentLevel();
  }, kInitDelay);
}

// The player's level counts from 1 and GenerateSegment from 0, hence the level - 1. Without a
// GameManager, level 1 is built.
void LevelController::BuildCurrentLevel() {
  auto* gm = GetWorld().Get<GameManager>();
  int level = gm ? gm->GetPlayerData().currentLevel : 1;
  if (GenerateSegment(level - 1)) {
    // A run that starts on a bonus level (a restart after reaching it) meets its notice, as
    // arriving there from the level before does.
    if (IsBonusMap()) _rules.MeetBonusLevel(/*save=*/true);
    return;
  }
  // The player's level cannot be built: play the first level that can, say so on screen, and
  // keep the saved level (the data may be mended by the next update).
  std::string why = _lastError;
  // The first failure was saved in why because each attempt here clears or overwrites _lastError.
  // If level 7 is broken, levels 1, 2, 3 and so on are tried in turn and 7 is skipped.
  for (int other = 1; other <= levelDatas.Count(); ++other) {
    if (other == level || !GenerateSegment(other - 1)) continue;
    _lastError = fmt::format("Level {} cannot be built ({}); playing level {}", level, why, other);
    engine::Log::Error("LevelController: {}", _lastError);
    // IsBonusMap reads the manager's current level, so it is asked after the manager has been told
    // about the substitute.
    if (gm) gm->PlayLevelInstead(other, /*winsSave=*/false);
    if (IsBonusMap()) _rules.MeetBonusLevel(/*save=*/true);
    return;
  }
  _lastError = fmt::format("No level can be built ({})", why);
  engine::Log::Error("LevelController: {}", _lastError);
}

// Always returns false, so a caller can log, clean up and leave in one return statement. The
// message is logged before it is moved into _lastError.
bool LevelController::Fail(std::string message) {
  engine::Log::Error("{}", message);
  _lastError = std::move(message);
  // A level that stops half-way leaves nothing behind: no copies, no route, no stops.
  ResetMap();
  _listLine.clear();
  _listIdCoordinates.clear();
  listTranStopGuest.clear();
  listTranStopPackage.clear();
  tranStopGuest.Reset();
  tranStopPackage.Reset();
  countCheckPoint = _countGuest = _countPackage = 0;
  return false;
}

// An id of 0 means nothing is scheduled. Without this, a route call left from an earlier level
// could run against the lines of the next one.
void LevelController::CancelPendingRoute() {
  if (_routeCall) StopRoutine(_routeCall);
  _routeCall = 0;
}

// Expects _maps to be empty, as ResetMap leaves it: segments are appended to it here, and
// CheckPickUpPoint looks up the previous segment by its index in the level.
bool LevelController::GenerateSegment(int id) {
  engine::Log::Info("GenerateSegment: {}", id);
  CancelPendingRoute();
  // Set before any check can fail, because IsBonusMap and CurrentCityIndex rely on it when there
  // is no GameManager.
  _builtLevel = id;
  _lastError.clear();
  auto* car = GetCar();
  // The car sleeps from here until SetLineCar gives it the new route; after a failure it stays
  // inactive.
  if (car) car->gameObject().SetActive(false);

  // The guests and parcels of the previous level go back to their pools.
  ClearGuest();
  _listLine.clear();
  _listIdCoordinates.clear();
  countCheckPoint = 0;
  _countGuest = 0;
  _countPackage = 0;
  if (car) {
    car->ResetGuest();
    car->ResetPackage();
  }
  ResetPackage();

  const std::string file = ResourceFileLabel(levelsPath);
  const LevelInfo* level = levelDatas.Find(id);
  if (!level)
    return Fail(fmt::format("{}: level {} does not exist ({} levels)", file, id + 1, levelDatas.Count()));
  if (level->segments.empty()) {
    engine::Log::Error("Không có segment nào để tạo!");
    _lastError = fmt::format("{}: level {} has no segments", file, id + 1);
    return false;
  }
  if (!level->problems.empty()) {
    // Starts at 1 because Fail logs the first problem itself. With three problems, the second and
    // third are logged here and the first follows.
    for (size_t i = 1; i < level->problems.size(); ++i) engine::Log::Error("{}", level->problems[i]);
    return Fail(level->problems.front());
  }

  const bool bonus = IsBonusMap();
  LevelBuilder builder(gameObject().GetScene(), segmentData, tranMaps);
  LevelBuilder::Result built;
  // The segment is listed before it is classified, so at step i the previous segment stands at
  // _maps[i - 1].
  auto classify = [&](MainSegmentControl& control, int i, int n, const SegmentInfo& seg) {
    _maps.push_back(&control);
    CheckPickUpPoint(control, i, n, bonus, seg.hasPackage ? seg.numberOfPackage : 0,
                     seg.hasPackage ? seg.goldConfigPerPackage : 0);
  };
  if (!builder.Build(*level, fmt::format("{}: level {}", file, id + 1), CurrentCityIndex(), classify, built))
    return Fail(std::move(built.error));
  // The two lists run parallel, one entry per segment, and JoinRoute later takes them together.
  _listLine = std::move(built.lines);
  _listIdCoordinates = std::move(built.turns);
  engine::Log::Info("total checkpoint:{}", countCheckPoint);
  _routeCall = Invoke([this] {
    _routeCall = 0;
    SetLineCar();
  }, kRouteDelay);
  return true;
}

// Appends the segment's drop-off stop to the guest or parcel list. The first stop also becomes the
// current one: with stops at segments 2 and 5, segment 2 is current and 5 waits. A missing stop is
// logged and leaves the list unchanged, and the build goes on.
void LevelController::AddStop(StopList list, MainSegmentControl& segment) {
  if (list == StopList::None) return;
  auto* station = segment.GetDropOffPoint();
  if (!station || !station->dropOffPosition) {
    engine::Log::Error("LevelController: segment {} has no drop-off stop for exit {}", segment.gameObject().Name(),
                       ToString(segment.direction));
    return;
  }
  auto stop = station->dropOffPosition->GetHandle();
  auto& stops = list == StopList::Guest ? listTranStopGuest : listTranStopPackage;
  auto& current = list == StopList::Guest ? tranStopGuest : tranStopPackage;
  stops.push_back(stop);
  if (stops.size() == 1) current = stop;
}

void LevelController::CheckPickUpPoint(MainSegmentControl& segment, int i, int n, bool isBonus, int numberPackage,
                                       int goldConfig) {
  SegmentRoleInput in;
  in.isPickUp = segment.CheckPickUpPoint();
  in.index = i;
  in.count = n;
  in.isBonus = isBonus;
  in.numberPackage = numberPackage;
  // For the first segment the previous-segment inputs keep their defaults. For later ones this
  // reads the type given by the preceding call, so segments must be classified in driving order.
  if (i > 0 && static_cast<size_t>(i - 1) < _maps.size() && _maps[static_cast<size_t>(i - 1)]) {
    in.previousIsPickUp = _maps[static_cast<size_t>(i - 1)]->CheckPickUpPoint();
    in.previousType = _maps[static_cast<size_t>(i - 1)]->GetTypeMap();
  }
  SegmentRole role = ClassifySegment(in);
  // The counts rise even when no hook is installed, so the numbers passed to the car don't depend
  // on anything having been placed.
  if (role.placesPackages > 0) {
    if (placePackagesHook) placePackagesHook(segment, role.placesPackages, goldConfig);
    _countPackage += role.placesPackages;
  }
  if (role.placesGuest) {
    // The second argument is computed before the count goes up, so it is true just for the first
    // guest of the level.
    if (placeGuestHook) placeGuestHook(segment, _countGuest == 0);
    _countGuest += 1;
  }
  // A role without a type leaves the segment's own type as it was.
  if (role.type) segment.SetTypeMap(*role.type);
  AddStop(role.stop, segment);
  if (role.countsCheckpoint) countCheckPoint += 1;
}

// Joins the per-segment lines into one route, stores it and hands it to the car. Without a car the
// joined line and turns are still stored, and a warning is logged.
void LevelController::SetLineCar() {
  Route route = LevelBuilder::JoinRoute(_listLine, _listIdCoordinates);
  // The separate segment lines are hidden because the joined line replaces them; a handle whose
  // line is gone is skipped.
  for (auto& h : _listLine)
    if (auto* line = h.Get()) line->SetShown(false);
  if (newLine) newLine->points = route.points;
  _routeTurns = route.turns;
  auto& points = route.points;
  auto& turns = route.turns;
  auto* car = GetCar();
  if (!car) {
    engine::Log::Warning("LevelController: no vehicle to take the route of {} points", points.size());
    return;
  }
  car->SetLineMove(points, turns, _countGuest, false, IsBonusMap(), _countPackage);
  // The car wakes after it has its route, so it doesn't start on the previous level's line.
  car->gameObject().SetActive(true);
}

void LevelController::ResetMap() {
  // Comes first, because the scheduled route call would use lines belonging to the copies
  // destroyed below.
  CancelPendingRoute();
  // The hazards go with the segments that sent them.
  ResetEnemy();
  carSpawners.clear();
  manSpawners.clear();
  if (tranMaps) {
    auto& scene = gameObject().GetScene();
    // Goes from the last child down, so a removal doesn't shift the indices still to be visited.
    for (int c = tranMaps->ChildCount() - 1; c >= 0; --c) scene.Destroy(tranMaps->GetChild(c)->gameObject());
  }
  // These are raw pointers into the copies just destroyed, so the list must be emptied along with
  // them.
  _maps.clear();
}

bool LevelController::IsBonusMap() const {
  if (auto* gm = GetWorld().Get<GameManager>()) return gm->GetPlayerData().currentLevel % 10 == 0;
  // _builtLevel counts from 0, so 9 means level 10, a bonus level. The >= 0 test keeps the initial
  // -1 from passing as one, since -1 + 1 is 0 and 0 % 10 is 0.
  return _builtLevel >= 0 && (_builtLevel + 1) % 10 == 0;
}

int LevelController::CurrentCityIndex() const {
  auto* gm = GetWorld().Get<GameManager>();
  int level = gm ? gm->GetPlayerData().currentLevel : _builtLevel + 1;
  return dataMap.CityIndexForLevel(level);
}

CarController* LevelController::GetCar() const {
  // A car set through SetCar comes first; once its handle reads empty, the car registered in the
  // world is used.
  if (auto* car = _car.Get()) return car;
  return GetWorld().Get<CarController>();
}

void LevelController::UpdateCarSkin() {
  auto* car = GetCar();
  auto* body = car ? car->gameObject().GetComponentInChildren<BodyCar>(true) : nullptr;
  if (!body) {
    engine::Log::Error("LevelController: UpdateCarSkin with no car body to reload");
    return;
  }
  // The body is reloaded first and then scaled for the view the car is in, so the scale is applied
  // to the new body.
  body->GetDefaultSkin();
  body->AutoUpdateScale(car->FpsCameraEnabled());
}

// Passing null clears the handle, and GetCar then falls back to the world's car.
void LevelController::SetCar(CarController* car) { _car = car ? car->HandleAs<CarController>() : engine::Handle<CarController>(); }

// Gives null when there is no current stop or its object is gone, so callers must test the result;
// the parcel version below does the same.
engine::Transform* LevelController::GetTranStopGuest() const {
  auto* o = tranStopGuest.Get();
  return o ? &o->transform() : nullptr;
}

engine::Transform* LevelController::GetTranStopPackage() const {
  auto* o = tranStopPackage.Get();
  return o ? &o->transform() : nullptr;
}

}  // namespace curbside

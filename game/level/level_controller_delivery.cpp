// The level director's guests and parcels: placing them at classified stations, moving on to the
// next one after a delivery and clearing them when the next level is built.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/delivery/box_package_item.h"
#include "game/delivery/delivery_components.h"
#include "game/delivery/guest.h"
#include "game/delivery/package_behind_manager.h"
#include "game/level/level_controller.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_point_activity.h"
#include "game/core/game_manager.h"
#include "game/level/level_reward.h"
#include "game/vehicle/car_controller.h"

#include <algorithm>

namespace curbside {
namespace {
// Guests stand this far above their standing point (metres).
constexpr float kGuestLift = 0.1f;
// Ground parcels lie this far above the standing point.
constexpr float kParcelLift = 0.6f;

// Gives back either a usable guest or null with the cause already logged, so callers only test the
// pointer. An instance without a Guest component goes straight back to the pool, or it would stay
// in the scene with nothing tracking it.
Guest* SpawnGuest(engine::Scene& scene, const std::string& name, glm::vec3 position, glm::quat rotation) {
  engine::GameObject* o = DeliveryPool(scene).Spawn(name, position, rotation);
  if (!o) {
    engine::Log::Error("LevelController: no guest could be made from template \"{}\"", name);
    return nullptr;
  }
  auto* g = o->GetComponent<Guest>();
  if (!g) {
    engine::Log::Error("LevelController: template \"{}\" is not a guest", name);
    DeliveryPool(scene).Despawn(*o);
    return nullptr;
  }
  g->SetTemplateName(name);
  return g;
}

// Callers may dereference ManStandingPoint without a check once this returns non-null. `step` is
// only the caller's name for the log line.
PickUpPointActivity* StationOf(MainSegmentControl& control, const char* step) {
  auto* station = control.GetPickUpPoint();
  if (!station || !station->ManStandingPoint) {
    engine::Log::Error("{}: segment {} has no pick-up station with a standing point for exit {}", step,
                       control.gameObject().Name(), ToString(control.direction));
    return nullptr;
  }
  return station;
}
}  // namespace

void LevelController::InstallDeliveryHooks() {
  placeGuestHook = [this](MainSegmentControl& station, bool firstGuest) {
    Guest* g = GenerateNormalGuest(station);
    // Only the first guest becomes the current one. Later guests wait in listGuestInMap until
    // NextGuest reaches their index.
    if (g && firstGuest) guest = g->gameObject().GetHandle();
  };
  placePackagesHook = [this](MainSegmentControl& station, int count, int goldConfig) {
    // With 12 asked for and 9 laid, 3 is subtracted here and 12 added afterwards, a net gain of 9.
    int laid = GeneratePackage(station, count, goldConfig);
    // The classification adds the `count` asked for once this returns; only the parcels laid
    // out can be loaded and delivered, so the level counts those.
    _countPackage -= count - laid;
  };
}

// The two words are joined into a pool template name, so each combination that can be drawn needs
// a template under exactly that spelling; otherwise SpawnGuest logs an error and no guest appears.
std::string LevelController::RandomGuestName() const {
  auto& r = GetWorld().GetRandom();
  const char* sex = r.Range(0, 2) == 0 ? "Man" : "Woman";
  auto work = static_cast<WorkName>(r.Range(0, static_cast<int>(WorkName::Walk)));
  return std::string(sex) + std::string(ToString(work));
}

Guest* LevelController::GenerateNormalGuest(MainSegmentControl& control) {
  auto* station = StationOf(control, "GenerateNormalGuest");
  if (!station) return nullptr;
  std::string name = RandomGuestName();
  engine::Transform& at = *station->ManStandingPoint;
  Guest* g = SpawnGuest(gameObject().GetScene(), name, at.Position() + glm::vec3(0, kGuestLift, 0), at.Rotation());
  if (!g) return nullptr;
  g->isVipGuest = false;
  // listGuestInMap and _listGuestTemplate are parallel: entry k of one belongs to entry k of the
  // other. Both grow only after a successful spawn, and RespawnGuest relies on the match to find a
  // guest's template.
  listGuestInMap.push_back(g->gameObject().GetHandle());
  _listGuestTemplate.push_back(name);
  return g;
}

Guest* LevelController::GenerateVipGuest(MainSegmentControl& control) {
  auto* station = StationOf(control, "GenerateVipGuest");
  if (!station) return nullptr;
  // A station without a VIP point still works: the VIP then uses the ordinary standing point,
  // which StationOf has already checked.
  engine::Transform* at = station->VipStandingPoint ? station->VipStandingPoint : station->ManStandingPoint;
  std::string name = RandomGuestName();
  Guest* g = SpawnGuest(gameObject().GetScene(), name, at->Position() + glm::vec3(0, kGuestLift, 0), at->Rotation());
  if (!g) return nullptr;
  g->isVipGuest = true;
  listGuestInMap.push_back(g->gameObject().GetHandle());
  _listGuestTemplate.push_back(name);
  // The handle is kept besides the isVipGuest flag because the flag can't be read once the guest
  // object is gone; DeclineVipGuest and RespawnGuest then recognise the VIP by handle.
  vipGuest = g->gameObject().GetHandle();
  return g;
}

Guest* LevelController::PlaceVipGuest(MainSegmentControl& control) {
  Guest* g = GenerateVipGuest(control);
  // The guest count rises only when a VIP was really made, so a failed spawn does not leave the
  // level waiting for one more delivery.
  if (g) _countGuest += 1;
  return g;
}

// The car's count of guests serves as the index of the next one. Past the last guest the method
// returns early and leaves the current guest and stop as they were.
void LevelController::NextGuest() {
  auto* car = GetCar();
  int cur = car ? car->countGuestCur : 0;
  int guests = static_cast<int>(listGuestInMap.size());
  int stops = static_cast<int>(listTranStopGuest.size());
  if (cur < 0 || cur >= guests) return;
  if (!HasVipGuest()) {
    guest = listGuestInMap[static_cast<size_t>(cur)];
    if (cur < stops) tranStopGuest = listTranStopGuest[static_cast<size_t>(cur)];
    else engine::Log::Error("NextGuest: guest {} has no drop-off stop ({} stops)", cur, stops);
    return;
  }
  if (guests < 2) return;
  vipGuest = listGuestInMap[static_cast<size_t>(cur)];
  // With fewer stops than guests, all share the first stop: 2 guests and 1 stop at cur 1 give k =
  // 0, while 2 stops give k = 1. With no stops at all the test below fails and tranStopGuest keeps
  // its old value.
  int k = stops < guests ? 0 : cur;
  if (k < stops) tranStopGuest = listTranStopGuest[static_cast<size_t>(k)];
}

void LevelController::ClearGuest() {
  // The list is taken over and emptied before any guest is despawned, so code run by OnDespawn
  // sees an empty list and cannot disturb this loop.
  auto guests = std::move(listGuestInMap);
  listGuestInMap.clear();
  for (auto& h : guests)
    if (auto* g = GuestOn(h)) g->OnDespawn();
  _listGuestTemplate.clear();
  listTranStopGuest.clear();
  tranStopGuest.Reset();
  guest.Reset();
  vipGuest.Reset();
}

int LevelController::IndexOfGuest(const engine::Handle<engine::GameObject>& who) const {
  // An unset handle counts as "not listed" before the search, so it can't match an empty entry.
  if (who == engine::Handle<engine::GameObject>()) return -1;
  auto it = std::find(listGuestInMap.begin(), listGuestInMap.end(), who);
  return it == listGuestInMap.end() ? -1 : static_cast<int>(it - listGuestInMap.begin());
}

Guest* LevelController::RespawnGuest(int index, glm::vec3 position) {
  if (index < 0 || static_cast<size_t>(index) >= listGuestInMap.size() ||
      static_cast<size_t>(index) >= _listGuestTemplate.size()) {
    engine::Log::Error("LevelController: no guest {} to bring out ({} listed)", index, listGuestInMap.size());
    return nullptr;
  }
  auto& slot = listGuestInMap[static_cast<size_t>(index)];
  // A guest still out in the level is only moved; spawning here would leave two instances for one
  // list entry.
  if (Guest* still = GuestOn(slot)) {
    still->transform().SetPosition(position);
    return still;
  }
  // Back in its pool since it boarded: the pool hands out a fresh instance of the same template.
  const bool wasCurrent = guest == slot, wasVip = vipGuest == slot;
  Guest* g = SpawnGuest(gameObject().GetScene(), _listGuestTemplate[static_cast<size_t>(index)], position,
                        glm::quat(1, 0, 0, 0));
  if (!g) return nullptr;
  g->isVipGuest = wasVip;
  // `slot` refers to the list entry itself, so this line overwrites the old handle. That is why
  // both comparisons were made beforehand. The current-guest and VIP handles must follow to the
  // new instance, or they would still name the old one.
  slot = g->gameObject().GetHandle();
  if (wasCurrent) guest = slot;
  if (wasVip) vipGuest = slot;
  return g;
}

void LevelController::DeclineVipGuest() {
  // The count is lowered only from 2 or more, so declining never takes it below 1.
  if (_countGuest >= 2) _countGuest -= 1;
  // Runs from the back so that an erase shifts only entries already visited. A list of 3 is
  // visited as 2, 1, 0, and an empty list not at all.
  for (size_t k = listGuestInMap.size(); k-- > 0;) {
    Guest* g = GuestOn(listGuestInMap[k]);
    bool vip = g ? g->isVipGuest : listGuestInMap[k] == vipGuest;
    if (!vip) continue;
    // Out of the list means out of ClearGuest's reach: hand it back now so it does not stay
    // standing in the next level.
    if (g) g->OnDespawn();
    listGuestInMap.erase(listGuestInMap.begin() + static_cast<std::ptrdiff_t>(k));
    // The template name at the same index goes too, which keeps the two lists parallel.
    if (k < _listGuestTemplate.size()) _listGuestTemplate.erase(_listGuestTemplate.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

int LevelController::GeneratePackage(MainSegmentControl& control, int countPackage, int goldConfig) {
  auto* station = StationOf(control, "GeneratePackage");
  if (!station) return 0;
  const int grid = maxCol * maxRow;
  // A negative count becomes 0 and a large one is cut to the grid. A grid of 0 lays nothing, so
  // the loop never divides by a zero maxCol.
  const int laid = std::clamp(countPackage, 0, std::max(grid, 0));
  if (countPackage > grid)
    engine::Log::Error("GeneratePackage: segment {} asks for {} parcels but the parcel grid holds {}; laying out {}",
                       control.gameObject().Name(), countPackage, grid, laid);
  glm::vec3 base = station->ManStandingPoint->Position();
  auto& pool = DeliveryPool(gameObject().GetScene());
  auto& r = GetWorld().GetRandom();
  int placed = 0;
  for (int i = 0; i < laid; ++i) {
    // Fills along x first, then steps back along -z. With maxCol 3, parcel 4 lies in column 1, row
    // 1. The offsets are added in world axes; the station's rotation is not applied.
    glm::vec3 at = base + glm::vec3(_offsetX * static_cast<float>(i % maxCol), kParcelLift,
                                    -_offsetZ * static_cast<float>(i / maxCol));
    engine::GameObject* o = pool.Spawn(objBoxPackage, at);
    auto* box = o ? o->GetComponent<BoxPackageItem>() : nullptr;
    if (!box) {
      engine::Log::Error("GeneratePackage: no parcel could be made from template \"{}\"", objBoxPackage);
      if (o) pool.Despawn(*o);
      // The remaining parcels would come from the same template, so the loop stops and the return
      // value reports just those placed, which the hook uses to correct the level's count.
      break;
    }
    o->transform().SetLocalScale(glm::vec3(kParcelScale));
    o->transform().SetLocalEulerAngles({0, static_cast<float>(r.Range(0, 90)), static_cast<float>(r.Range(0, 90))});
    box->SetGold(goldConfig);
    listBoxPackage.push_back(o->GetHandle());
    ++placed;
  }
  return placed;
}

void LevelController::NextPackage() {
  auto* car = GetCar();
  int cur = car ? car->countPackagerCur : 0;
  int n = static_cast<int>(listBoxPackage.size());
  if (n <= 0 || cur >= n) return;
  size_t k = static_cast<size_t>(cur / n);
  if (k < listTranStopPackage.size()) tranStopPackage = listTranStopPackage[k];
}

void LevelController::ClearPackageOnCar(int count, engine::GameObject* destination) {
  // Stored before the stack is looked up, so the count is recorded even when there is no car or no
  // stack to move parcels from.
  _currentCountPackage = count;
  auto* car = GetCar();
  auto* stack = car ? car->packageBehindManager : nullptr;
  if (!stack) {
    engine::Log::Error("ClearPackageOnCar: the car has no parcel stack");
    return;
  }
  stack->MovePackageToEnd(count, destination, 0.3f, nullptr);
}

void LevelController::ResetPackage() {
  // Emptied first for the same reason as in ClearGuest. Handles whose object no longer exists are
  // skipped.
  auto parcels = std::move(listBoxPackage);
  listBoxPackage.clear();
  for (auto& h : parcels)
    if (auto* o = h.Get())
      if (auto* box = o->GetComponent<BoxPackageItem>()) box->OnDespawn();
  listTranStopPackage.clear();
  tranStopPackage.Reset();
  _currentCountPackage = 0;
}

}  // namespace curbside

namespace curbside {

// The callbacks capture this level by pointer, so the car must not call them after the level is
// destroyed.
void LevelController::LinkCar(CarController& car) {
  SetCar(&car);
  car.Drift().getBrakeMark = [this] { return GetObjBrakeMark(); };
  car.Drift().returnBrakeMark = [this](engine::GameObject& mark) { ReturnObjBrake(mark); };
  // The level number is read on each call, not when the car is linked, so the reward follows the
  // player's progress. Without a GameManager it is 0.
  car.currentReward = [this] {
    auto* gm = GetWorld().Get<GameManager>();
    return gm ? DeliveryReward(dataMap, gm->GetPlayerData().currentLevel, GetWorld().GetRandom()) : 0;
  };
  car.addToTotalReward = [this](int reward) { _rules.AddReward(reward); };
  // The bonus route's pick-ups come from the level's pool and pay by the level's rules.
  car.delivery.spawnCash = [this](glm::vec3 at) { return DeliveryPool(gameObject().GetScene()).Spawn(kCashTemplate, at); };
  car.delivery.returnCash = [](engine::GameObject& cash) { DeliveryPool(cash.GetScene()).Despawn(cash); };
  car.delivery.collectCash = [this](engine::GameObject& cash) { return _rules.CollectCash(cash); };
  car.InstallDeliveryHooks();
  InstallDeliveryHooks();
}

// Looks only at the volume's direct parent for the station, so a stop volume nested deeper yields
// no point. A station without a PackagePoint answers with its own position.
std::optional<glm::vec3> LevelController::PackagePointAt(const engine::GameObject& stopVolume) const {
  auto* parent = stopVolume.transform().Parent();
  auto* station = parent ? parent->gameObject().GetComponent<PickUpPointActivity>() : nullptr;
  if (!station) return std::nullopt;
  return station->PackagePoint ? station->PackagePoint->Position() : station->transform().Position();
}

}  // namespace curbside

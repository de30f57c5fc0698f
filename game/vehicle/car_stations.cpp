/*
 * Turns the car's halts at stops into pick-ups, drop-offs, payouts and the finish of the level.
 * HaltAtStop picks the step from _isWaving and from the delivery counts kept on the CarController,
 * and named routines then play it out over game time. A pick-up ends by clearing _isWaving, so the
 * next halt unloads; unloading leads through MoveToEnd to DelayEnd, which pays, counts the
 * delivery and sets _isWaving again. A bonus route skips this cycle: its cash adds up in
 * _totalRewardBonus and is paid at the halt. TakeRoute has to run before a route is driven, since
 * it sets the maximums that the counts are compared with.
 */
#include "game/vehicle/car_stations.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/events/event_bus.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/delivery/box_package_item.h"
#include "game/delivery/delivery_components.h"
#include "game/delivery/guest.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/level_link.h"
#include "game/vehicle/money_popup.h"
#include "game/vehicle/smooth_camera_follow.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace curbside {

// Looked up on first use and kept, which is why _car is mutable. The result is dereferenced
// unchecked, so a CarController must sit on the same object.
CarController& CarStations::Car() const {
  if (!_car) _car = gameObject().GetComponent<CarController>();
  return *_car;
}

// Null when no level is registered or the level has no current non-VIP guest, so callers test the
// result.
Guest* CarStations::CurrentGuest() const {
  auto* level = GetWorld().Get<LevelLink>();
  return level ? GuestOn(level->CurrentGuest(false)) : nullptr;
}

void CarStations::Awake() {
  // A dropped-off guest that sets off for its stop starts the end of the delivery.
  ListenWhileActive<OnGuestChangeStatus>([this](const OnGuestChangeStatus& e) {
    if (e.guestStatus == GuestStatus::GetOff) MoveToEnd();
  });
}

void CarStations::TakeRoute(int maxGuest, int maxPackage, bool isBonusMap) {
  CarController& car = Car();
  car.SetPackageAboard(false);
  // Both flags start true: the first halt then picks up, and a guest who meets the car is
  // accepted.
  _isWaving = _isCheckVarGuest = true;
  car.countGuestCur = car.countPackagerCur = 0;
  car._countGuestMax = maxGuest;
  car._countPackageMax = maxPackage;
  car._isBonusMap = isBonusMap;
  // Only this route's pick-ups count: a continue re-enters play but takes no new route.
  _totalRewardBonus = 0;
}

void CarStations::PlaceBonusCash() {
  CarController& car = Car();
  // Pairs neighbouring move points: ids 0, 3, 5 give the stretches 0 to 3 and 3 to 5. Writing i +
  // 1 < size rather than i < size - 1 keeps an empty list from wrapping the unsigned size.
  for (size_t i = 0; i + 1 < car.listIdMove.size(); ++i)
    GetPositionCash(car.lineRenderer[static_cast<size_t>(car.listIdMove[i])],
                    car.lineRenderer[static_cast<size_t>(car.listIdMove[i + 1])]);
}

// One pick-up per full 5 m, at most five, spaced evenly with both ends left free. A 12 m stretch
// gets two, at 4 m and 8 m; one under 5 m gets none, and a 60 m one gets five, 10 m apart.
void CarStations::GetPositionCash(glm::vec3 start, glm::vec3 end) {
  float d = glm::distance(start, end);
  int count = std::min(static_cast<int>(std::floor(d / 5.0f)), 5);
  for (int i = 0; i < count; ++i) {
    float t = static_cast<float>(i + 1) / static_cast<float>(count + 1);
    glm::vec3 p = start + (end - start) * t;
    p.z += GetWorld().GetRandom().Range(-0.5f, 0.5f);
    p.y += 1.0f;
    GenerateCash(p);
  }
}

void CarStations::GenerateCash(glm::vec3 midPoint) {
  CarController& car = Car();
  if (!car.delivery.spawnCash) return;
  // A handle is stored rather than a pointer, so ResetBonusLevel can tell a pick-up that has since
  // been destroyed from a live one.
  if (auto* cash = car.delivery.spawnCash(midPoint)) car.listCash.push_back(cash->GetHandle());
}

void CarStations::ResetGuest() {
  CarController& car = Car();
  car.SetPassengerAboard(false);
  if (car.guestController) car.guestController->ResetGuest();
}

void CarStations::ResetPackage() {
  CarController& car = Car();
  car.SetPackageAboard(false);
  if (car.packageBehindManager) car.packageBehindManager->ClearPackage();
  car.countPackagerCur = 0;
}

void CarStations::ResetBonusLevel() {
  CarController& car = Car();
  // Handles that no longer resolve are skipped, and the list is emptied even when no returnCash
  // hook is set.
  for (auto& h : car.listCash)
    if (auto* cash = h.Get(); cash && car.delivery.returnCash) car.delivery.returnCash(*cash);
  car.listCash.clear();
}

// --- The road's volumes ---

void CarStations::GuestReached() {
  CarController& car = Car();
  // Once HaltAtStop has begun a drop-off this flag is false, so a guest touching the car then is
  // not taken for one boarding.
  if (!_isCheckVarGuest) return;
  FeedbackOf(GetWorld()).PlaySound("check_point_customer_close");
  PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
  car.isPause = false;
  car.SetPassengerAboard(true);
  car.SetKinematic(false);
  // The passenger is seated, so the next halt is a drop-off.
  _isWaving = false;
}

// Order matters here: a bonus route ends at once, a loaded car unloads, and an empty one takes
// guests before parcels. With two guests and one parcel to deliver, the parcel is loaded only once
// countGuestCur has reached 2.
void CarStations::HaltAtStop(engine::GameObject& stop) {
  CarController& car = Car();
  if (car._isBonusMap) {
    StartRoutine(DelayEndBonusLevel(), "DelayEndBonusLevel");
    return;
  }
  engine::Log::Info("IsWaving: {} - Is Check Var Guest: {} - Has Package: {}", _isWaving, _isCheckVarGuest,
                    car._hasPackageInCar);
  if (!_isWaving) {
    _isCheckVarGuest = false;
    if (car._hasPackageInCar) engine::Log::Info("has package in car");
    else SetGuestWaving(false);
    StartRoutine(DelayStop(), "DelayStop");
  } else if (car.countGuestCur < car._countGuestMax) {
    _isCheckVarGuest = true;
    GuestWalksToCar();
  } else if (!car._hasPackageInCar && car.countPackagerCur < car._countPackageMax) {
    // The parcel flag goes up only if the stop yields a package point. It is set at once, while
    // the parcels are still flying in; _isWaving stays true until PlaceBoxInCarRoutine ends.
    if (LoadAtStation(stop)) car.SetPackageAboard(true);
  }
}

void CarStations::GuestWaving() {
  if (!Car()._isBonusMap) SetGuestWaving(true);
}

void CarStations::CashPicked(engine::GameObject& cash) {
  CarController& car = Car();
  // The sum is only collected here; DelayEndBonusLevel shows it and adds it to the total reward.
  if (car.delivery.collectCash) _totalRewardBonus += car.delivery.collectCash(cash);
  PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
}

// --- Guests and parcels ---

void CarStations::InstallDeliveryHooks() {
  // A second call would add the listeners again, and each VIP offer and answer would then be
  // handled twice.
  if (_deliveryHooksInstalled) return;
  _deliveryHooksInstalled = true;
  ListenWhileActive<OnGuestChangeStatus>([this](const OnGuestChangeStatus& e) {
    auto* level = GetWorld().Get<LevelLink>();
    // Only an ordinary guest getting in prompts the offer; the isVip test keeps the VIP guest's
    // own boarding from prompting another.
    if (e.guestStatus != GuestStatus::InCar || e.isVip || !level || !level->HasVipGuest()) return;
    if (Car().getExtraPassenger) Car().getExtraPassenger();
    else engine::Log::Warning("CarController: a VIP guest waits but nothing offers the extra passenger");
  });
  // Declined, the level drops the VIP guest from its counts (it hears the same record).
  ListenWhileActive<OnConfirmPickUpVipPassengerEvent>([this](const OnConfirmPickUpVipPassengerEvent& e) {
    CarController& car = Car();
    auto* level = GetWorld().Get<LevelLink>();
    if (e.pickUpVipGuest) {
      PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
      if (Guest* vip = level ? GuestOn(level->CurrentGuest(true)) : nullptr) vip->SetIsMoveTarget(true);
    } else if (car._countGuestMax > 1) {
      car._countGuestMax -= 1;
    }
    // Either answer lets the car drive on.
    car.isPause = false;
    car.SetKinematic(false);
  });
}

void CarStations::GuestWalksToCar() {
  Guest* g = CurrentGuest();
  if (!g) {
    engine::Log::Error("PlaceGuestInCar: no guest waits at this stop");
    return;
  }
  g->SetIsMoveTarget(true);
  PlaceGuestInCar();
}

// Starts the loading routine only when the level knows a package point for this volume; without a
// level or a point nothing changes and the caller leaves the parcel flag alone.
bool CarStations::LoadAtStation(engine::GameObject& stopVolume) {
  auto* level = GetWorld().Get<LevelLink>();
  std::optional<glm::vec3> from = level ? level->PackagePointAt(stopVolume) : std::nullopt;
  if (!from) return false;
  PlaceBoxInCar(*from);
  return true;
}

void CarStations::SetGuestWaving(bool waving) {
  if (Guest* g = CurrentGuest()) g->SetForwardCar(waving);
}

void CarStations::PlaceGuestInCar() {
  Guest* g = CurrentGuest();
  // The name is taken now and passed by value, so the routine does not depend on the guest object
  // still existing half a second later. With no guest it is empty, which the routine reports as an
  // error.
  std::string name = g ? GuestController::TemplateNameOf(g->gameObject().Name()) : std::string();
  StartRoutine(PlaceGuestInCarRoutine(std::move(name)), "PlaceGuestInCar");
}

engine::Routine CarStations::PlaceGuestInCarRoutine(std::string guestName) {
  co_await engine::WaitSeconds{0.5};
  try {
    if (guestName.empty()) throw std::runtime_error("no guest boarded");
    if (!Car().guestController) throw std::runtime_error("the car has no passenger seat");
    Car().guestController->UpdateSkinMess(guestName);
  } catch (const std::exception& e) {
    engine::Log::Error("PlaceGuestInCar: {}", e.what());
  }
}

// Picks the exit nearer to the guest stop, comparing squared distances since only the order
// counts; a tie goes to the left. If the stop or one exit is missing, it falls back to the left
// exit, then the right, and may return null, which DropOffGuestRoutine reports.
engine::Transform* CarStations::CheckOutPointGuest() const {
  CarController& car = Car();
  auto* level = GetWorld().Get<LevelLink>();
  engine::Transform* stop = level ? level->GetTranStopGuest() : nullptr;
  if (!stop || !car.outPointLeft || !car.outPointRight) return car.outPointLeft ? car.outPointLeft : car.outPointRight;
  glm::vec3 s = stop->Position();
  return glm::distance2(car.outPointRight->Position(), s) < glm::distance2(car.outPointLeft->Position(), s)
             ? car.outPointRight
             : car.outPointLeft;
}

engine::Routine CarStations::DelayStop() {
  co_await engine::WaitSeconds{0.3};
  try {
    DropOffAtStop();
  } catch (const std::exception& e) {
    engine::Log::Error("Exception: {}", e.what());
  }
}

void CarStations::DropOffAtStop() {
  auto* level = GetWorld().Get<LevelLink>();
  if (!level) throw std::runtime_error("no level director");
  engine::Transform* exit = CheckOutPointGuest();
  // Parcels go first: when they are unloaded, no guest gets out at this halt.
  if (level->GetCountPackage() > 0 && Car()._hasPackageInCar) {
    DropBoxPackage(100, level->GetCountPackage());
    return;
  }
  DropOffGuest(0, level->IndexOfGuest(level->CurrentGuest(false)), exit);
  // The VIP guest follows one second after the ordinary one, through the same exit.
  if (level->GetCountGuestInMap() > 1 && level->HasVipGuest())
    DropOffGuest(1000, level->IndexOfGuest(level->CurrentGuest(true)), exit);
}

void CarStations::DropOffGuest(int delayTime, int guestIndex, engine::Transform* dropOffPosition) {
  StartRoutine(DropOffGuestRoutine(delayTime, guestIndex, dropOffPosition), "DropOffGuest");
}

engine::Routine CarStations::DropOffGuestRoutine(int delayTime, int guestIndex, engine::Transform* dropOffPosition) {
  // delayTime is in milliseconds; dividing by 1000.0 keeps fractions that an integer division
  // would drop.
  if (delayTime > 0) co_await engine::WaitSeconds{delayTime / 1000.0};
  bool walking = false;
  try {
    auto* level = GetWorld().Get<LevelLink>();
    if (!level) throw std::runtime_error("no level director");
    if (!dropOffPosition) throw std::runtime_error("the car has no exit point");
    Guest* g = level->RespawnGuest(guestIndex, dropOffPosition->Position());
    if (!g) throw std::runtime_error("guest " + std::to_string(guestIndex) + " cannot get out");
    engine::Transform* stop = level->GetTranStopGuest();
    g->dropOffStop = stop ? stop->gameObject().GetHandle() : engine::Handle<engine::GameObject>();
    g->MoveToEnd();
    walking = true;
  } catch (const std::exception& e) {
    engine::Log::Error("Exception: {}", e.what());
  }
  // Only a guest who really set off earns the wait below. Its GetOff status, heard in Awake,
  // starts the payout separately.
  if (!walking) co_return;
  co_await engine::WaitSeconds{1.2};
  Car().SetKinematic(false);
}

void CarStations::PlaceBoxInCar(glm::vec3 startPosition) {
  StartRoutine(PlaceBoxInCarRoutine(startPosition), "PlaceBoxInCar");
}

engine::Routine CarStations::PlaceBoxInCarRoutine(glm::vec3 startPosition) {
  try {
    CarController& car = Car();
    // Parcels leave 0.01 s apart, so they fly up as a quick stream. The car is released and
    // _isWaving cleared only after the last one and a further half second.
    for (int i = 0; i < car._countPackageMax; ++i) {
      co_await engine::WaitSeconds{0.01};
      if (car.packageBehindManager) car.packageBehindManager->IncreasePackage(startPosition, i);
      GetWorld().Bus().Note("PackageLoaded", {{"index", i}, {"of", car._countPackageMax}});
      // The parcel on the ground vanishes as its copy flies; one already gone is left alone.
      auto* level = GetWorld().Get<LevelLink>();
      if (level && static_cast<size_t>(i) < level->GetListBoxPackage().size())
        if (auto* o = level->GetListBoxPackage()[static_cast<size_t>(i)].Get())
          if (auto* box = o->GetComponent<BoxPackageItem>()) box->OnDespawn();
    }
    co_await engine::WaitSeconds{0.5};
    car.SetKinematic(false);
    car.isPause = false;
    _isWaving = false;
  } catch (const std::exception& e) {
    engine::Log::Error("PlaceBoxInCar: {}", e.what());
  }
}

void CarStations::DropBoxPackage(int delayTime, int numberPackage) {
  CarController& car = Car();
  auto* level = GetWorld().Get<LevelLink>();
  if (level) {
    engine::Transform* stop = level->GetTranStopPackage();
    level->ClearPackageOnCar(numberPackage, stop ? &stop->gameObject() : nullptr);
  }
  // The whole load counts as delivered in one step, before MoveToEnd is invoked, because DelayEnd
  // compares this count with the maximum and does not raise it for parcels itself.
  car.countPackagerCur += numberPackage;
  GetWorld().Bus().Note("PackageUnloaded",
                        {{"count", numberPackage}, {"delivered", car.countPackagerCur}, {"of", car._countPackageMax}});
  Invoke([this] { MoveToEnd(); }, delayTime / 1000.0);
}

// --- Payouts and the finish ---

void CarStations::MoveToEnd() { StartRoutine(DelayEnd(), "DelayEnd"); }

// Pays one delivery and decides what comes next. With two guests and one parcel: the first guest
// makes the count 1 of 2 and calls NextGuest, the second makes it 2 of 2 but the parcel is still
// due, so the car drives on, and the parcel then finds both counts full and finishes the level.
engine::Routine CarStations::DelayEnd() {
  CarController& car = Car();
  // Read once before the payout plays, so the amount shown and the amount added to the total are
  // the same.
  int reward = car.currentReward ? car.currentReward() : 0;
  co_await ShowPayout(reward);
  engine::Log::Info("Has Passenger InCar: {} - Has package in car: {}", car._hasPassengerInCar, car._hasPackageInCar);
  if (car.addToTotalReward) car.addToTotalReward(reward);
  if (car._hasPassengerInCar) {
    // Guests are counted here, whereas parcels were already counted in DropBoxPackage.
    car.countGuestCur += 1;
    if (car.countGuestCur < car._countGuestMax) {
      if (auto* level = GetWorld().Get<LevelLink>()) level->NextGuest();
      car.isPause = false;
    } else if (car.countPackagerCur >= car._countPackageMax) {
      FinishLevel();
    } else {
      car.isPause = false;
    }
    car.SetPassengerAboard(false);
  } else {
    engine::Log::Info("Count Package Cur: {} - Max: {}", car.countPackagerCur, car._countPackageMax);
    if (car.countPackagerCur < car._countPackageMax) {
      car.isPause = false;
      if (auto* level = GetWorld().Get<LevelLink>()) level->NextPackage();
    } else if (car.countGuestCur >= car._countGuestMax) {
      FinishLevel();
    } else {
      car.isPause = false;
    }
    car.SetPackageAboard(false);
  }
  // The car is empty again, so the next halt picks up. The camera check comes last because it
  // reads the counts updated above.
  _isWaving = true;
  CheckCameraMode();
}

glm::vec3 CarStations::StarBurstPosition() const {
  // From the driver's seat a burst round the car would be behind the lens: play it over the bonnet.
  return transform().Position() + (Car().FpsCameraEnabled() ? transform().Forward() * 5.0f : glm::vec3(0));
}

// Callers await this, so what they do next, such as adding the reward, happens about 1.05 s later:
// the popup closes at 0.8 s and is hidden 0.25 s after that.
engine::Routine CarStations::ShowPayout(int amount) {
  CarController& car = Car();
  // From the driver's seat the space over the roof cannot be seen: the amount and the banknotes
  // then show a few metres ahead, over the bonnet.
  const glm::vec3 ahead = car.FpsCameraEnabled() ? transform().Forward() * 7.0f : glm::vec3(0);
  if (car.animPopup) {
    car.animPopup->transform().SetLocalPosition(car.FpsCameraEnabled() ? glm::vec3(0, 2.2f, 7.0f) : glm::vec3(0, 3.2f, 0));
    car.animPopup->Show(amount);
  }
  FeedbackOf(GetWorld()).PlaySound("Cash Register");
  // At the car, not at the current guest: a parcel-only level has no guest to play it at.
  PlayMoneyBurst(gameObject().GetScene(), transform().Position() + ahead);
  co_await engine::WaitSeconds{0.8};
  if (car.animPopup) car.animPopup->Close();
  co_await engine::WaitSeconds{0.25};
  if (car.animPopup) car.animPopup->Hide();
}

void CarStations::FinishLevel() {
  Car()._isMoveEnd = true;
  // The car drives off alone; the chase camera stays where the level ended.
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(true);
  if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateEnd();
  GetWorld().Bus().Raise(OnContinueGame{false, false});
}

engine::Routine CarStations::DelayEndBonusLevel() {
  CarController& car = Car();
  co_await ShowPayout(_totalRewardBonus);
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(true);
  car._isMoveEnd = true;
  if (car.addToTotalReward) car.addToTotalReward(_totalRewardBonus);
  if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateEnd();
  _isWaving = false;
  CheckCameraMode();
}

// Tells the perspective whether all deliveries of the route are done. Only kinds with a maximum
// above zero are compared: with 2 guests and 0 parcels, two delivered guests are enough. A bonus
// route counts as done, and a route with nothing to deliver does not.
void CarStations::CheckCameraMode() {
  CarController& car = Car();
  bool done;
  if (car._isBonusMap) {
    done = true;
  } else if (car._countGuestMax > 0 && car._countPackageMax > 0) {
    done = car.countGuestCur >= car._countGuestMax && car.countPackagerCur >= car._countPackageMax;
  } else if (car._countGuestMax > 0) {
    done = car.countGuestCur >= car._countGuestMax;
  } else if (car._countPackageMax > 0) {
    done = car.countPackagerCur >= car._countPackageMax;
  } else {
    done = false;
  }
  car.Perspective().CheckCameraMode(done);
}

}  // namespace curbside

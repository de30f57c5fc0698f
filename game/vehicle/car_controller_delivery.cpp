// The car's part in boarding, loading and drop-off: what happens at a station once the car has
// halted there (CarController::OnTriggerEnter decides when).
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/delivery/box_package_item.h"
#include "game/delivery/guest.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/level/level_controller.h"
#include "game/level/pick_up_point_activity.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/money_popup.h"

#include <glm/gtx/norm.hpp>

#include <stdexcept>

namespace curbside {
namespace {
// Looks the guest up afresh on each call, so nothing here holds a guest pointer across a wait. The
// result is null when the world has no LevelController, which is why each caller tests it.
Guest* CurrentGuest(engine::World& world) {
  auto* level = world.Get<LevelController>();
  return level ? GuestOn(level->guest) : nullptr;
}
}  // namespace

void CarController::InstallDeliveryHooks() {
  // A second call must not register the listeners again, or each event would be handled twice.
  if (_deliveryHooksInstalled) return;
  _deliveryHooksInstalled = true;
  ListenWhileActive<OnGuestChangeStatus>([this](const OnGuestChangeStatus& e) {
    auto* level = GetWorld().Get<LevelController>();
    // Only an ordinary guest taking a seat gets past this test. The VIP guest's own boarding
    // raises the same status with isVip set, and letting it through would ask for the extra
    // passenger again.
    if (e.guestStatus != GuestStatus::InCar || e.isVip || !level || !level->HasVipGuest()) return;
    if (getExtraPassenger) getExtraPassenger();
    else engine::Log::Warning("CarController: a VIP guest waits but nothing offers the extra passenger");
  });
  ListenWhileActive<OnConfirmPickUpVipPassengerEvent>([this](const OnConfirmPickUpVipPassengerEvent& e) {
    auto* level = GetWorld().Get<LevelController>();
    // The answer decides the VIP guest's fate: on yes the guest is sent to the car, on no the
    // level drops the guest and the car expects one passenger fewer.
    if (e.pickUpVipGuest) {
      PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
      if (Guest* vip = level ? GuestOn(level->vipGuest) : nullptr) vip->SetIsMoveTarget(true);
    } else {
      if (level) level->DeclineVipGuest();
      // The count stays at 1 or above: a maximum of 2 becomes 1, while a maximum of 1 is left as
      // it is.
      if (_countGuestMax > 1) _countGuestMax -= 1;
    }
    // Both answers release the car, so a refusal does not leave it standing at the stop.
    isPause = false;
    SetKinematic(false);
  });
}

void CarController::GuestWalksToCar() {
  Guest* g = CurrentGuest(GetWorld());
  if (!g) {
    engine::Log::Error("PlaceGuestInCar: no guest waits at this stop");
    return;
  }
  g->SetIsMoveTarget(true);
  PlaceGuestInCar();
}

// The trigger volume is a child of the station, so the component is looked up on the parent. False
// means that no loading was started.
bool CarController::LoadAtStation(engine::GameObject& stopVolume) {
  auto* parent = stopVolume.transform().Parent();
  auto* station = parent ? parent->gameObject().GetComponent<PickUpPointActivity>() : nullptr;
  if (!station) return false;
  // The parcels fly from the station's package point, or from the station's own position when it
  // has none.
  PlaceBoxInCar(station->PackagePoint ? station->PackagePoint->Position() : station->transform().Position());
  return true;
}

void CarController::SetGuestWaving(bool waving) {
  if (Guest* g = CurrentGuest(GetWorld())) g->SetForwardCar(waving);
}

// Takes the template name out of the guest before the routine starts, because the guest object may
// be gone once the wait is over. Without a guest the name is empty, and the routine reports that
// as an error.
void CarController::PlaceGuestInCar() {
  Guest* g = CurrentGuest(GetWorld());
  std::string name = g ? GuestController::TemplateNameOf(g->gameObject().Name()) : std::string();
  StartRoutine(PlaceGuestInCarRoutine(std::move(name)), "PlaceGuestInCar");
}

engine::Routine CarController::PlaceGuestInCarRoutine(std::string guestName) {
  co_await engine::WaitSeconds{0.5};
  try {
    if (guestName.empty()) throw std::runtime_error("no guest boarded");
    if (!guestController) throw std::runtime_error("the car has no passenger seat");
    guestController->UpdateSkinMess(guestName);
  } catch (const std::exception& e) {
    engine::Log::Error("PlaceGuestInCar: {}", e.what());
  }
}

// Picks the exit nearer to the guest's stop. Squared distances are enough for a comparison: 4 on
// the right against 9 on the left gives the right exit, and a tie gives the left. When the stop or
// one of the exits is missing, the left exit is preferred, then the right; the result is null when
// both are missing.
engine::Transform* CarController::CheckOutPointGuest() const {
  auto* level = GetWorld().Get<LevelController>();
  engine::Transform* stop = level ? level->GetTranStopGuest() : nullptr;
  if (!stop || !outPointLeft || !outPointRight) return outPointLeft ? outPointLeft : outPointRight;
  glm::vec3 s = stop->Position();
  return glm::distance2(outPointRight->Position(), s) < glm::distance2(outPointLeft->Position(), s) ? outPointRight
                                                                                                     : outPointLeft;
}

void CarController::DropOffAtStop() {
  auto* level = GetWorld().Get<LevelController>();
  if (!level) throw std::runtime_error("no level director");
  engine::Transform* exit = CheckOutPointGuest();
  // Parcels go first: with a package on board the method returns here and no guest is let out in
  // this call.
  if (level->GetCountPackage() > 0 && _hasPackageInCar) {
    DropBoxPackage(100, level->GetCountPackage());
    return;
  }
  DropOffGuest(0, level->IndexOfGuest(level->guest), exit);
  // The VIP guest uses the same exit one second after the first. The index is read now, before
  // that delay.
  if (level->GetCountGuestInMap() > 1 && level->HasVipGuest())
    DropOffGuest(1000, level->IndexOfGuest(level->vipGuest), exit);
}

void CarController::DropOffGuest(int delayTime, int guestIndex, engine::Transform* dropOffPosition) {
  StartRoutine(DropOffGuestRoutine(delayTime, guestIndex, dropOffPosition), "DropOffGuest");
}

// Lets one guest out after delayTime milliseconds; 1000 waits one second and 0 skips the wait. The
// level is looked up after the wait, so it is the one that exists at that moment.
engine::Routine CarController::DropOffGuestRoutine(int delayTime, int guestIndex, engine::Transform* dropOffPosition) {
  if (delayTime > 0) co_await engine::WaitSeconds{delayTime / 1000.0};
  // Carries the outcome out of the try block: the car is released only after a guest has really
  // started to walk.
  bool walking = false;
  try {
    auto* level = GetWorld().Get<LevelController>();
    if (!level) throw std::runtime_error("no level director");
    if (!dropOffPosition) throw std::runtime_error("the car has no exit point");
    Guest* g = level->RespawnGuest(guestIndex, dropOffPosition->Position());
    if (!g) throw std::runtime_error("guest " + std::to_string(guestIndex) + " cannot get out");
    g->MoveToEnd();
    walking = true;
  } catch (const std::exception& e) {
    engine::Log::Error("Exception: {}", e.what());
  }
  if (!walking) co_return;
  co_await engine::WaitSeconds{1.2};
  SetKinematic(false);
}

void CarController::PlaceBoxInCar(glm::vec3 startPosition) {
  StartRoutine(PlaceBoxInCarRoutine(startPosition), "PlaceBoxInCar");
}

// Loads the parcels one at a time with a short wait before each, then holds the car half a second
// more before releasing it. Five parcels take at least 0.05 + 0.5 seconds.
engine::Routine CarController::PlaceBoxInCarRoutine(glm::vec3 startPosition) {
  try {
    for (int i = 0; i < _countPackageMax; ++i) {
      co_await engine::WaitSeconds{0.01};
      if (packageBehindManager) packageBehindManager->IncreasePackage(startPosition, i);
      GetWorld().Bus().Note("PackageLoaded", {{"index", i}, {"of", _countPackageMax}});
      // The parcel on the ground vanishes as its copy flies; one already gone is left alone.
      auto* level = GetWorld().Get<LevelController>();
      // The level's list may be shorter than _countPackageMax, so the index is checked before use.
      if (level && static_cast<size_t>(i) < level->listBoxPackage.size())
        if (auto* o = level->listBoxPackage[static_cast<size_t>(i)].Get())
          if (auto* box = o->GetComponent<BoxPackageItem>()) box->OnDespawn();
    }
    co_await engine::WaitSeconds{0.5};
    SetKinematic(false);
    isPause = false;
    _isWaving = false;
  } catch (const std::exception& e) {
    engine::Log::Error("PlaceBoxInCar: {}", e.what());
  }
}

void CarController::DropBoxPackage(int delayTime, int numberPackage) {
  auto* level = GetWorld().Get<LevelController>();
  if (level) level->ClearPackageOnCar(numberPackage, level->tranStopPackage.Get());
  // Added before the note is sent, so that "delivered" includes this drop: 3 delivered earlier and
  // 2 now are reported as 5.
  countPackagerCur += numberPackage;
  GetWorld().Bus().Note("PackageUnloaded",
                                  {{"count", numberPackage}, {"delivered", countPackagerCur}, {"of", _countPackageMax}});
  Invoke([this] { MoveToEnd(); }, delayTime / 1000.0);
}

}  // namespace curbside

#pragma once
// The car's part at the stations and at the end of a level: the current guest waving and
// walking in, the seated passenger, the parcels flying onto the stack and off it at their stop,
// the payout of every delivery over the car, the bonus route's cash, and the level's finish. What
// it needs of the level (the current guest, the stops, the parcels on the ground) it asks the
// world's LevelLink, which the level director registers. It lives beside CarController on the
// car's object and acts on the car's state; CarController::OnTriggerEnter decides when.
// Times are seconds of game time unless named in milliseconds. Main thread only.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Transform;
}  // namespace engine

namespace curbside {

class CarController;
class Guest;

// The bonus cash the car meets: its pool and the counter it pays into, wired by the game scene
// that owns them.
struct DeliveryHooks {
  std::function<int(engine::GameObject& cash)> collectCash;       // a bonus cash pick-up: its value
  std::function<engine::GameObject*(glm::vec3 at)> spawnCash;     // a cash pick-up from the pool
  std::function<void(engine::GameObject& cash)> returnCash;       // ... and back to it
};

class CarStations : public engine::Component {
 public:
  // A new route: nothing aboard, nothing delivered, `maxGuest` guests and `maxPackage` parcels to
  // deliver, no bonus cash collected yet.
  void TakeRoute(int maxGuest, int maxPackage, bool isBonusMap);
  // The bonus route's pick-ups along every stretch between the car's move points.
  void PlaceBonusCash();
  void GetPositionCash(glm::vec3 start, glm::vec3 end);
  void GenerateCash(glm::vec3 midPoint);
  void ResetGuest();
  void ResetPackage();
  void ResetBonusLevel();
  int GetTotalRewardBonus() const { return _totalRewardBonus; }

  // The road's volumes that concern the stations.
  void GuestReached();                       // the boarding guest met the car's body ("Guest")
  void HaltAtStop(engine::GameObject& stop);  // the car halted at a "Stop" volume
  void GuestWaving();                        // the car passed a "Waving" volume
  void CashPicked(engine::GameObject& cash);  // the car drove through a bonus pick-up ("Cash")

  void InstallDeliveryHooks();
  void PlaceGuestInCar();
  void DropOffGuest(int delayTime, int guestIndex, engine::Transform* dropOffPosition);
  engine::Transform* CheckOutPointGuest() const;
  void PlaceBoxInCar(glm::vec3 startPosition);
  void DropBoxPackage(int delayTime, int numberPackage);
  void MoveToEnd();
  void CheckCameraMode();

 protected:
  void Awake() override;

 private:
  CarController& Car() const;
  Guest* CurrentGuest() const;
  void GuestWalksToCar();
  bool LoadAtStation(engine::GameObject& stopVolume);  // false: the volume is not at a station
  void SetGuestWaving(bool waving);
  void DropOffAtStop();
  void FinishLevel();
  // Where the star burst plays: at the car, or ahead of the driver.
  glm::vec3 StarBurstPosition() const;
  engine::Routine PlaceGuestInCarRoutine(std::string guestName);
  // The popup and the money burst of a payout, both at the car, and the 0.8 s + 0.25 s they last.
  engine::Routine ShowPayout(int amount);
  engine::Routine DropOffGuestRoutine(int delayTime, int guestIndex, engine::Transform* dropOffPosition);
  engine::Routine PlaceBoxInCarRoutine(glm::vec3 startPosition);
  engine::Routine DelayStop();
  engine::Routine DelayEnd();
  engine::Routine DelayEndBonusLevel();

  bool _isWaving = true;         // the next stop picks up
  bool _isCheckVarGuest = true;  // a boarding guest may still be accepted
  int _totalRewardBonus = 0;
  bool _deliveryHooksInstalled = false;
  mutable CarController* _car = nullptr;
};

}  // namespace curbside

#pragma once
// Drives the player's vehicle along the route the level director builds. The player controls only
// speed: holding accelerates, lifting lets the car slow down; steering follows sampled route
// points and the body swings into drifts at marked turns. Trigger volumes on the road make the car
// roll in and halt at stations. Speeds are metres per second. Main thread only.
//
// The car's jobs live in components of their own on the car's object, added with the car when the
// scene names none, and CarController keeps every operation of the vehicle callable, forwarding:
//   CarController   route following, speed from the touch, the road's volumes, the drive-off
//   CarDrift        the body's swing into turns and the brake marks (car_drift.h)
//   CarPerspective  the chase view and the driver's seat (car_view_mode.h)
//   CarCrash        hits by hazards, the crash, the fail and the continue (car_crash.h)
//   CarStations     boarding, loading, drop-off, the payouts and the level's finish (car_stations.h)
// The car is the object tagged "Car" (player_car.h): hazards and guests know it by its tag.
#include "engine/scene/collision.h"
#include "engine/scene/component.h"
#include "engine/scene/rigidbody.h"
#include "game/core/game_types.h"
#include "game/vehicle/car_crash.h"
#include "game/vehicle/car_drift.h"
#include "game/vehicle/car_stations.h"
#include "game/vehicle/car_view_mode.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace curbside {

class GuestController;
class MoneyPopup;
class PackageBehindManager;

// The speed and drift tunables, read from assets/tuning/car.json.
struct CarTuning {
  float maxSpeed = 25;
  float startSpeed = 5;
  float accelerationRate = 4;
  float decelerationCoefficient = 8;
  float boostMultiplier = 2;
  float maximumAngleDritf = 30;
  float rotationSpeedDrift = 3;
  static CarTuning Load();
};

class CarController : public engine::Component {
 public:
  using StateDriftDirection = curbside::StateDriftDirection;

  // A new route: `line` in world space, `routes` the route indices of its turn points.
  // `isKey` is accepted for the level director's call and ignored.
  void SetLineMove(const std::vector<glm::vec3>& line, const std::vector<int>& routes, int maxGuest, bool isKey,
                   bool isBonusMap, int maxPackage);
  void ResetGuest() { Stations().ResetGuest(); }
  void ResetPackage() { Stations().ResetPackage(); }
  void ResetBonusLevel() { Stations().ResetBonusLevel(); }
  // The continue was granted: the hazards that hit the car leave, and the car is back on the last
  // point reached, still, facing the road, with its driver, passenger and parcels.
  void ContinuesGame() { Crash().ContinuesGame(); }

  // Crash (CarCrash). The hazards report a hit on the bus (OnObstacleHit); these answer it.
  // A car or a train hit the car: smoke and, unless the car was already still (halted at a
  // station, or crashed), it is knocked away and the fail is due 1.5 s later.
  void CollisionEnemyCar(const engine::Collision& collision, engine::GameObject& enemyCar) {
    Crash().CollisionEnemyCar(collision, enemyCar);
  }
  // A pedestrian walked into the car: the car stops where it is and the fail is due 1.5 s later,
  // halted or not.
  void CollisionEnemyPerson(const engine::Collision& collision, engine::GameObject& enemyPer) {
    Crash().CollisionEnemyPerson(collision, enemyPer);
  }
  // The continue offer (`Revive`); only while the level is being played, so a hit during the
  // drive-off or after the finish costs nothing.
  void DelayFail() { Crash().DelayFail(); }
  // Rigid-body constraints: only the height is held.
  void OpenConstraintsY() { Crash().OpenConstraintsY(); }
  // A fail is due: one per crash, until it runs or a continue or a retry cancels it.
  bool HasPendingFail() const { return Crash().HasPendingFail(); }
  bool IsCrashed() const { return Crash().IsCrashed(); }
  const std::vector<engine::Handle<engine::GameObject>>& EnemiesHit() const { return Crash().EnemiesHit(); }
  engine::GameObject* smokeParti = nullptr;       // crash smoke, shown at the car
  engine::GameObject* smokeTrailRight = nullptr;  // exhaust trail
  float knockbackMultiplier = 10;
  float knockbackForce = 0;
  // The exhaust trail starts over (a retry): no puffs of the last run linger, and the crash smoke
  // is gone.
  void ResetCarSmoke();
  void ResetDriver() { Crash().ResetDriver(); }

  void OnBoostPressed(bool pressed) { _isBoosting = pressed; }
  void OnPausePressed() { isPause = !isPause; }
  bool GetIsStart() const { return _isStart; }
  void SetIsStart(bool v) { _isStart = v; }
  bool GetIsPause() const { return isPause; }
  void SetIsPause(bool v) { isPause = v; }
  float GetSpeed() const { return moveSpeed; }
  GamePerspectiveMode GetPerspectiveMode() const { return Perspective().GetPerspectiveMode(); }
  bool HasPackageInCar() const { return _hasPackageInCar; }
  bool HasPassengerInCar() const { return _hasPassengerInCar; }
  StateDriftDirection DriftDirection() const { return Drift().Direction(); }
  bool IsSlow() const { return _isSlow; }
  bool IsMoveEnd() const { return _isMoveEnd; }
  // The car stands on its route, free to go, and only a fresh press moves it: a finger held through
  // a stop or a continue does not (CheckTouch takes only a press that begins). At a station's halt
  // or while rolling in it waits for the station instead.
  bool WaitsForPress() const {
    return lineRenderer.size() >= 2 && !isPause && !_isMoveEnd && !_isSlow && !_isBoosting && moveSpeed <= 0;
  }
  bool IsBraking() const { return Drift().IsBraking(); }
  bool IsBrakeLightOn() const { return _brakeLight; }
  int CurrentPointIndex() const { return _currentPointIndex; }

  // The view switch and the drift live in components of their own on the car (added with the
  // car when the scene names none); these forward to them.
  void TogglePerspective() { Perspective().TogglePerspective(); }
  void AutoTogglePerspective(bool isTpp) { Perspective().AutoTogglePerspective(isTpp); }
  // At the end of a delivery: once every delivery is done, the driver's seat gives way to the chase view.
  void CheckCameraMode() { Stations().CheckCameraMode(); }
  bool FpsCameraEnabled() const { return Perspective().FpsCameraEnabled(); }
  CarDrift& Drift() const;
  CarPerspective& Perspective() const;
  CarCrash& Crash() const;
  CarStations& Stations() const;
  // A delivery is done: show and add its reward, then resume, move on or finish the level.
  void MoveToEnd() { Stations().MoveToEnd(); }

  // Rigid body of the vehicle; kinematic except while physics must act.
  engine::Rigidbody* rb = nullptr;
  // The visible body, a child of the vehicle; carries the drift rotation.
  engine::Transform* tranCar = nullptr;
  // Attachment point of brake marks.
  engine::Transform* tranBrakeCar = nullptr;
  engine::Transform* outPointLeft = nullptr;
  engine::Transform* outPointRight = nullptr;
  engine::GameObject* lightLeft = nullptr;  // brake light

  // The car body moves the first-person camera and the brake light to the skin's places at once.
  void UpdateFpsCamera(glm::vec3 localPosition);
  void UpdateLight(glm::vec3 localPosition);

  std::vector<glm::vec3> lineRenderer;
  std::vector<int> turnPoints;
  std::vector<int> listIdMove;
  float moveSpeed = 0;
  float maxSpeed = 25;
  float startSpeed = 5;
  float boostMultiplier = 2;
  float accelerationRate = 4;
  float decelerationCoefficient = 8;
  bool isPause = false;
  int countGuestCur = 0;
  int countPackagerCur = 0;
  glm::vec3 directionMovement{0};
  DeliveryHooks delivery;
  // Reward of one delivery (the cash formula fills it in) and where the level total is kept.
  std::function<int()> currentReward;
  // "+<reward>" over the car while a delivery pays; optional.
  MoneyPopup* animPopup = nullptr;
  std::function<void(int)> addToTotalReward;
  // The pick-ups placed on the current bonus route.
  std::vector<engine::Handle<engine::GameObject>> listCash;
  // Pick-ups along the stretch from `start` to `end`: one per 5 m, at most five, evenly spaced.
  void GetPositionCash(glm::vec3 start, glm::vec3 end) { Stations().GetPositionCash(start, end); }
  void GenerateCash(glm::vec3 midPoint) { Stations().GenerateCash(midPoint); }
  // Guests and parcels of the level and whether it is a bonus level, from the route hand-over
  // (one fewer guest once the extra passenger is declined).
  int GetCountGuestMax() const { return _countGuestMax; }
  int GetCountPackageMax() const { return _countPackageMax; }
  bool GetIsBonusMap() const { return _isBonusMap; }
  // Cash collected from the pick-ups of the current bonus route (cleared when a route is taken).
  int GetTotalRewardBonus() const { return Stations().GetTotalRewardBonus(); }

  // Guests and parcels aboard (CarStations)
  // Listens for the guests' status and the extra-passenger offer. Call once, before the car first wakes.
  void InstallDeliveryHooks() { Stations().InstallDeliveryHooks(); }
  // Boarding: 500 ms after the current guest sets off for the car, the seated passenger shows in
  // that guest's outfit (the name is taken now: the guest is back in its pool by then).
  void PlaceGuestInCar() { Stations().PlaceGuestInCar(); }
  // Drop-off: after `delayTime` ms guest `guestIndex` of the level's list gets out at
  // `dropOffPosition` and walks to its stop; 1200 ms after it sets off the body is dynamic again.
  void DropOffGuest(int delayTime, int guestIndex, engine::Transform* dropOffPosition) {
    Stations().DropOffGuest(delayTime, guestIndex, dropOffPosition);
  }
  // The exit point nearer to the level's current guest stop (outPointLeft when there is none).
  engine::Transform* CheckOutPointGuest() const { return Stations().CheckOutPointGuest(); }
  // Loading at a parcel point: the level's parcels fly from `startPosition` (world) onto the
  // stack one by one; the car goes on 500 ms after the last.
  void PlaceBoxInCar(glm::vec3 startPosition) { Stations().PlaceBoxInCar(startPosition); }
  // Unloading: `numberPackage` parcels jump to the parcel stop and count as delivered; the
  // delivery ends `delayTime` ms later.
  void DropBoxPackage(int delayTime, int numberPackage) { Stations().DropBoxPackage(delayTime, numberPackage); }
  PackageBehindManager* GetPackageBehindManager() const { return packageBehindManager; }
  PackageBehindManager* packageBehindManager = nullptr;  // the stack holder behind the body
  GuestController* guestController = nullptr;            // the seated passenger
  // The HUD's extra-passenger offer, asked when a guest boards while a VIP guest waits.
  std::function<void()> getExtraPassenger;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 public:
  void OnTriggerEnter(engine::GameObject& other) override;

 private:
  // The job components share the car's state: the flags of the drive, the counts and the route.
  friend class CarCrash;
  friend class CarStations;

  void GetPointMove();
  void CheckTouch();
  void CheckNextPoint();
  void CheckDriftRight(int index);
  void DriftCar();
  void SetKinematic(bool kinematic);
  // The passenger and parcel flags, told to the seat and the stack that act on them in a crash.
  void SetPassengerAboard(bool aboard);
  void SetPackageAboard(bool aboard);

  float _startBoostMultiplier = 2;
  int _currentPointIndex = 0;
  int _currentIndexPointMove = 0;
  int _currentIndexTurnPoint = 0;
  bool _isBoosting = false;
  bool _isStart = false;
  bool _isSlow = false;
  bool _isMoveEnd = false;
  glm::vec3 _direcMoveEnd{0};
  bool _brakeLight = false;
  bool _hasPackageInCar = false;
  bool _hasPassengerInCar = false;
  int _countGuestMax = 0;
  int _countPackageMax = 0;
  bool _isBonusMap = false;
  mutable CarDrift* _drift = nullptr;
  mutable CarPerspective* _perspective = nullptr;
  mutable CarCrash* _crash = nullptr;
  mutable CarStations* _stations = nullptr;
};

}  // namespace curbside

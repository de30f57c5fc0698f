/*
 * Drives the player's car along a route of points. SetLineMove must supply the route first; Update
 * then reads the touch, changes the speed, steps towards the next kept point and, on reaching it,
 * lets CheckNextPoint advance the indexes and start or end drifts. Drift, perspective, crash and
 * station work sits in sibling components that the controller creates on demand. Trigger volumes
 * slow and halt the car, mostly through isPause, which blocks the player's input but not the
 * movement itself. FixedUpdate takes over for the drive-off once _isMoveEnd is set.
 */
#include "game/vehicle/car_controller.h"
#include "game/vehicle/smooth_camera_follow.h"

#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/core/vector_math.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/core/player_car.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/vehicle/car_events.h"
#include "game/vehicle/car_smoke.h"
#include "game/vehicle/vehicle_math.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

namespace curbside {

// Keys absent from the file keep their built-in values. A value that cannot be read discards
// everything, so the car never runs on a half-loaded mix of file and defaults.
CarTuning CarTuning::Load() {
  CarTuning t;
  auto j = engine::Resources::LoadJson("tuning/car");
  if (!j) return t;
  try {
    t.maxSpeed = j->value("maxSpeed", t.maxSpeed);
    t.startSpeed = j->value("startSpeed", t.startSpeed);
    t.accelerationRate = j->value("accelerationRate", t.accelerationRate);
    t.decelerationCoefficient = j->value("decelerationCoefficient", t.decelerationCoefficient);
    t.boostMultiplier = j->value("boostMultiplier", t.boostMultiplier);
    t.maximumAngleDritf = j->value("maximumAngleDritf", t.maximumAngleDritf);
    t.rotationSpeedDrift = j->value("rotationSpeedDrift", t.rotationSpeedDrift);
  } catch (const std::exception& e) {
    engine::Log::Error("tuning/car.json: {}; using the built-in tuning", e.what());
    return CarTuning{};
  }
  // The arrival radius in Update is a share of maxSpeed. At 0 its test becomes distance < 0, which
  // never holds, so the car would never pass a route point.
  if (t.maxSpeed <= 0) {
    engine::Log::Error("tuning/car.json: maxSpeed must be above 0; using the built-in tuning");
    return CarTuning{};
  }
  return t;
}

void CarController::Awake() {
  // Registration lets other components find the car through the world, as the traffic volumes do;
  // OnDestroy withdraws it.
  GetWorld().Register(this);
  // Hazards and guests know the player's car by its tag alone.
  if (gameObject().Tag().empty() || gameObject().CompareTag("Untagged")) {
    gameObject().SetTag(kPlayerCarTag);
  } else if (!IsPlayerCar(&gameObject())) {
    engine::Log::Error("CarController: {} is tagged \"{}\"; the player's car is tagged \"{}\", so it is retagged",
                       gameObject().Name(), gameObject().Tag(), kPlayerCarTag);
    gameObject().SetTag(kPlayerCarTag);
  }
  auto t = CarTuning::Load();
  maxSpeed = t.maxSpeed;
  startSpeed = t.startSpeed;
  accelerationRate = t.accelerationRate;
  decelerationCoefficient = t.decelerationCoefficient;
  boostMultiplier = t.boostMultiplier;
  Drift().maximumAngleDritf = t.maximumAngleDritf;
  Drift().rotationSpeedDrift = t.rotationSpeedDrift;
  // These calls are made for their side effect: each creates its component if the car has none, so
  // all of them exist from the start.
  Perspective();
  Crash();
  Stations();
  // The body is held kinematic while the game waits at the start and released when the run begins.
  ListenWhileActive<OnChangeStateGame>([this](const OnChangeStateGame& e) {
    if (e.gameState == GameStates::Run) SetKinematic(false);
    else if (e.gameState == GameStates::Start) SetKinematic(true);
  });
}

// Keeps the tuned starting value, because Update raises boostMultiplier while the player holds and
// needs it to reset on release.
void CarController::Start() { _startBoostMultiplier = boostMultiplier; }

namespace {
// Uses the cached pointer, then a component already on the car, then adds a new one, so the
// returned reference is always to a real component.
template <class T>
T& PartOfCar(engine::GameObject& car, T*& cached) {
  if (!cached) cached = car.GetComponent<T>();
  if (!cached) cached = &car.AddComponent<T>();
  return *cached;
}
}  // namespace

CarDrift& CarController::Drift() const { return PartOfCar(gameObject(), _drift); }
CarPerspective& CarController::Perspective() const { return PartOfCar(gameObject(), _perspective); }
CarCrash& CarController::Crash() const { return PartOfCar(gameObject(), _crash); }
CarStations& CarController::Stations() const { return PartOfCar(gameObject(), _stations); }

void CarController::OnDestroy() {
  GetWorld().Unregister(this);
}

void CarController::SetKinematic(bool kinematic) {
  if (!rb) return;
  rb->isKinematic = kinematic;
  // The body may have been put to sleep, as Update does at standstill in the first-person view, so
  // it is woken on release.
  if (!kinematic) rb->WakeUp();
}

// The flag is kept on the car even when there is no guest controller to show the passenger.
void CarController::SetPassengerAboard(bool aboard) {
  _hasPassengerInCar = aboard;
  if (guestController) guestController->SetPassengerAboard(aboard);
}

void CarController::SetPackageAboard(bool aboard) {
  _hasPackageInCar = aboard;
  if (packageBehindManager) packageBehindManager->SetPackageAboard(aboard);
}

// Resets everything a previous route left behind, then puts the car on the first point at rest.
// Clearing _isStart makes the next press start a run again.
void CarController::SetLineMove(const std::vector<glm::vec3>& line, const std::vector<int>& routes, int maxGuest,
                                bool /*isKey*/, bool isBonusMap, int maxPackage) {
  if (rb) rb->constraints = engine::FreezePositionY;
  Crash().ForgetCrash();
  size_t n = line.size();
  // Direction of the last leg, which FixedUpdate uses for the drive-off; a route of fewer than two
  // points gives zero.
  _direcMoveEnd = n >= 2 ? engine::SafeNormalize(line[n - 1] - line[n - 2]) : glm::vec3(0);
  if (rb) rb->velocity = glm::vec3(0);
  turnPoints = routes;
  lineRenderer = line;
  Drift().Straighten();
  _isBoosting = isPause = _isStart = _isMoveEnd = false;
  _isSlow = false;
  Stations().TakeRoute(maxGuest, maxPackage, isBonusMap);
  moveSpeed = 0;
  if (n > 0) transform().SetPosition(line[0]);
  transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (tranCar) tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  _currentPointIndex = _currentIndexPointMove = _currentIndexTurnPoint = 0;
  // Runs after the new line is stored, since it picks its indexes from lineRenderer.
  GetPointMove();
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(false);
  if (isBonusMap) Stations().PlaceBonusCash();
}

void CarController::GetPointMove() {
  listIdMove.clear();
  size_t n = lineRenderer.size();
  if (n == 0) return;
  listIdMove.push_back(0);
  if (n < 2) return;
  // The same figure is the arrival radius in Update, so a kept point normally lies outside the
  // radius of the one before it.
  float step = maxSpeed / 10.0f * 0.3f;
  for (size_t i = 1; i + 1 < n; ++i)
    if (glm::distance(lineRenderer[i], lineRenderer[static_cast<size_t>(listIdMove.back())]) >= step)
      listIdMove.push_back(static_cast<int>(i));
  listIdMove.push_back(static_cast<int>(n - 1));
}

// Turns the first touch into the held state. While paused the state is cleared, and only a Began
// phase sets it, so a finger kept down through a halt does not drive off: the player must lift and
// press again.
void CarController::CheckTouch() {
  if (isPause) {
    _isBoosting = false;
    return;
  }
  auto& input = GetWorld().GetInput();
  if (input.TouchCount() == 0) {
    _isBoosting = false;
  } else {
    engine::Touch t = input.GetTouch(0);
    // Sliding onto a button releases the throttle, and sliding off it does not bring it back,
    // because the touch is past its Began phase.
    if (input.IsPointerOverUi(t.position)) {
      _isBoosting = false;
    } else if (t.phase == engine::TouchPhase::Began) {
      _isBoosting = true;
    } else if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
      _isBoosting = false;
    }
  }
  // Runs once per route, on the first press that counts; it changes the game to its run state and
  // starts the engine sound.
  if (_isBoosting && !_isStart) {
    _isStart = true;
    if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateRun();
    auto& feedback = FeedbackOf(GetWorld());
    feedback.StartEngineSound();
    feedback.PlaySound("bike_accelerate");
  }
}

void CarController::Update() {
  CheckTouch();
  int count = static_cast<int>(lineRenderer.size());
  if (count < 2 || listIdMove.empty()) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());

  glm::vec3 legStart, target;
  if (_currentPointIndex < count - 1) {
    legStart = lineRenderer[static_cast<size_t>(_currentPointIndex)];
    // Clamped to the last kept point, so the lookup stays in range at the end of the route.
    size_t next = std::min(static_cast<size_t>(_currentIndexPointMove + 1), listIdMove.size() - 1);
    target = lineRenderer[static_cast<size_t>(listIdMove[next])];
  } else {
    legStart = lineRenderer[static_cast<size_t>(_currentPointIndex - 1)];
    target = lineRenderer[static_cast<size_t>(_currentPointIndex)];
  }

  CarDrift& drift = Drift();
  if (drift.Direction() != StateDriftDirection::None) drift.CheckBrake(moveSpeed, maxSpeed, tranBrakeCar);

  bool straight = drift.Direction() == StateDriftDirection::None;
  // In a slow zone the throttle is ignored but the speed is not reduced, so the car rolls on until
  // the Stop trigger zeroes it.
  if (!_isBoosting || _isSlow) {
    boostMultiplier = _startBoostMultiplier;
    if (moveSpeed > 0 && !_isSlow) {
      // The loss per second is decelerationCoefficient * maxSpeed / 20: a coefficient of 2 and a
      // top speed of 50 take off 5 each second.
      moveSpeed -= decelerationCoefficient * maxSpeed / 20.0f * dt;
      // Braking effects start only on a straight and at 70% of top speed or more, which is 35 when
      // maxSpeed is 50.
      if (straight && maxSpeed * 0.7f <= moveSpeed && !drift.IsBraking()) drift.StartBraking(tranBrakeCar);
      if (moveSpeed < 0) moveSpeed = 0;
      else _brakeLight = true;
      if (FpsCameraEnabled() && moveSpeed <= 0 && rb) rb->Sleep();
    }
  } else {
    if (straight && drift.IsBraking()) drift.StopBraking();
    if (moveSpeed < maxSpeed) {
      // A car at rest jumps straight to startSpeed. After that boostMultiplier itself grows with
      // each frame held, so the acceleration builds up the longer the press lasts.
      if (moveSpeed <= 0) moveSpeed = startSpeed;
      boostMultiplier += accelerationRate * dt;
      moveSpeed += boostMultiplier * dt;
    }
    _brakeLight = false;
  }
  if (moveSpeed <= 3) {
    drift.StopMarks();
    _brakeLight = false;
  }

  // Taken from the leg, not from the car's own position, so the heading stays steady as the car
  // nears the point.
  directionMovement = engine::SafeNormalize(target - legStart);
  DriftCar();
  if (_isSlow) {
    // Set again in each frame of the slow zone, so CheckTouch refuses input until the Stop trigger
    // clears _isSlow.
    isPause = true;
    _brakeLight = true;
  }

  glm::vec3 pos = transform().Position();
  glm::vec3 toTarget = target - pos;
  float dist = glm::length(toTarget);
  float stepLen = moveSpeed * dt;
  // Landing exactly on the target when the step would reach it prevents overshoot, and also avoids
  // dividing by a zero distance.
  pos = stepLen >= dist ? target : pos + toTarget / dist * stepLen;
  transform().SetPosition(pos);

  if (glm::length2(directionMovement) > 0 && !isPause && moveSpeed > 3) {
    glm::quat look = LookRotation(directionMovement);
    // Closes a share of the remaining angle each frame: 20% at 0.02 s. The cap at 1 keeps a long
    // frame from turning past the heading.
    transform().SetRotation(glm::slerp(transform().Rotation(), look, std::min(1.0f, dt * 10.0f)));
  }

  if (glm::distance(transform().Position(), target) < maxSpeed / 10.0f * 0.3f) CheckNextPoint();
  // Every frame, not only once started: waiting at the next level's start, the engine is quiet.
  FeedbackOf(GetWorld()).UpdateEngineSound(moveSpeed);
}

// Moves on by one kept point. turnPoints is read as pairs of entry and exit: an entry starts a
// drift and moves the turn index to its exit, and reaching that exit ends the drift. The last
// route point pauses the car.
void CarController::CheckNextPoint() {
  int count = static_cast<int>(lineRenderer.size());
  int turns = static_cast<int>(turnPoints.size());
  if (_currentPointIndex == count - 1) {
    isPause = true;
    return;
  }
  // Checked before the point index advances, so a drift begins from the point just reached. The
  // final turn index can only be an exit, hence the turns - 1 limit.
  if (_currentIndexTurnPoint < turns && _currentPointIndex >= turnPoints[static_cast<size_t>(_currentIndexTurnPoint)] &&
      Drift().Direction() == StateDriftDirection::None && _currentIndexTurnPoint < turns - 1) {
    CheckDriftRight(_currentIndexTurnPoint);
    _currentIndexTurnPoint += 1;
  }
  if (static_cast<size_t>(_currentIndexPointMove + 1) >= listIdMove.size()) {
    isPause = true;
    return;
  }
  _currentPointIndex = listIdMove[static_cast<size_t>(_currentIndexPointMove + 1)];
  _currentIndexPointMove += 1;
  if (_currentPointIndex == count - 1) {
    isPause = true;
    Drift().SetDirection(StateDriftDirection::None, true);
    return;
  }
  // Leaving a turn: the turn's exit point lies on the leg that starts here.
  if (_currentIndexTurnPoint >= turns) return;
  int turnPoint = turnPoints[static_cast<size_t>(_currentIndexTurnPoint)];
  size_t nextMoveIdx = std::min(static_cast<size_t>(_currentIndexPointMove + 1), listIdMove.size() - 1);
  int nextMove = listIdMove[nextMoveIdx];
  // Thinning may have skipped the exit point, so it is looked for as a range: exit 7 is found on
  // the leg from kept point 6 to 8. Nothing is done when the car is not drifting.
  if (!(turnPoint >= _currentPointIndex && turnPoint <= nextMove) || Drift().Direction() == StateDriftDirection::None)
    return;
  if (_currentIndexTurnPoint == turns - 1) {
    Drift().SetDirection(StateDriftDirection::None, false);
    return;
  }
  // With turns {4, 7, 8, 12}, the exit at 7 is followed at once by an entry at 8. The index jumps
  // from 1 to 3, so the same drift runs on to the exit at 12.
  if (turnPoints[static_cast<size_t>(_currentIndexTurnPoint + 1)] == turnPoint + 1) {
    _currentIndexTurnPoint += 2;  // a turn that goes on: keep drifting
    return;
  }
  Drift().SetDirection(StateDriftDirection::None, false);
  if (_currentIndexTurnPoint < turns - 1) _currentIndexTurnPoint += 1;
  GetWorld().Bus().Raise(OnDriftCarDirection{StateDriftDirection::None});
}

// Gives the drift three points: the one before the turn, the turn's entry and its exit. The entry
// index must be at least 1 because the point before it is read.
void CarController::CheckDriftRight(int index) {
  int turns = static_cast<int>(turnPoints.size());
  if (index < 0 || index >= turns - 1) return;
  int count = static_cast<int>(lineRenderer.size());
  int pi = turnPoints[static_cast<size_t>(index)], qi = turnPoints[static_cast<size_t>(index + 1)];
  if (pi < 1 || pi >= count || qi < 0 || qi >= count) return;
  Drift().CheckDriftRight(lineRenderer[static_cast<size_t>(pi - 1)], lineRenderer[static_cast<size_t>(pi)],
                          lineRenderer[static_cast<size_t>(qi)]);
}

void CarController::DriftCar() { Drift().DriftCar(tranCar, moveSpeed, maxSpeed, _isBoosting); }

void CarController::OnTriggerEnter(engine::GameObject& other) {
  const std::string& tag = other.Tag();
  if (tag == "Guest") {
    Stations().GuestReached();
  } else if (tag == "SlowDown") {
    _isSlow = true;
    // A slow car is raised to 20 so that it still reaches the stop, since the throttle is dead
    // from here on.
    moveSpeed = std::max(moveSpeed, 20.0f);
    // Switched off so that the same marker does not fire again.
    other.SetActive(false);
    FeedbackOf(GetWorld()).PlaySound("bike_stop");
  } else if (tag == "Stop") {
    // Must be cleared here, or Update would set isPause again in every frame and the car could
    // never leave the station.
    _isSlow = false;
    moveSpeed = 0;
    _isBoosting = false;
    isPause = true;
    FeedbackOf(GetWorld()).PlaySound("Pickup_snd");
    other.SetActive(false);
    Stations().HaltAtStop(other);
    SetKinematic(true);
    engine::Log::Info("is kinematic");
  } else if (tag == "Waving") {
    Stations().GuestWaving();
  } else if (tag == "PickUpIndicator") {
    // The level's indicator counts the pass; bonus routes count none.
    if (!_isBonusMap) GetWorld().Bus().Raise(CarPassedIndicator{&other});
  } else if (tag == "Cash") {
    Stations().CashPicked(other);
  }
}

// The drive-off after the level's finish.
void CarController::FixedUpdate() {
  // Acts only in the drive-off; SetLineMove clears the flag when the next route is set.
  if (!_isMoveEnd || !rb) return;
  // A kinematic body does not move by its velocity, so this is undone before the velocity is set.
  rb->isKinematic = false;
  rb->velocity = _direcMoveEnd * 35.0f;
  // A zero direction has no heading to look along, so the rotation is left alone.
  if (glm::length2(_direcMoveEnd) > 0) {
    transform().SetRotation(LookRotation(_direcMoveEnd));
    if (tranCar) tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

void CarController::UpdateFpsCamera(glm::vec3 localPosition) {
  Perspective().UpdateFpsCamera(localPosition);
}

// BodyCar::LoadSkin sets lightLeft from the new model before calling this, so the offset lands on
// the current model's light.
void CarController::UpdateLight(glm::vec3 localPosition) {
  if (lightLeft) lightLeft->transform().SetLocalPosition(localPosition);
}

}  // namespace curbside

namespace curbside {
// Hides the smoke and restarts the exhaust trail; either object may be absent.
void CarController::ResetCarSmoke() {
  if (smokeParti) smokeParti->SetActive(false);
  if (!smokeTrailRight) return;
  smokeTrailRight->SetActive(true);
  if (auto* trail = smokeTrailRight->GetComponent<ExhaustTrail>()) trail->Restart();
}
}  // namespace curbside

/*
 * Moves the car from one sampled route point to the next, with touch deciding the speed and
 * trigger volumes deciding where it halts. SetLineMove has to come first: it resets the trip and
 * samples the route that Update follows and CheckNextPoint advances along. Pausing does not freeze
 * movement by itself; it blocks boosting, and moveSpeed decides whether the car moves. A halt
 * leads through the delivery routines to a payout, after which the car resumes or FixedUpdate
 * drives it off. A crash instead schedules a delayed fail, which ContinuesGame, a new route or a
 * restart cancels.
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
#include "game/core/game_manager.h"
#include "game/level/pick_up_indicator.h"
#include "game/vehicle/money_popup.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "game/core/game_feedback.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/man_spawner.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"
#include "game/level/level_controller.h"
#include "game/vehicle/camera_transparency.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

namespace curbside {
namespace {
// Rotation that looks along `dir` (our forward is +Z) with Y up.
glm::quat LookRotation(glm::vec3 dir) { return glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)); }
}  // namespace

// Missing keys keep the struct's defaults, and so does a file that cannot be loaded. A key of the
// wrong type throws, which discards the whole file.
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
    // A fresh object is returned because t may already hold some of the file's values, and a
    // half-applied tuning would mix the two sets.
    return CarTuning{};
  }
  // The point spacing and the arrival radius are both fractions of maxSpeed. At zero the radius
  // would be zero, and the distance test in Update could not succeed.
  if (t.maxSpeed <= 0) {
    engine::Log::Error("tuning/car.json: maxSpeed must be above 0; using the built-in tuning");
    return CarTuning{};
  }
  return t;
}

// Tuning is copied here, before Start takes its snapshot of boostMultiplier. The bare
// Perspective() call is made for its side effect: it creates the view component if the object has
// none. Game states other than Run and Start leave the body's kinematic flag as it is.
void CarController::Awake() {
  GetWorld().Register(this);
  auto t = CarTuning::Load();
  maxSpeed = t.maxSpeed;
  startSpeed = t.startSpeed;
  accelerationRate = t.accelerationRate;
  decelerationCoefficient = t.decelerationCoefficient;
  boostMultiplier = t.boostMultiplier;
  Drift().maximumAngleDritf = t.maximumAngleDritf;
  Drift().rotationSpeedDrift = t.rotationSpeedDrift;
  Perspective();
  ListenWhileActive<OnChangeStateGame>([this](const OnChangeStateGame& e) {
    if (e.gameState == GameStates::Run) SetKinematic(false);
    else if (e.gameState == GameStates::Start) SetKinematic(true);
  });
}

// Both values change during play: Update raises boostMultiplier while boosting, and a crash
// overwrites the mass. These copies are what they are reset to.
void CarController::Start() {
  _startBoostMultiplier = boostMultiplier;
  if (rb) _baseMass = rb->mass;
}

// Finds the component on first use, adds it if absent and keeps the pointer, so callers can rely
// on a valid reference. The cache is mutable because const getters come through here too.
CarDrift& CarController::Drift() const {
  if (!_drift) _drift = gameObject().GetComponent<CarDrift>();
  if (!_drift) _drift = &gameObject().AddComponent<CarDrift>();
  return *_drift;
}

CarPerspective& CarController::Perspective() const {
  if (!_perspective) _perspective = gameObject().GetComponent<CarPerspective>();
  if (!_perspective) _perspective = &gameObject().AddComponent<CarPerspective>();
  return *_perspective;
}

void CarController::OnDestroy() {
  GetWorld().Unregister(this);
}

void CarController::SetKinematic(bool kinematic) {
  if (!rb) return;
  rb->isKinematic = kinematic;
  // A body that has gone to sleep would otherwise not respond until something else woke it.
  if (!kinematic) rb->WakeUp();
}

// Resets the trip and puts the car on the first point. The route must be stored before
// GetPointMove samples it, and the sampling must be done before bonus cash is laid out. The
// passenger flag is not touched here; ResetGuest clears it.
void CarController::SetLineMove(const std::vector<glm::vec3>& line, const std::vector<int>& routes, int maxGuest,
                                bool /*isKey*/, bool isBonusMap, int maxPackage) {
  if (rb) rb->constraints = engine::FreezePositionY;
  // A new route forgets the last one's crash.
  CancelFail();
  _listEnemyCar.clear();
  // The mass is still zero here if Start has not run yet, in which case the body keeps its own.
  if (rb && _baseMass > 0) rb->mass = _baseMass;
  if (rb) rb->angularVelocity = glm::vec3(0);
  if (smokeParti) smokeParti->SetActive(false);
  size_t n = line.size();
  // Direction of the last leg, kept for the drive-off in FixedUpdate. It is zero when the route
  // has fewer than two points.
  _direcMoveEnd = n >= 2 ? engine::SafeNormalize(line[n - 1] - line[n - 2]) : glm::vec3(0);
  if (rb) rb->velocity = glm::vec3(0);
  turnPoints = routes;
  lineRenderer = line;
  Drift().Straighten();
  _isBoosting = isPause = _isStart = _isMoveEnd = _hasPackageInCar = false;
  _isSlow = false;
  _isWaving = _isCheckVarGuest = true;
  countGuestCur = countPackagerCur = 0;
  _countGuestMax = maxGuest;
  _countPackageMax = maxPackage;
  _isBonusMap = isBonusMap;
  moveSpeed = 0;
  if (n > 0) transform().SetPosition(line[0]);
  transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (tranCar) tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  _currentPointIndex = _currentIndexPointMove = _currentIndexTurnPoint = 0;
  GetPointMove();
  // Only this route's pick-ups count: a continue re-enters play but takes no new route.
  _totalRewardBonus = 0;
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(false);
  // Cash is laid between neighbouring sampled points, so a leg shorter than 5 m gets none.
  if (isBonusMap)
    for (size_t i = 0; i + 1 < listIdMove.size(); ++i)
      GetPositionCash(lineRenderer[static_cast<size_t>(listIdMove[i])], lineRenderer[static_cast<size_t>(listIdMove[i + 1])]);
}

// A 12 m leg gives floor(12 / 5) = 2 pick-ups, at 1/3 and 2/3 of the way, so at 4 m and 8 m. A 40
// m leg would give 8 and is cut to 5. Dividing by count + 1 keeps them off both ends. Each is
// raised by 1 m and shifted by up to 0.5 m along world Z.
void CarController::GetPositionCash(glm::vec3 start, glm::vec3 end) {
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

void CarController::GenerateCash(glm::vec3 midPoint) {
  if (!delivery.spawnCash) return;
  if (auto* cash = delivery.spawnCash(midPoint)) listCash.push_back(cash->GetHandle());
}

// Thins the route to points at least `step` apart, measured from the last one kept; with maxSpeed
// 25 that is 0.75 m, the same as the arrival radius in Update. The first and last points are kept
// regardless. Points at 0, 0.5, 1.0 and 1.2 m give indices 0, 2 and 3. A turn point can be dropped
// this way, so CheckNextPoint compares turn indices by range, not by equality.
void CarController::GetPointMove() {
  listIdMove.clear();
  size_t n = lineRenderer.size();
  if (n == 0) return;
  listIdMove.push_back(0);
  if (n < 2) return;
  float step = maxSpeed / 10.0f * 0.3f;
  for (size_t i = 1; i + 1 < n; ++i)
    if (glm::distance(lineRenderer[i], lineRenderer[static_cast<size_t>(listIdMove.back())]) >= step)
      listIdMove.push_back(static_cast<int>(i));
  listIdMove.push_back(static_cast<int>(n - 1));
}

void CarController::ResetGuest() {
  _hasPassengerInCar = false;
  if (guestController) guestController->ResetGuest();
}

void CarController::ResetPackage() {
  _hasPackageInCar = false;
  if (packageBehindManager) packageBehindManager->ClearPackage();
  countPackagerCur = 0;
}

void CarController::ResetBonusLevel() {
  // Handles are resolved at the time of use, so a pick-up that no longer exists is skipped.
  for (auto& h : listCash)
    if (auto* cash = h.Get(); cash && delivery.returnCash) delivery.returnCash(*cash);
  listCash.clear();
}

void CarController::ResetDriver() {
  // Cancelled before the event goes out, so a fail still waiting from the old run cannot fire in
  // the new one.
  CancelFail();
  GetWorld().Bus().Raise(OnRestartGame{});
}

// The same object can touch the car several times; it is listed once, so ContinuesGame handles it
// once.
void CarController::AddEnemyHit(engine::GameObject& enemy) {
  auto h = enemy.GetHandle();
  if (std::find(_listEnemyCar.begin(), _listEnemyCar.end(), h) == _listEnemyCar.end()) _listEnemyCar.push_back(h);
}

void CarController::ScheduleFail() {
  if (_delayFailCall) return;  // one fail per crash, however many hazards hit
  _delayFailCall = Invoke([this] {
    // The id is cleared first because zero means that no fail is due: the next crash can then
    // schedule its own.
    _delayFailCall = 0;
    DelayFail();
  }, 1.5);
}

void CarController::CancelFail() {
  if (_delayFailCall) StopRoutine(_delayFailCall);
  _delayFailCall = 0;
  _crashed = false;
}

void CarController::CollisionEnemyCar(const engine::Collision& collision, engine::GameObject& enemyCar) {
  engine::Log::Info("CollisionEnemyCar: {}", gameObject().Name());
  if (auto* level = GetWorld().Get<LevelController>()) level->StopSpawn();
  AddEnemyHit(enemyCar);
  if (smokeParti) {
    smokeParti->transform().SetPosition(transform().Position());
    smokeParti->SetActive(true);
  }
  if (smokeTrailRight) smokeTrailRight->SetActive(false);
  // A car already paused gets the smoke, the spawner stop and its place in the hit list, but no
  // knockback, event or fail from this method.
  if (isPause) return;
  isPause = true;
  moveSpeed = 0;
  _isBoosting = false;
  knockbackForce = knockbackMultiplier;
  if (rb) {
    rb->velocity = glm::vec3(0);
    // The impulses below change speed in inverse proportion to mass, so this value sets how far
    // the car is thrown. SetLineMove puts the original mass back.
    rb->mass = 7.5f;
    // With the height lock gone the car can leave the road and tumble; OpenConstraintsY restores
    // the lock on a continue.
    rb->constraints = engine::FreezeNone;
    rb->isKinematic = false;
    rb->WakeUp();
    // The lowest contact: a car struck low is thrown up and away.
    const engine::CollisionContact* low = nullptr;
    for (auto& c : collision.contacts)
      if (!low || c.point.y < low->point.y) low = &c;
    glm::vec3 point = low ? low->point : transform().Position();
    glm::vec3 away = engine::SafeNormalize(transform().Position() - point);
    // A fixed push along world +Z plus a push away from the contact. Applied at the contact point
    // rather than the centre, it also spins the car.
    rb->AddImpulseAtPosition(glm::vec3(0, 0, 1) * 30.0f + away * knockbackForce, point);
    rb->AddTorqueImpulse(glm::vec3(16.5f, 0, 16.5f));
  }
  _crashed = true;
  GetWorld().Bus().Raise(OnCollisionWithObstacle{true, collision});
  ScheduleFail();
  FeedbackOf(GetWorld()).PlaySound("car_crash");
}

void CarController::CollisionEnemyPerson(const engine::Collision& collision, engine::GameObject& enemyPer) {
  AddEnemyHit(enemyPer);
  if (auto* level = GetWorld().Get<LevelController>()) level->StopSpawnMan();
  isPause = true;
  moveSpeed = 0;
  _isBoosting = false;
  if (rb) rb->velocity = glm::vec3(0);
  // A second pedestrian of the same crash throws nobody again.
  if (!_crashed) GetWorld().Bus().Raise(OnCollisionWithObstacle{true, collision});
  _crashed = true;
  ScheduleFail();
}

void CarController::DelayFail() {
  auto* gm = GetWorld().Get<GameManager>();
  // 1.5 s have passed since the hit, so the state is checked again: the level may have ended or
  // left Run meanwhile.
  if (!gm || gm->GetCurrentGameState() != GameStates::Run || _isMoveEnd) return;
  gm->ChangeStateRevive();
  if (FpsCameraEnabled()) FeedbackOf(GetWorld()).ShowWarning(false);
}

void CarController::OpenConstraintsY() {
  if (rb) rb->constraints = engine::FreezePositionY;
}

void CarController::ContinuesGame() {
  CancelFail();
  // The hazards that hit the car leave, with the rest of their spawner's.
  auto hit = std::exchange(_listEnemyCar, {});
  for (auto& h : hit) {
    auto* o = h.Get();
    if (!o) continue;
    if (auto* car = o->GetComponent<EnemyCarControl>()) {
      if (auto* s = car->carSpawner.Get()) s->DestroySpawnCar();
      else car->Despawn();
    } else if (auto* man = o->GetComponent<RoadCrossManControl>()) {
      if (auto* s = man->manSpawner.Get()) s->DestroySpawnMan();
      else man->OnDespawn();
    } else if (auto* train = o->GetComponent<TrainControl>()) {
      if (auto* s = train->trainSpawner.Get()) s->DestroySpawnTrain();
    }
  }
  CheckNotification::Lists(GetWorld()).ClearAll();
  OpenConstraintsY();
  isPause = false;
  // A crash while rolling into a station must not leave the car held at speed 0.
  _isSlow = false;
  _isBoosting = false;
  moveSpeed = 0;
  if (rb) rb->angularVelocity = glm::vec3(0);
  if (smokeParti) smokeParti->SetActive(false);
  if (smokeTrailRight) smokeTrailRight->SetActive(true);
  // The index is clamped because the stored route may be shorter than the last point reached.
  if (!lineRenderer.empty())
    transform().SetPosition(lineRenderer[static_cast<size_t>(std::clamp(_currentPointIndex, 0, static_cast<int>(lineRenderer.size()) - 1))]);
  if (tranCar) tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  Drift().Straighten();
  if (rb) {
    rb->isKinematic = false;
    // The body is dynamic again but put to rest, so it does not start moving until something wakes
    // it.
    rb->Sleep();
  }
  // directionMovement still holds the heading of the last Update. Before the first one it is zero,
  // which cannot be normalised into a rotation.
  if (glm::length2(directionMovement) > 0) transform().SetRotation(LookRotation(directionMovement));
  if (FpsCameraEnabled()) FeedbackOf(GetWorld()).ShowWarning(true);
  // Raised last, so listeners find the car already back on the road and unpaused.
  GetWorld().Bus().Raise(OnContinueGame{_hasPassengerInCar, _hasPackageInCar});
}

// Boosting starts on the touch-down and lasts until release; the phases in between leave it
// unchanged. Since a pause clears it, a finger held through a halt does not set the car off again:
// a new touch is needed. A touch over the UI counts as no touch.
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
    if (input.IsPointerOverUi(t.position)) {
      _isBoosting = false;
    } else if (t.phase == engine::TouchPhase::Began) {
      _isBoosting = true;
    } else if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
      _isBoosting = false;
    }
  }
  // The first boost of a route also starts the run; _isStart keeps later boosts from doing so
  // again.
  if (_isBoosting && !_isStart) {
    _isStart = true;
    if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateRun();
  }
}

// The order matters: input and speed come first, then heading and drift, then the step, and the
// arrival test last, on the new position.
void CarController::Update() {
  CheckTouch();
  int count = static_cast<int>(lineRenderer.size());
  // Two points make the shortest leg. This also guarantees that _currentPointIndex - 1 below is a
  // valid index once the last point is reached.
  if (count < 2 || listIdMove.empty()) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());

  glm::vec3 legStart, target;
  if (_currentPointIndex < count - 1) {
    legStart = lineRenderer[static_cast<size_t>(_currentPointIndex)];
    size_t next = std::min(static_cast<size_t>(_currentIndexPointMove + 1), listIdMove.size() - 1);
    target = lineRenderer[static_cast<size_t>(listIdMove[next])];
  } else {
    // At the end the target is the point already reached, so the leg is taken from the point
    // before it; otherwise its direction would be zero.
    legStart = lineRenderer[static_cast<size_t>(_currentPointIndex - 1)];
    target = lineRenderer[static_cast<size_t>(_currentPointIndex)];
  }

  CarDrift& drift = Drift();
  if (drift.Direction() != StateDriftDirection::None) drift.CheckBrake(moveSpeed, maxSpeed, tranBrakeCar);

  bool straight = drift.Direction() == StateDriftDirection::None;
  // Coasting. While _isSlow is set the speed is held rather than reduced, so the car rolls on to
  // the Stop volume even with no finger down.
  if (!_isBoosting || _isSlow) {
    boostMultiplier = _startBoostMultiplier;
    if (moveSpeed > 0 && !_isSlow) {
      // With the built-in tuning this is 8 * 25 / 20 = 10 m/s per second, so full speed is gone in
      // 2.5 s.
      moveSpeed -= decelerationCoefficient * maxSpeed / 20.0f * dt;
      // Brake marks need a straight stretch and at least 70% of top speed, 17.5 m/s at a maximum
      // of 25.
      if (straight && maxSpeed * 0.7f <= moveSpeed && !drift.IsBraking()) drift.StartBraking(tranBrakeCar);
      if (moveSpeed < 0) moveSpeed = 0;
      else _brakeLight = true;
      if (FpsCameraEnabled() && moveSpeed <= 0 && rb) rb->Sleep();
    }
  } else {
    if (straight && drift.IsBraking()) drift.StopBraking();
    if (moveSpeed < maxSpeed) {
      if (moveSpeed <= 0) moveSpeed = startSpeed;
      // Acceleration itself grows while boosting. With the built-in tuning it starts at 2 and
      // gains 4 per second, so after the jump to 5 m/s the car needs about 2.7 s to reach 25.
      // Letting go resets it.
      boostMultiplier += accelerationRate * dt;
      moveSpeed += boostMultiplier * dt;
    }
    _brakeLight = false;
  }
  if (moveSpeed <= 3) {
    drift.StopMarks();
    _brakeLight = false;
  }

  // Taken from the leg, not from the car's position, so the heading stays steady as the car closes
  // in on the target.
  directionMovement = engine::SafeNormalize(target - legStart);
  DriftCar();
  if (_isSlow) {
    // Stops CheckTouch from boosting on the next frames, while moveSpeed keeps the car rolling. It
    // follows the low-speed check above so that the brake light stays on.
    isPause = true;
    _brakeLight = true;
  }

  glm::vec3 pos = transform().Position();
  glm::vec3 toTarget = target - pos;
  float dist = glm::length(toTarget);
  float stepLen = moveSpeed * dt;
  // Landing exactly on the target prevents overshoot and covers a distance of zero, which would
  // otherwise be divided by. At speed 0 the position is written back unchanged, leaving a crashed
  // car to the physics.
  pos = stepLen >= dist ? target : pos + toTarget / dist * stepLen;
  transform().SetPosition(pos);

  // A paused car is not turned, so one that has been knocked over is not righted in the air. The
  // blend is capped at 1 for long frames.
  if (glm::length2(directionMovement) > 0 && !isPause && moveSpeed > 3) {
    glm::quat look = LookRotation(directionMovement);
    transform().SetRotation(glm::slerp(transform().Rotation(), look, std::min(1.0f, dt * 10.0f)));
  }

  if (glm::distance(transform().Position(), target) < maxSpeed / 10.0f * 0.3f) CheckNextPoint();
}

// Starts a drift if a turn has been reached, moves on to the next sampled point, then checks
// whether the new leg contains the turn's exit. turnPoints is read as an entry followed by its
// exit.
void CarController::CheckNextPoint() {
  int count = static_cast<int>(lineRenderer.size());
  int turns = static_cast<int>(turnPoints.size());
  if (_currentPointIndex == count - 1) {
    isPause = true;
    return;
  }
  // The last turn point cannot open a drift, because CheckDriftRight needs the following one as
  // the exit.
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
  // Reaching the last point straightens the body and pauses; any speed left runs off through the
  // coasting branch of Update.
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
  if (!(turnPoint >= _currentPointIndex && turnPoint <= nextMove) || Drift().Direction() == StateDriftDirection::None)
    return;
  if (_currentIndexTurnPoint == turns - 1) {
    Drift().SetDirection(StateDriftDirection::None, false);
    return;
  }
  // With turn points 4, 7, 8 and 11, the drift begun at 4 should end at 7, but 8 follows directly.
  // The index jumps from 7 to 11, and the car straightens there instead.
  if (turnPoints[static_cast<size_t>(_currentIndexTurnPoint + 1)] == turnPoint + 1) {
    _currentIndexTurnPoint += 2;  // a turn that goes on: keep drifting
    return;
  }
  Drift().SetDirection(StateDriftDirection::None, false);
  if (_currentIndexTurnPoint < turns - 1) _currentIndexTurnPoint += 1;
  GetWorld().Bus().Raise(OnDriftCarDirection{StateDriftDirection::None});
}

// The drift is worked out from the point before the entry, the entry and the exit, so the entry
// index must be at least 1. Indices outside the route start no drift.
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
    // Cleared when a drop-off begins, so the guest who has just got out does not board again on
    // contact.
    if (!_isCheckVarGuest) return;
    PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
    isPause = false;
    _hasPassengerInCar = true;
    SetKinematic(false);
    // From here the next Stop counts as a drop-off instead of a pick-up.
    _isWaving = false;
  } else if (tag == "SlowDown") {
    _isSlow = true;
    // Since the speed is held until the Stop volume, a car creeping in at 4 m/s is raised to 20
    // rather than left to crawl.
    moveSpeed = std::max(moveSpeed, 20.0f);
    other.SetActive(false);
  } else if (tag == "Stop") {
    _isSlow = false;
    moveSpeed = 0;
    _isBoosting = false;
    isPause = true;
    // Each volume works once: switched off, it cannot halt the car again as it leaves.
    other.SetActive(false);
    if (_isBonusMap) {
      StartRoutine(DelayEndBonusLevel(), "DelayEndBonusLevel");
    } else {
      engine::Log::Info("IsWaving: {} - Is Check Var Guest: {} - Has Package: {}", _isWaving, _isCheckVarGuest,
                        _hasPackageInCar);
      if (!_isWaving) {
        _isCheckVarGuest = false;
        if (_hasPackageInCar) engine::Log::Info("has package in car");
        else SetGuestWaving(false);
        StartRoutine(DelayStop(), "DelayStop");
      } else if (countGuestCur < _countGuestMax) {
        _isCheckVarGuest = true;
        GuestWalksToCar();
      } else if (!_hasPackageInCar && countPackagerCur < _countPackageMax) {
        if (LoadAtStation(other)) _hasPackageInCar = true;
      }
    }
    // Keeps physics from moving the halted car while people or parcels come and go.
    SetKinematic(true);
    engine::Log::Info("is kinematic");
  } else if (tag == "Waving") {
    if (!_isBonusMap) SetGuestWaving(true);
  } else if (tag == "PickUpIndicator") {
    if (!_isBonusMap)
      if (auto* indicator = PickUpIndicator::LiveOn(other)) indicator->EffectEnd();
  } else if (tag == "Cash") {
    if (delivery.collectCash) _totalRewardBonus += delivery.collectCash(other);
    PlayStarBurst(gameObject().GetScene(), StarBurstPosition());
  }
}

engine::Routine CarController::DelayStop() {
  co_await engine::WaitSeconds{0.3};
  // An error in the drop-off is logged here and does not leave the routine.
  try {
    DropOffAtStop();
  } catch (const std::exception& e) {
    engine::Log::Error("Exception: {}", e.what());
  }
}

void CarController::MoveToEnd() { StartRoutine(DelayEnd(), "DelayEnd"); }

// A passenger aboard makes this a guest delivery, otherwise it counts as a parcel. With 2 guests
// and 1 parcel, the first guest calls NextGuest, the second just releases the car because a parcel
// remains, and the parcel then finishes the level. Guests are counted here; parcels must have been
// counted before this runs.
engine::Routine CarController::DelayEnd() {
  // Read once, before the wait, so the amount shown is the amount added.
  int reward = currentReward ? currentReward() : 0;
  co_await ShowPayout(reward);
  engine::Log::Info("Has Passenger InCar: {} - Has package in car: {}", _hasPassengerInCar, _hasPackageInCar);
  if (addToTotalReward) addToTotalReward(reward);
  if (_hasPassengerInCar) {
    countGuestCur += 1;
    if (countGuestCur < _countGuestMax) {
      if (auto* level = GetWorld().Get<LevelController>()) level->NextGuest();
      isPause = false;
    } else if (countPackagerCur >= _countPackageMax) {
      FinishLevel();
    } else {
      isPause = false;
    }
    _hasPassengerInCar = false;
  } else {
    engine::Log::Info("Count Package Cur: {} - Max: {}", countPackagerCur, _countPackageMax);
    if (countPackagerCur < _countPackageMax) {
      isPause = false;
      if (auto* level = GetWorld().Get<LevelController>()) level->NextPackage();
    } else if (countGuestCur >= _countGuestMax) {
      FinishLevel();
    } else {
      isPause = false;
    }
    _hasPackageInCar = false;
  }
  // The next Stop is a pick-up again. The camera check comes after the counts have been updated.
  _isWaving = true;
  CheckCameraMode();
}

glm::vec3 CarController::StarBurstPosition() const {
  // From the driver's seat a burst round the car would be behind the lens: play it over the bonnet.
  return transform().Position() + (FpsCameraEnabled() ? transform().Forward() * 5.0f : glm::vec3(0));
}

engine::Routine CarController::ShowPayout(int amount) {
  // From the driver's seat the space over the roof cannot be seen: the amount and the banknotes
  // then show a few metres ahead, over the bonnet.
  const glm::vec3 ahead = FpsCameraEnabled() ? transform().Forward() * 7.0f : glm::vec3(0);
  if (animPopup) {
    animPopup->transform().SetLocalPosition(FpsCameraEnabled() ? glm::vec3(0, 2.2f, 7.0f) : glm::vec3(0, 3.2f, 0));
    animPopup->Show(amount);
  }
  // At the car, not at the current guest: a parcel-only level has no guest to play it at.
  PlayMoneyBurst(gameObject().GetScene(), transform().Position() + ahead);
  co_await engine::WaitSeconds{0.8};
  // Close comes 0.25 s before Hide, leaving the popup that long on screen in between.
  if (animPopup) animPopup->Close();
  co_await engine::WaitSeconds{0.25};
  if (animPopup) animPopup->Hide();
}

void CarController::FinishLevel() {
  // From now on FixedUpdate drives the car and DelayFail ignores hits.
  _isMoveEnd = true;
  // The car drives off alone; the chase camera stays where the level ended.
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(true);
  if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateEnd();
  GetWorld().Bus().Raise(OnContinueGame{false, false});
}

engine::Routine CarController::DelayEndBonusLevel() {
  co_await ShowPayout(_totalRewardBonus);
  if (auto* cam = GetWorld().Get<SmoothCameraFollow>()) cam->SetPause(true);
  // Set after the payout, so the car stands still while the total is shown.
  _isMoveEnd = true;
  if (addToTotalReward) addToTotalReward(_totalRewardBonus);
  if (auto* gm = GetWorld().Get<GameManager>()) gm->ChangeStateEnd();
  _isWaving = false;
  CheckCameraMode();
}

void CarController::FixedUpdate() {
  if (!_isMoveEnd || !rb) return;
  // Setting a velocity does not move a kinematic body, and the halt left it kinematic. Rewriting
  // the velocity on each physics step holds the drive-off at 35 m/s.
  rb->isKinematic = false;
  rb->velocity = _direcMoveEnd * 35.0f;
  if (glm::length2(_direcMoveEnd) > 0) {
    transform().SetRotation(LookRotation(_direcMoveEnd));
    if (tranCar) tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

// Both kinds of delivery must be complete when the level has both: 2 of 2 guests with 0 of 1
// parcels is not done. A bonus level counts as done, and a level with no deliveries does not.
void CarController::CheckCameraMode() {
  bool done;
  if (_isBonusMap) {
    done = true;
  } else if (_countGuestMax > 0 && _countPackageMax > 0) {
    done = countGuestCur >= _countGuestMax && countPackagerCur >= _countPackageMax;
  } else if (_countGuestMax > 0) {
    done = countGuestCur >= _countGuestMax;
  } else if (_countPackageMax > 0) {
    done = countPackagerCur >= _countPackageMax;
  } else {
    done = false;
  }
  Perspective().CheckCameraMode(done);
}

void CarController::UpdateFpsCamera(glm::vec3 localPosition) {
  Perspective().UpdateFpsCamera(localPosition);
}

void CarController::UpdateLight(glm::vec3 localPosition) {
  if (lightLeft) lightLeft->transform().SetLocalPosition(localPosition);
}

}  // namespace curbside

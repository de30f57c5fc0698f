/*
 * A hit reported on the bus goes to one of two collision methods, which list the hazard, halt the
 * drive through CarController's own fields and schedule a single delayed fail. When the delay
 * ends, DelayFail asks the game manager for the continue offer. From there ContinuesGame puts the
 * car back on its route, ResetDriver announces a restart, and ForgetCrash wipes the crash for a
 * new route. All three go through CancelFail, which clears the pending call and the crashed flag
 * together.
 */
#include "game/vehicle/car_crash.h"

#include "engine/core/log.h"
#include "engine/core/vector_math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/game_manager.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/man_spawner.h"
#include "game/hazards/road_cross_man_control.h"
#include "game/hazards/train_control.h"
#include "game/hazards/train_spawner.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/vehicle_math.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>

namespace curbside {
namespace {
constexpr double kFailDelay = 1.5;       // seconds from the crash to the continue offer
constexpr float kCrashedMass = 7.5f;     // the car's mass once a hazard knocked it
constexpr float kForwardKnock = 30;      // newton-seconds along world forward
constexpr glm::vec3 kCrashSpin{16.5f, 0, 16.5f};
}  // namespace

void CarCrash::Awake() {
  // The hazards report a hit by their Obstacle; this car answers only hits on itself.
  ListenWhileActive<OnObstacleHit>([this](const OnObstacleHit& e) {
    // Each report reaches this listener, so the handle of the object that was hit is compared
    // before anything is done.
    if (!(e.collision.other == gameObject().GetHandle())) return;
    auto* obstacle = e.obstacle.Get();
    if (!obstacle) return;
    if (e.isHuman) CollisionEnemyPerson(e.collision, *obstacle);
    else CollisionEnemyCar(e.collision, *obstacle);
  });
}

void CarCrash::Start() {
  // Read before a crash can change it. Until then it is 0, and ForgetCrash leaves the body's mass
  // alone.
  if (auto* rb = Car().rb) _baseMass = rb->mass;
}

CarController& CarCrash::Car() const {
  // Looked up on first use and kept. The result is dereferenced unchecked, so a CarController must
  // sit on the same object.
  if (!_car) _car = gameObject().GetComponent<CarController>();
  return *_car;
}

void CarCrash::ForgetCrash() {
  CarController& car = Car();
  CancelFail();
  _listEnemyCar.clear();
  if (car.rb && _baseMass > 0) car.rb->mass = _baseMass;
  if (car.rb) car.rb->angularVelocity = glm::vec3(0);
  if (car.smokeParti) car.smokeParti->SetActive(false);
}

void CarCrash::ResetDriver() {
  CancelFail();
  GetWorld().Bus().Raise(OnRestartGame{});
}

void CarCrash::AddEnemyHit(engine::GameObject& enemy) {
  auto h = enemy.GetHandle();
  if (std::find(_listEnemyCar.begin(), _listEnemyCar.end(), h) == _listEnemyCar.end()) _listEnemyCar.push_back(h);
}

void CarCrash::ScheduleFail() {
  if (_delayFailCall) return;  // one fail per crash, however many hazards hit
  _delayFailCall = Invoke([this] {
    // Cleared first, so HasPendingFail is already false while DelayFail changes the game state.
    _delayFailCall = 0;
    DelayFail();
  }, kFailDelay);
}

void CarCrash::CancelFail() {
  if (_delayFailCall) StopRoutine(_delayFailCall);
  _delayFailCall = 0;
  _crashed = false;
}

void CarCrash::CollisionEnemyCar(const engine::Collision& collision, engine::GameObject& enemyCar) {
  CarController& car = Car();
  engine::Log::Info("CollisionEnemyCar: {}", gameObject().Name());
  // Listed before the isPause return below, so a hazard that hits a halted car is still removed by
  // a continue.
  AddEnemyHit(enemyCar);
  if (car.smokeParti) {
    car.smokeParti->transform().SetPosition(transform().Position());
    car.smokeParti->SetActive(true);
  }
  if (car.smokeTrailRight) car.smokeTrailRight->SetActive(false);
  if (car.isPause) return;
  car.isPause = true;
  car.moveSpeed = 0;
  car._isBoosting = false;
  car.knockbackForce = car.knockbackMultiplier;
  if (auto* rb = car.rb) {
    // The driving speed is dropped so that the knock alone decides how the car flies. The body
    // must also stop being kinematic before the impulses, which a kinematic body would ignore.
    rb->velocity = glm::vec3(0);
    rb->mass = kCrashedMass;
    rb->constraints = engine::FreezeNone;
    rb->isKinematic = false;
    rb->WakeUp();
    // The lowest contact: a car struck low is thrown up and away.
    const engine::CollisionContact* low = nullptr;
    for (auto& c : collision.contacts)
      if (!low || c.point.y < low->point.y) low = &c;
    // With no contacts the car's own position serves as the point of impact.
    glm::vec3 point = low ? low->point : transform().Position();
    glm::vec3 away = engine::SafeNormalize(transform().Position() - point);
    // With a multiplier of 10 and a contact straight below the car, the impulse is (0, 10, 30),
    // about 31.6 in length, which gives a mass of 7.5 roughly 4.2 m/s. Applied away from the
    // centre of mass, it also turns the car.
    rb->AddImpulseAtPosition(glm::vec3(0, 0, 1) * kForwardKnock + away * car.knockbackForce, point);
    rb->AddTorqueImpulse(kCrashSpin);
  }
  _crashed = true;
  GetWorld().Bus().Raise(OnCollisionWithObstacle{true, collision});
  ScheduleFail();
  FeedbackOf(GetWorld()).PlaySound("car_crash");
}

void CarCrash::CollisionEnemyPerson(const engine::Collision& collision, engine::GameObject& enemyPer) {
  CarController& car = Car();
  AddEnemyHit(enemyPer);
  // There is no early return for a paused car here. If a car has just knocked this one away, its
  // velocity is zeroed in flight, while the fail already pending keeps its time.
  car.isPause = true;
  car.moveSpeed = 0;
  car._isBoosting = false;
  if (car.rb) car.rb->velocity = glm::vec3(0);
  // A second pedestrian of the same crash throws nobody again.
  if (!_crashed) GetWorld().Bus().Raise(OnCollisionWithObstacle{true, collision});
  _crashed = true;
  ScheduleFail();
}

void CarCrash::DelayFail() {
  auto* gm = GetWorld().Get<GameManager>();
  // Checked when the delay runs out rather than at the hit, because the level may have ended in
  // those 1.5 s.
  if (!gm || gm->GetCurrentGameState() != GameStates::Run || Car()._isMoveEnd) return;
  gm->ChangeStateRevive();
  if (Car().FpsCameraEnabled()) FeedbackOf(GetWorld()).ShowWarning(false);
}

void CarCrash::OpenConstraintsY() {
  if (auto* rb = Car().rb) rb->constraints = engine::FreezePositionY;
}

void CarCrash::ContinuesGame() {
  CarController& car = Car();
  CancelFail();
  // The hazards that hit the car leave, with the rest of their spawner's.
  auto hit = std::exchange(_listEnemyCar, {});
  // The loop runs over a list moved out of the member, so removing hazards cannot disturb it. A
  // handle may be dead by its turn, for instance when an earlier entry's spawner already took that
  // hazard away.
  for (auto& h : hit) {
    auto* o = h.Get();
    if (!o) continue;
    if (auto* enemy = o->GetComponent<EnemyCarControl>()) {
      if (auto* s = enemy->carSpawner.Get()) s->DestroySpawnCar();
      else enemy->Despawn();
    } else if (auto* man = o->GetComponent<RoadCrossManControl>()) {
      if (auto* s = man->manSpawner.Get()) s->DestroySpawnMan();
      else man->OnDespawn();
    } else if (auto* train = o->GetComponent<TrainControl>()) {
      if (auto* s = train->trainSpawner.Get()) s->DestroySpawnTrain();
    }
  }
  CheckNotification::Lists(GetWorld()).ClearAll();
  // Replaces the free movement that the knock allowed.
  OpenConstraintsY();
  car.isPause = false;
  // A crash while rolling into a station must not leave the car held at speed 0.
  car._isSlow = false;
  car._isBoosting = false;
  car.moveSpeed = 0;
  if (car.rb) car.rb->angularVelocity = glm::vec3(0);
  if (car.smokeParti) car.smokeParti->SetActive(false);
  if (car.smokeTrailRight) car.smokeTrailRight->SetActive(true);
  const auto& line = car.lineRenderer;
  // The index is clamped to the route, so one past the end gives the last point. An empty route
  // leaves the car where it is.
  if (!line.empty())
    transform().SetPosition(line[static_cast<size_t>(std::clamp(car._currentPointIndex, 0, static_cast<int>(line.size()) - 1))]);
  if (car.tranCar) car.tranCar->SetLocalRotation(glm::quat(1, 0, 0, 0));
  // Goes with the rotation reset above: with the old direction kept, DriftCar could swing the body
  // back into the turn it crashed in.
  car.Drift().Straighten();
  if (car.rb) {
    car.rb->isKinematic = false;
    car.rb->Sleep();
  }
  // A zero direction gives nothing to face, so the rotation is then left as it is.
  if (glm::length2(car.directionMovement) > 0) transform().SetRotation(LookRotation(car.directionMovement));
  if (car.FpsCameraEnabled()) FeedbackOf(GetWorld()).ShowWarning(true);
  // Raised last, so listeners find the car already placed and free to go.
  GetWorld().Bus().Raise(OnContinueGame{car._hasPassengerInCar, car._hasPackageInCar});
}

}  // namespace curbside

#pragma once
// The car's crash and continue: hazards report a hit on the bus (OnObstacleHit, raised by their
// Obstacle), and this part of the car answers it. A car or a train knocks the car away unless it
// already stood still, a pedestrian stops it where it is; either way the driver and a seated
// passenger are thrown (OnCollisionWithObstacle) and the continue offer follows 1.5 s later. The
// continue clears the hazards that hit and puts the car back on the road. The spawners of the
// hazard's kind are stopped by the level director, which hears the same report. It lives beside
// CarController on the car's object and acts on the car's state. Main thread only.
#include "engine/core/handle.h"
#include "engine/routine/routine.h"
#include "engine/scene/collision.h"
#include "engine/scene/component.h"

#include <vector>

namespace curbside {

class CarController;

class CarCrash : public engine::Component {
 public:
  // A car or a train hit the car: smoke and, unless the car was already still (halted at a
  // station, or crashed), it is knocked away and the fail is due 1.5 s later.
  void CollisionEnemyCar(const engine::Collision& collision, engine::GameObject& enemyCar);
  // A pedestrian walked into the car: the car stops where it is and the fail is due 1.5 s later,
  // halted or not.
  void CollisionEnemyPerson(const engine::Collision& collision, engine::GameObject& enemyPer);
  // The continue offer (`Revive`); only while the level is being played.
  void DelayFail();
  void OpenConstraintsY();
  void ContinuesGame();
  // The retry: the fail is called off and the driver comes back (OnRestartGame).
  void ResetDriver();
  // A new route forgets the last one's crash: no fail due, no hazards listed, the car's own mass.
  void ForgetCrash();

  bool HasPendingFail() const { return _delayFailCall != 0; }
  bool IsCrashed() const { return _crashed; }
  const std::vector<engine::Handle<engine::GameObject>>& EnemiesHit() const { return _listEnemyCar; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  CarController& Car() const;
  void AddEnemyHit(engine::GameObject& enemy);
  void ScheduleFail();
  void CancelFail();

  std::vector<engine::Handle<engine::GameObject>> _listEnemyCar;  // hit since the last continue or route
  engine::RoutineId _delayFailCall = 0;
  bool _crashed = false;  // thrown out since the last continue or route
  float _baseMass = 0;    // the car's mass before a crash made it 7.5
  mutable CarController* _car = nullptr;
};

}  // namespace curbside

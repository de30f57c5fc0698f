#pragma once
// An enemy car: drives its spawner's path at 15 units a second and goes back to its pool at the
// path's end. Hit by the player's car it freezes with every car of its spawner, and the phone
// vibrates when "Vibration" is on. Pooled: its state starts afresh each time it is taken.
// Main thread only.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/pool/pool_member.h"
#include "engine/pool/pooled.h"
#include "engine/scene/component.h"

namespace curbside {

class CarSpawner;

class EnemyCarControl : public engine::Component, public engine::IPooled {
 public:
  bool Running = false;
  engine::Handle<engine::PathComponent> path;
  engine::Handle<CarSpawner> carSpawner;
  bool hitWithCar = false;

  // Units a second along the path while it runs, and how far along it the car is.
  float Speed() const { return _speed; }
  float DistanceTravelled() const { return _distanceTravelled; }

  // Back to the pool (a car not made by a pool stays).
  void Despawn();

  void OnSpawned() override;
  void OnDespawned() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  float _speed = 15;
  float _distanceTravelled = 0;
  engine::Handle<engine::PoolMember> _despawner;  // taken when it starts
};

}  // namespace curbside

#pragma once
// A pedestrian on a crossing: walks the crossing's path at 3 units a second and goes back to its
// pool at the path's end or in a "ManDestroyer" volume ahead of it. Hit by the player's car it
// freezes with every walker of its crossing, and the phone vibrates when "Vibration" is on.
// Pooled: its state starts afresh each time it is taken. Main thread only.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/pool/pooled.h"
#include "engine/scene/component.h"

namespace curbside {

class ManSpawner;

class RoadCrossManControl : public engine::Component, public engine::IPooled {
 public:
  bool Running = false;
  engine::Handle<engine::PathComponent> path;
  float distanceTravelled = 0;
  engine::Handle<ManSpawner> manSpawner;

  // Units a second along the path while it walks.
  float Speed() const { return _speed; }

  // Back to the pool (a walker not made by a pool stays).
  void OnDespawn();
  // Reached the end of its walk: out of the level's and its crossing's lists, back to the pool.
  void Finish();

  void OnSpawned() override;
  void OnDespawned() override;
  void OnTriggerEnter(engine::GameObject& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Update() override;

 private:
  float _speed = 3;
};

}  // namespace curbside

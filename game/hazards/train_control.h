#pragma once
// One train of a level crossing: it runs along the crossing's path at 60 units a second, sounds
// its horn 0.5 s after it is made and is removed at the end of the path. Running into the player's
// car freezes it and its whole crossing. Main thread only.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/scene/component.h"

namespace curbside {

class TrainSpawner;

class TrainControl : public engine::Component {
 public:
  engine::Handle<engine::PathComponent> path;
  float distanceTravelled = 0;
  engine::Handle<TrainSpawner> trainSpawner;

  // Holds the train where it is; nothing starts it again.
  void Stop() { _running = false; }
  bool IsRunning() const { return _running; }
  // Units a second along the path while it runs.
  float Speed() const { return _speed; }

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  float _speed = 60;
  bool _running = true;
};

}  // namespace curbside

#pragma once
// A level crossing: on its own clock it alerts (the two lamps blink out of phase) and 1.5 s later
// sends a train along its path. A train that the player's car runs into freezes the whole
// crossing, which then sends nothing more for the rest of the level. Main thread only.
//
// Timing, in seconds of game time from the segment's creation: each alert begins 10 to 15 s after
// the previous one began (the loop does not wait for the train); the left lamp toggles at 0, 0.2,
// 0.4, 0.6 and 0.8 s of the alert and is hidden at 1.0 s, the right lamp 0.2 s later; the train
// leaves at 1.5 s and sounds its horn 0.5 s after that.
//
// The barrier arms are looks only: they start down with the alert, are down before the train
// leaves, and rise once the crossing's last train has cleared the road (or gone): its tail 7 m
// past the middle of the path, where the path crosses the road. Nothing about the crossing's
// rules reads them.
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/scene/component.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace curbside {

class TrainControl;

// The train templates (assets/templates/hazards/) the level's crossings choose from, held by the
// world (World::Service<TrainTemplates>); the level director sets them from its enemyTrainControl
// when it wakes. A crossing picks one when it starts; with none set it stays quiet (logged).
struct TrainTemplates {
  std::vector<std::string> names;
};

class TrainSpawner : public engine::Component {
 public:
  engine::Handle<engine::PathComponent> path;
  // The object whose Path the spawner takes when it starts, as the template names it.
  engine::Handle<engine::GameObject> pathObject;
  float MaxSpawnTime = 15;
  float MinSpawnTime = 10;
  engine::Handle<engine::GameObject> TrainSignalLightLeft;
  engine::Handle<engine::GameObject> TrainSignalLightRight;
  // The barrier arms, turned about their local Z from raised (the angle they are written with) to
  // level. An arm whose raised angle is negative swings the other way.
  std::vector<engine::Handle<engine::GameObject>> barriers;
  // Trains sent and not yet removed, oldest first; an entry whose train is gone reads empty.
  std::vector<engine::Handle<TrainControl>> SpawnedTrains;
  engine::Handle<TrainControl> newTrainControl;
  engine::RoutineId spawnerRoutine = 0;

  // Stops the alert loop, the blinking and a pending train; nothing restarts them.
  void StopSpawner();
  // Removes every live train of this crossing (the continue after a hit on one of them).
  void DestroySpawnTrain();
  // Removes one train: the one that reached the end of its path.
  void DestroyTrain(TrainControl& train);
  // Stops every live train of this crossing where it is.
  void StopTrains();

  int TemplateIndex() const { return _templateIndex; }
  bool IsStopped() const { return _stopped; }
  // An alert has begun and its train has not been sent yet.
  bool TrainPending() const { return _pending; }
  // When the pending train leaves (seconds of game time).
  double TrainLeavesAt() const { return _leavesAt; }
  // How far the barriers are down: 0 raised, 1 across the road.
  float BarrierDown() const { return _barrierDown; }
  // Whether the barriers are meant to be down now: an alert is on or a train of this crossing
  // has not yet cleared the road.
  bool WantsBarrierDown() const;

  static constexpr float kBarrierLowerSeconds = 1.0f;  // down before the train leaves at 1.5 s
  static constexpr float kBarrierRaiseSeconds = 1.5f;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine AlertLoop();
  engine::Routine Blink(engine::Handle<engine::GameObject> lamp, double delay);
  engine::Routine SendTrain();
  void Forget(engine::GameObject& train);

  int _templateIndex = 0;
  bool _stopped = false;
  bool _pending = false;
  double _leavesAt = 0;
  float _barrierDown = 0;
  std::vector<float> _raisedDegrees;  // each arm's written (raised) angle about its Z axis
  std::vector<glm::quat> _raisedRotations;
};

}  // namespace curbside

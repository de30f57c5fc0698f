/*
 * Routines run the crossing's timing, and a per-frame update moves its barriers. AlertLoop starts
 * the two Blink routines and SendTrain; SendTrain holds _pending during its delay and then lists
 * the new train in SpawnedTrains. WantsBarrierDown reads both to decide which way Update moves the
 * arms. Each train holds a handle back to its spawner, through which it asks for removal at the
 * path's end or freezes the crossing after a hit. HazardSpawned and HazardRemoved on the bus tell
 * listeners which trains exist.
 */
#include "game/hazards/train_spawner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/collision.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/core/game_feedback.h"
#include "game/core/player_car.h"
#include "game/hazards/hazard_events.h"
#include "game/hazards/hazard_motion.h"
#include "game/hazards/train_control.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace curbside {
namespace {
constexpr double kLampStep = 0.2;    // seconds between toggles
// An odd count: a lamp that starts hidden is showing after the fifth toggle, and Blink hides it
// one step later.
constexpr int kLampToggles = 5;
constexpr double kTrainDelay = 1.5;  // seconds from the alert to the train
constexpr double kHornDelay = 0.5;   // seconds from the train's start to its horn
// A train has cleared the road once its tail is this far past the crossing's middle (the road
// and its pavements are 12 m wide).
constexpr float kClearOfRoad = 7.0f;
}  // namespace

// --- The crossing ---

void TrainSpawner::Start() {
  ResolvePath(path, pathObject);
  if (!path.Valid()) engine::Log::Error("{}: no path; what it sends stands still", gameObject().Name());
  MaxSpawnTime = 15;
  MinSpawnTime = 10;
  const int templates = static_cast<int>(GetWorld().Service<TrainTemplates>().names.size());
  // Picked once, so the crossing keeps the same index for all its trains. SendTrain checks it
  // against the list again before use.
  _templateIndex = templates > 0 ? GetWorld().GetRandom().Range(0, templates) : 0;
  if (templates == 0) engine::Log::Error("TrainSpawner: no train templates; the crossing stays quiet");
  else spawnerRoutine = StartRoutine(AlertLoop(), "TrainSpawner.AlertLoop");
  _raisedDegrees.clear();
  _raisedRotations.clear();
  for (auto& b : barriers) {
    // The written angle about Z, signed, from where the arm's own X axis points.
    const glm::quat q = b.Get() ? b->transform().LocalRotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    // For an arm turned 80 degrees about Z, x is about (0.17, 0.98, 0) and atan2 gives back 80;
    // turned the other way it gives -80.
    _raisedDegrees.push_back(glm::degrees(std::atan2(x.y, x.x)));
    _raisedRotations.push_back(q);
  }
  _barrierDown = 0;
}

// Trains still on their way count as well as those on the road. With a path of 120, the middle is
// 60; a train 40 long holds the barriers down until its nose has travelled 60 + 7 + 40 = 107.
// Without a collider the length is 0 and the nose alone decides.
bool TrainSpawner::WantsBarrierDown() const {
  if (_pending) return true;
  const float middle = path.Valid() ? path->Length() * 0.5f : 0.0f;
  for (auto& h : SpawnedTrains) {
    const auto* t = h.Get();
    if (!t) continue;
    // The train's origin is its nose; its collider runs back along -Z over its whole length.
    const auto* body = t->gameObject().GetComponent<engine::Collider>();
    const float length = body ? body->size.z : 0.0f;
    if (t->distanceTravelled - length < middle + kClearOfRoad) return true;
  }
  return false;
}

// _barrierDown moves linearly and is clamped to 0..1; easing is applied only to the angle. If the
// wish changes halfway, the arms turn back from where they are. Once an end is reached the value
// stops changing, and the early return leaves the rotations alone.
void TrainSpawner::Update() {
  if (barriers.empty()) return;
  const float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  const float before = _barrierDown;
  if (WantsBarrierDown()) _barrierDown = std::min(1.0f, _barrierDown + dt / kBarrierLowerSeconds);
  else _barrierDown = std::max(0.0f, _barrierDown - dt / kBarrierRaiseSeconds);
  if (_barrierDown == before) return;
  // An eased swing: quick in the middle, settling at both ends.
  const float eased = _barrierDown * _barrierDown * (3.0f - 2.0f * _barrierDown);
  for (size_t i = 0; i < barriers.size() && i < _raisedDegrees.size(); ++i) {
    auto* arm = barriers[i].Get();
    if (!arm) continue;
    // Each frame starts from the stored raised rotation, so no error builds up. For an arm raised
    // at 80 degrees, _barrierDown 0.25 eases to 0.156, a turn of -12.5; at 1 the turn is -80,
    // which brings it level.
    arm->transform().SetLocalRotation(_raisedRotations[i] *
                                      glm::angleAxis(glm::radians(-_raisedDegrees[i] * eased), glm::vec3(0, 0, 1)));
  }
}

// With the 10 s minimum set in Start, an alert's blinking and its 1.5 s train delay are over
// before the next alert, so one _pending flag is enough.
engine::Routine TrainSpawner::AlertLoop() {
  while (true) {
    co_await engine::WaitSeconds{GetWorld().GetRandom().Range(MinSpawnTime, MaxSpawnTime)};
    StartRoutine(Blink(TrainSignalLightLeft, 0), "TrainSpawner.BlinkLeft");
    StartRoutine(Blink(TrainSignalLightRight, kLampStep), "TrainSpawner.BlinkRight");
    StartRoutine(SendTrain(), "TrainSpawner.SendTrain");
  }
}

engine::Routine TrainSpawner::Blink(engine::Handle<engine::GameObject> lamp, double delay) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  for (int i = 0; i < kLampToggles; ++i) {
    // The handle is read again after every wait, because the lamp may have gone in the meantime.
    if (auto* l = lamp.Get()) l->SetActive(!l->ActiveSelf());
    co_await engine::WaitSeconds{kLampStep};
  }
  if (auto* l = lamp.Get()) l->SetActive(false);
}

engine::Routine TrainSpawner::SendTrain() {
  _pending = true;
  _leavesAt = GetWorld().GetClock().Time() + kTrainDelay;
  co_await engine::WaitSeconds{kTrainDelay};
  // Cleared before the early exits below, so a train that cannot be made does not hold the
  // barriers down. No wait follows before the train is listed, so the barriers go straight from
  // the pending state to the listed train.
  _pending = false;
  const auto& templates = GetWorld().Service<TrainTemplates>().names;
  if (_templateIndex >= static_cast<int>(templates.size())) co_return;
  const std::string name = templates[static_cast<size_t>(_templateIndex)];
  engine::GameObject* copy = GetWorld().GetTemplates().Instantiate(gameObject().GetScene(), "hazards/" + name);
  if (!copy) co_return;  // logged by the template store
  copy->transform().SetPosition(transform().Position());
  copy->transform().SetRotation(transform().Rotation());
  auto* train = copy->GetComponent<TrainControl>();
  if (!train) {
    engine::Log::Error("TrainSpawner: template {} has no TrainControl", name);
    gameObject().GetScene().Destroy(*copy);
    co_return;
  }
  train->path = path;
  train->trainSpawner = HandleAs<TrainSpawner>();
  PlaceAtPathStart(path, copy->transform());
  newTrainControl = train->HandleAs<TrainControl>();
  // Entries of removed trains are dropped here; the rest keep their order, and the new train goes
  // last.
  std::erase_if(SpawnedTrains, [](auto& h) { return !h.Valid(); });
  SpawnedTrains.push_back(newTrainControl);
  // Raised last, when the train already has its path, its spawner and its starting place.
  GetWorld().Bus().Raise(HazardSpawned{copy});
}

void TrainSpawner::StopSpawner() {
  StopAllRoutines();
  spawnerRoutine = 0;
  // A SendTrain stopped in its delay never reaches its own reset. Left true, the flag would keep
  // WantsBarrierDown true for good.
  _pending = false;
  _stopped = true;
}

void TrainSpawner::StopTrains() {
  for (auto& h : SpawnedTrains)
    if (auto* t = h.Get()) t->Stop();
}

// The event is raised while the train object still exists. TrainControl::OnDisable raises it as
// well, so listeners have to accept it twice for one train.
void TrainSpawner::Forget(engine::GameObject& train) {
  GetWorld().Bus().Raise(HazardRemoved{&train});
  if (!train.IsDestroying()) train.GetScene().Destroy(train);
}

void TrainSpawner::DestroySpawnTrain() {
  // Taken out of the list first, so removing one entry never skips the next.
  auto trains = std::exchange(SpawnedTrains, {});
  for (auto& h : trains)
    if (auto* t = h.Get()) Forget(t->gameObject());
}

void TrainSpawner::DestroyTrain(TrainControl& train) {
  auto h = train.HandleAs<TrainControl>();
  std::erase_if(SpawnedTrains, [&](auto& e) { return e == h || !e.Valid(); });
  Forget(train.gameObject());
}

// --- One train ---

void TrainControl::Awake() {
  _speed = 60;
  _running = true;
  Invoke([this] { FeedbackOf(GetWorld()).PlaySound("trainHorn"); }, kHornDelay);
}

void TrainControl::Update() {
  if (!_running) return;
  float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
  auto step = StepAlongPath(path, distanceTravelled, _speed, dt, transform());
  // Any other result means the train carries on next frame.
  if (step != HazardStep::ReachedEnd && step != HazardStep::Lost) return;
  if (auto* s = trainSpawner.Get()) {
    s->DestroyTrain(*this);
  } else {
    // With its spawner gone, the train does for itself what Forget would have done.
    GetWorld().Bus().Raise(HazardRemoved{&gameObject()});
    gameObject().GetScene().Destroy(gameObject());
  }
}

void TrainControl::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayerCar(collision.other.Get())) return;
  // Set here directly, so this train stops even when its spawner is gone; the calls below stop the
  // pending train and the others.
  _running = false;
  if (auto* s = trainSpawner.Get()) {
    s->StopSpawner();
    s->StopTrains();
  }
}

// Destroyed: the car's traffic warnings forget it.
void TrainControl::OnDisable() { GetWorld().Bus().Raise(HazardRemoved{&gameObject()}); }

}  // namespace curbside

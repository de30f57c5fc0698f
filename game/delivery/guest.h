#pragma once
// One guest (passenger) of a level, on the root of each guest template. A guest waits at a
// pick-up station, waves and turns to the car as it approaches, walks to the car when it halts
// and goes back to its pool; at its drop-off it comes out of the pool again beside the car, walks
// to its stop and turns to watch the car leave. Every status change is announced as
// OnGuestChangeStatus. Times are seconds of game time. Main thread only.
//
// Template type "Guest": { "type": "Guest", "moveSpeed": 5, "rotationSpeed": 5 }. The guest's
// object carries the tag "Guest" and a trigger the car's body meets when the guest walks in.
#include "engine/pool/pooled.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>

namespace engine {
class PoolMember;
}

namespace curbside {

class PersonAnimator;

// Guest outfits; `Walk` is never used for a guest template.
enum class WorkName : int {
  BasketBallPlayer = 0, Business, Casual, Chef, ConstructionWorker, Doctor, Farm, Fire, LumberJack, Police, Skate,
  SwimSuit, Walk
};
std::string_view ToString(WorkName w);

// The 24 guest pool template names, "{Man|Woman}{WorkName}" for every outfit but Walk; the
// models are assets/templates/guests/<name>.json.
const std::array<std::string, 24>& GuestTemplateNames();

class Guest : public engine::Component, public engine::IPooled {
 public:
  // Animator flags.
  static constexpr const char* IsWaving = "isWaving";
  static constexpr const char* IsWalking = "isWalking";
  static constexpr const char* IsSitting = "isSitting";
  // Seconds of the walk into the car and of the walk from the car to the stop.
  static constexpr double kBoardSeconds = 0.5;
  static constexpr double kWalkAwaySeconds = 1.2;

  bool isForward = false;    // faces the car and waves
  bool isMoveToCar = false;  // walking to the car
  PersonAnimator* animator = nullptr;
  float moveSpeed = 5;       // kept for the authored value; the walks are timed
  float rotationSpeed = 5;   // turning rate toward the car, per second
  engine::PoolMember* despawner = nullptr;  // the link back to the guest's pool, taken when it wakes
  bool isVipGuest = false;

  void SetGuestStatus(GuestStatus status);
  GuestStatus GetCurrentStatus() const { return _currentStatus; }
  void SetForwardCar(bool forward);
  // True starts boarding: the guest walks to where the car is now and, on arrival, is InCar and
  // goes back to its pool. False only stops the walking pose.
  void SetIsMoveTarget(bool move);
  // The stop this guest walks to at its drop-off (the level's current guest stop); whoever drops
  // the guest off sets it before MoveToEnd.
  engine::Handle<engine::GameObject> dropOffStop;
  // Walks from here to `dropOffStop` (announcing GetOff as it sets off, which starts the car's end
  // of the delivery), then turns to watch the car. Throws when there is no stop to walk to.
  void MoveToEnd();
  // Stops the walks, drops the waving and walking poses and turns the guest a quarter turn.
  void ResetDefault();
  void UpdateHumanWhenInCar();
  // Returns the guest to its pool (nothing for a guest that did not come from one).
  void OnDespawn();
  void SetTemplateName(std::string name) { _templateName = std::move(name); }
  const std::string& TemplateName() const { return _templateName; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 public:
  // Pooled reuse: a guest handed back mid-walk or waving comes out of the pool standing still.
  void OnDespawned() override;

 private:
  engine::Routine MoveToCar(glm::vec3 target);
  engine::Routine WalkToStop(double duration);
  void SetFlag(const char* name, bool value);
  // The rotation that looks from the guest to `target` across the ground.
  glm::quat LookAcross(glm::vec3 target) const;
  // The player's car (the object tagged "Car"), found once and kept.
  engine::GameObject* Car();
  engine::Handle<engine::GameObject> _car;

  std::string _templateName;
  GuestStatus _currentStatus = GuestStatus::Waiting;
};

// The guest on the object a handle names, or null when the object is gone or holds no guest.
Guest* GuestOn(const engine::Handle<engine::GameObject>& h);

}  // namespace curbside

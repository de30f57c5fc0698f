/*
 * Runs a guest through its life: waiting, turning to the car, boarding, and later walking from the
 * car to its stop. The two walks are routines that interpolate position by elapsed clock time,
 * while Update only handles the turn toward the car. Each status goes through SetGuestStatus,
 * which raises it on the world's bus, so the order of those calls is what listeners see. Boarding
 * announces GetIn and InCar before the guest returns to its pool; the drop-off announces Walking,
 * GetOff and Stop. Pose flags go through SetFlag, which does nothing without an animator.
 */
#include "game/delivery/guest.h"

#include "engine/core/log.h"
#include "engine/pool/pool_member.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/player_car.h"
#include "game/delivery/person_animator.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace curbside {
namespace {
// Timed walks land on their end in the frame where the time is up, not a frame later because the
// frame times did not add up exactly.
constexpr double kTimeSlack = 1e-6;

// The angle between two rotations, from 0 to 180 degrees. A quaternion and its negative are the
// same rotation, so the sign of the dot product is dropped; the cap at 1 keeps rounding from
// pushing acos out of its domain.
float AngleDegrees(glm::quat a, glm::quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(a, b)));
  return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

std::string_view ToString(WorkName w) {
  switch (w) {
    case WorkName::BasketBallPlayer: return "BasketBallPlayer";
    case WorkName::Business: return "Business";
    case WorkName::Casual: return "Casual";
    case WorkName::Chef: return "Chef";
    case WorkName::ConstructionWorker: return "ConstructionWorker";
    case WorkName::Doctor: return "Doctor";
    case WorkName::Farm: return "Farm";
    case WorkName::Fire: return "Fire";
    case WorkName::LumberJack: return "LumberJack";
    case WorkName::Police: return "Police";
    case WorkName::Skate: return "Skate";
    case WorkName::SwimSuit: return "SwimSuit";
    case WorkName::Walk: return "Walk";
  }
  // Reached only by a number outside the enumerators.
  return "?";
}

const std::array<std::string, 24>& GuestTemplateNames() {
  // Built on the first call: 12 outfits for "Man", then 12 for "Woman", so "ManChef" is at index 3
  // and "WomanChef" at 15. The loop relies on Walk being the last enumerator, and a new outfit
  // before it needs a larger array, or the writes run past the end.
  static const std::array<std::string, 24> names = [] {
    std::array<std::string, 24> out;
    size_t k = 0;
    for (const char* sex : {"Man", "Woman"})
      for (int w = 0; w < static_cast<int>(WorkName::Walk); ++w)
        out[k++] = std::string(sex) + std::string(ToString(static_cast<WorkName>(w)));
    return out;
  }();
  return names;
}

void Guest::Awake() {
  if (!animator) animator = gameObject().GetComponentInChildren<PersonAnimator>(true);
  if (!despawner) despawner = gameObject().GetComponent<engine::PoolMember>();
}

void Guest::OnEnable() {
  // Cleared before the status is raised, so the Waiting event carries false. A VIP mark therefore
  // has to be set after the guest is enabled.
  isVipGuest = false;
  SetGuestStatus(GuestStatus::Waiting);
}

void Guest::OnDespawned() {
  isForward = false;
  isMoveToCar = false;
  if (animator) animator->ResetFlags();
}

void Guest::SetFlag(const char* name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void Guest::SetGuestStatus(GuestStatus status) {
  // Stored before the event goes out, so a listener that asks for the current status gets the new
  // one.
  _currentStatus = status;
  GetWorld().Bus().Raise(OnGuestChangeStatus{status, isVipGuest});
}

void Guest::SetForwardCar(bool forward) {
  isForward = forward;
  SetFlag(IsWaving, forward);
}

glm::quat Guest::LookAcross(glm::vec3 target) const {
  glm::vec3 d = target - transform().Position();
  // Dropping the height difference keeps the guest upright. With the target straight above or
  // below there is no direction left to normalize, so the present rotation is returned.
  d.y = 0;
  if (glm::length(d) < 1e-5f) return transform().Rotation();
  return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
}

engine::GameObject* Guest::Car() {
  // A handle whose object is gone triggers a new search. When no car is found the handle stays
  // empty, so the next call searches again.
  if (auto* car = _car.Get()) return car;
  auto* car = FindPlayerCar(gameObject().GetScene());
  _car = car ? car->GetHandle() : engine::Handle<engine::GameObject>();
  return car;
}

void Guest::Update() {
  if (!isForward) return;
  auto* car = Car();
  if (!car) return;
  // The share of the remaining turn made this frame: at rate 5 and a 0.02 s frame it is 0.1. The
  // cap at 1 keeps a long frame from turning past the car.
  float t = std::min(1.0f, rotationSpeed * static_cast<float>(GetWorld().GetClock().DeltaTime()));
  transform().SetRotation(glm::slerp(transform().Rotation(), LookAcross(car->transform().Position()), t));
}

void Guest::SetIsMoveTarget(bool move) {
  if (!move) {
    isMoveToCar = false;
    SetFlag(IsWalking, false);
    return;
  }
  // The car is looked up before any state changes, so without one the guest keeps its status and
  // pose. isForward is left as it is, so a guest already facing the car goes on turning to it
  // during the walk.
  auto* car = Car();
  if (!car) {
    engine::Log::Error("Guest {}: no car to walk to", gameObject().Name());
    return;
  }
  isMoveToCar = true;
  SetGuestStatus(GuestStatus::GetIn);
  SetFlag(IsWaving, false);
  SetFlag(IsSitting, false);
  SetFlag(IsWalking, true);
  StartRoutine(MoveToCar(car->transform().Position()), "Guest.MoveToCar");
}

engine::Routine Guest::MoveToCar(glm::vec3 target) {
  glm::vec3 start = transform().Position();
  double began = GetWorld().GetClock().Time();
  for (;;) {
    co_await engine::WaitFrames{1};
    double elapsed = GetWorld().GetClock().Time() - began + kTimeSlack;
    // The share of the walk done: 0.25 s into the 0.5 s walk gives 0.5, halfway between start and
    // target. Time spent, not distance, ends the walk, so a far car only means a faster guest.
    float f = static_cast<float>(std::clamp(elapsed / kBoardSeconds, 0.0, 1.0));
    transform().SetPosition(glm::mix(start, target, f));
    if (elapsed >= kBoardSeconds) break;
  }
  transform().SetPosition(target);
  // Announced while the guest is still out of its pool, so listeners can read it before it is
  // returned.
  SetGuestStatus(GuestStatus::InCar);
  ResetDefault();
  OnDespawn();
}

void Guest::MoveToEnd() {
  // Checked before anything changes, so a level without a guest stop fails the drop-off plainly.
  if (!dropOffStop.Get()) throw std::runtime_error("no guest stop to walk to");
  // Raised before the routine is started, so Walking comes ahead of GetOff.
  SetGuestStatus(GuestStatus::Walking);
  StartRoutine(WalkToStop(kWalkAwaySeconds), "Guest.WalkToStop");
}

engine::Routine Guest::WalkToStop(double duration) {
  SetFlag(IsWalking, true);
  auto* stop = dropOffStop.Get();
  if (!stop) co_return;
  // Position is copied once, so the walk does not follow a stop that moves or depend on it staying
  // alive.
  glm::vec3 target = stop->transform().Position();
  transform().SetRotation(LookAcross(target));
  // The car hears GetOff and starts its end of the delivery.
  SetGuestStatus(GuestStatus::GetOff);

  glm::vec3 start = transform().Position();
  double began = GetWorld().GetClock().Time();
  for (;;) {
    co_await engine::WaitFrames{1};
    double elapsed = GetWorld().GetClock().Time() - began + kTimeSlack;
    float f = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
    transform().SetPosition(glm::mix(start, target, f));
    if (elapsed >= duration) break;
  }
  transform().SetPosition(target);
  SetFlag(IsWalking, false);
  SetGuestStatus(GuestStatus::Stop);

  // Watch the car go.
  for (;;) {
    auto* car = Car();
    if (!car) co_return;
    glm::quat look = LookAcross(car->transform().Position());
    // Each step covers only a share of what is left, so the turn closes in without landing
    // exactly; within 0.1 degrees it snaps and the routine ends.
    if (AngleDegrees(transform().Rotation(), look) < 0.1f) {
      transform().SetRotation(look);
      co_return;
    }
    float t = std::min(1.0f, rotationSpeed * static_cast<float>(GetWorld().GetClock().DeltaTime()));
    transform().SetRotation(glm::slerp(transform().Rotation(), look, t));
    co_await engine::WaitFrames{1};
  }
}

void Guest::ResetDefault() {
  StopAllRoutines();
  SetForwardCar(false);
  // Passing false takes the early branch, which needs no car and raises no status.
  SetIsMoveTarget(false);
  // The turn is about the world's up axis and adds to the present rotation, so each call turns the
  // guest another 90 degrees.
  transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * transform().Rotation());
}

void Guest::UpdateHumanWhenInCar() {
  // Stops Update from turning the guest toward the car it now sits in.
  isForward = false;
  SetFlag(IsWaving, false);
  SetFlag(IsWalking, false);
  SetFlag(IsSitting, true);
}

void Guest::OnDespawn() {
  // Looked up again here in case the link was not found when the guest woke.
  if (!despawner) despawner = gameObject().GetComponent<engine::PoolMember>();
  if (despawner) despawner->Despawn();
}

Guest* GuestOn(const engine::Handle<engine::GameObject>& h) {
  auto* o = h.Get();
  return o ? o->GetComponent<Guest>() : nullptr;
}

}  // namespace curbside

/*
 * Contacts with the player's car become animator flags or a physics push, then a bus event. The
 * collision handler splits on isHuman: a walker's control and flags are changed directly, anything
 * else goes through ObstacleImpact, and both branches end in the same OnObstacleHit. The handler
 * uses the animator that OnEnable found, so that lookup has to come first.
 */
#include "game/hazards/obstacle.h"

#include "engine/scene/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/core/game_feedback.h"
#include "game/core/player_car.h"
#include "game/delivery/person_animator.h"
#include "game/hazards/car_spawner.h"
#include "game/hazards/enemy_car_control.h"
#include "game/hazards/road_cross_man_control.h"

namespace curbside {
namespace {
constexpr float kObstacleMass = 7.5f;
constexpr float kDefaultKnockBack = 10;

// A vector shorter than 1e-5 gives zero instead of a division by almost nothing, so callers can
// compare with zero to detect "no direction".
glm::vec3 Normalised(glm::vec3 v) {
  float len = glm::length(v);
  return len < 1e-5f ? glm::vec3(0) : v / len;
}
}  // namespace

void Obstacle::OnEnable() {
  animator = gameObject().GetComponentInChildren<PersonAnimator>(true);
  // A pooled walker comes back with the flags of its last walk (its "isDead" among them).
  if (animator) animator->ResetFlags();
  if (!isHuman || !animator) return;
  animator->SetBool(isWalking, true);
  if (isPassenger) {
    animator->SetBool(isWalking, false);
    animator->SetBool(isWaving, true);
  }
}

void Obstacle::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayerCar(collision.other.Get())) return;
  if (isHuman) {
    if (auto* walker = gameObject().GetComponent<RoadCrossManControl>()) walker->Running = false;
    if (animator) {
      animator->SetBool(isWalking, false);
      animator->SetBool(isDead, true);
    }
  } else {
    ObstacleImpact(collision);
  }
  // The car crashes in reply, and the level stops the spawners of this kind.
  GetWorld().Bus().Raise(OnObstacleHit{isHuman, collision, gameObject().GetHandle()});
}

void Obstacle::ObstacleImpact(const engine::Collision& collision) {
  auto* rb = gameObject().GetComponent<engine::Rigidbody>();
  if (!rb) rb = &gameObject().AddComponent<engine::Rigidbody>();
  rb->mass = kObstacleMass;
  if (knockBackForce == 0) knockBackForce = kDefaultKnockBack;
  auto* enemy = gameObject().GetComponent<EnemyCarControl>();
  // Only a car is light enough to fly off; a train keeps to its rails.
  if (enemy) {
    // Done before the impulse below, so the body is already dynamic and awake when it is pushed.
    rb->isKinematic = false;
    rb->WakeUp();
  }
  if (!collision.contacts.empty()) {
    glm::vec3 point = collision.contacts.front().point;
    glm::vec3 away = Normalised(transform().Position() - point);
    // Dropping the height shortens the vector, hence the second normalise: (0.6, 0.8, 0) becomes
    // (0.6, 0, 0), then (1, 0, 0). A contact straight below or above leaves zero, and no impulse
    // is given.
    away.y = 0;
    glm::vec3 direction = Normalised(away);
    if (direction != glm::vec3(0)) rb->AddImpulseAtPosition(direction * knockBackForce, point);
  }
  if (enemy) {
    enemy->Running = false;
    enemy->hitWithCar = true;
    if (auto* s = enemy->carSpawner.Get()) s->StopSpawner();
  }
}

void Obstacle::OnTriggerEnter(engine::GameObject& other) {
  // The IsDestroying test keeps a second volume from destroying the same object again.
  if (!other.CompareTag("CarDestroyer") || gameObject().IsDestroying()) return;
  gameObject().GetScene().Destroy(gameObject());
}

void Obstacle::OnTriggerExit(engine::GameObject& other) {
  if (isHuman || !other.CompareTag("Notification")) return;
  FeedbackOf(GetWorld()).PlaySound("bike_horn");
}

}  // namespace curbside

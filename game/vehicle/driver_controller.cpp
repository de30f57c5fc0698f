/*
 * Hides the seated driver on a crash and throws a pooled rag doll from the same pose.
 * DriverController listens for the hit and passes pose and velocity to ThrowRagdoll, which spawns,
 * dresses and then releases the doll; the passenger's throw enters at the same method. The doll's
 * limbs switch between posed and limp through SetRagdollState, using the rest pose that Collect
 * recorded. Continue and restart events reach both components: the doll poses itself and goes back
 * to the pool, while the driver clears `_thrown`, the flag that blocks a second throw and stops
 * LateUpdate from showing the driver.
 */
#include "game/vehicle/driver_controller.h"

#include "engine/core/log.h"
#include "engine/pool/instance_pool.h"
#include "engine/pool/pool_member.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/guest_skin.h"
#include "game/delivery/delivery_components.h"
#include "game/vehicle/car_controller.h"

#include <functional>

namespace curbside {
namespace {
// The outfit's model space has its feet at 0; the torso limb sits this high.
constexpr float kTorsoHeight = 1.12f;

// Depth first, a child before its own children; `t` itself is not passed to `fn`.
void ForEachChild(engine::Transform& t, const std::function<void(engine::GameObject&)>& fn) {
  for (auto* c : t.Children()) {
    fn(c->gameObject());
    ForEachChild(*c, fn);
  }
}
}  // namespace

// --- Rag doll ---

void DriverRagdollController::Awake() {
  if (ragdollBodies.empty()) Collect(false);
  if (!skinnedMeshRenderer) {
    for (auto* body : ragdollBodies)
      if (body->gameObject().Name() == "Torso") {
        // Hung on the torso limb so that the outfit tumbles with it. Lowering it by the torso's
        // height puts the outfit's feet at 0 in the standing pose: 1.12 - 1.12.
        auto& skin = gameObject().GetScene().CreateObject("Skin", &body->transform());
        skin.transform().SetLocalPosition(glm::vec3(0, -kTorsoHeight, 0));
        skinnedMeshRenderer = &skin.AddComponent<GuestSkin>();
      }
  }
  onDespawn = [this] {
    if (auto* m = gameObject().GetComponent<engine::PoolMember>()) m->Despawn();
  };
  SetRagdollState(false);
  // Posing comes before the hand-back and clears `isRagdoll`, so a second event for the same crash
  // finds nothing to do.
  auto back = [this] {
    if (!isRagdoll) return;
    SetRagdollState(false);
    if (onDespawn) onDespawn();
  };
  ListenWhileActive<OnContinueGame>([back](const OnContinueGame&) { back(); });
  ListenWhileActive<OnRestartGame>([back](const OnRestartGame&) { back(); });
}

// Records the limbs' present local pose as the rest pose, so it must run while the doll stands
// posed; run on a limp doll, it would make the sprawl the pose to return to.
void DriverRagdollController::Collect(bool log) {
  ragdollBodies.clear();
  ragdollColliders.clear();
  _rest.clear();
  ForEachChild(transform(), [&](engine::GameObject& o) {
    if (auto* rb = o.GetComponent<engine::Rigidbody>()) {
      ragdollBodies.push_back(rb);
      _rest.push_back({&o.transform(), o.transform().LocalPosition(), o.transform().LocalRotation()});
    }
    if (auto* c = o.GetComponent<engine::Collider>()) ragdollColliders.push_back(c);
  });
  if (log)
    engine::Log::Info("Ragdoll setup complete. Found {0} rigidbodies and {1} colliders.", ragdollBodies.size(),
                      ragdollColliders.size());
}

void DriverRagdollController::SetupRagdollComponents() { Collect(true); }

void DriverRagdollController::SetRagdollState(bool state) {
  isRagdoll = state;
  if (!state)
    for (auto& r : _rest) {
      r.limb->SetLocalPosition(r.position);
      r.limb->SetLocalRotation(r.rotation);
    }
  // Velocities are zeroed in both directions: a throw starts from rest, and a posed doll carries
  // no motion into its next use.
  for (auto* rb : ragdollBodies) {
    rb->isKinematic = !state;
    rb->velocity = glm::vec3(0);
    rb->angularVelocity = glm::vec3(0);
  }
  for (auto* c : ragdollColliders) c->SetEnabled(state);
}

void DriverRagdollController::ActivateRagdoll(glm::vec3 impactVelocity) {
  if (isRagdoll) return;
  // Must precede the push, because the switch zeroes the velocities and frees the limbs from being
  // kinematic.
  SetRagdollState(true);
  for (auto* rb : ragdollBodies) rb->AddForce(impactVelocity);
}

void DriverRagdollController::ResetFromRagdoll() {
  if (isRagdoll) SetRagdollState(false);
}

void DriverRagdollController::SetUpMesh(std::shared_ptr<const GuestMesh> mesh) {
  if (!skinnedMeshRenderer) return;
  // Read before the move below, which leaves `mesh` empty.
  const bool dressed = mesh != nullptr;
  skinnedMeshRenderer->SetSharedMesh(std::move(mesh));
  // The outfit brings its own torso, head and arms; the legs stay the rag doll's.
  for (auto* rb : ragdollBodies) {
    const std::string& n = rb->gameObject().Name();
    if (n == "LegLeft" || n == "LegRight") continue;
    for (auto& c : rb->gameObject().Components())
      if (auto* s = dynamic_cast<engine::MeshShape*>(c.get())) s->SetEnabled(!dressed);
  }
}

// Leaves the doll posed and in the driver's clothes, whatever it wore on its last throw.
void DriverRagdollController::OnDespawned() {
  ResetFromRagdoll();
  SetUpMesh(nullptr);
}

// --- Driver ---

void DriverController::Awake() {
  // The seated passenger is thrown the same way, in its own outfit.
  if (auto* car = gameObject().GetComponent<CarController>(); car && car->guestController)
    car->guestController->throwRagdoll = [this](const PassengerThrow& t) {
      ThrowRagdoll(t.position, t.rotation, t.impactVelocity, t.mesh);
    };
  ListenWhileActive<OnCollisionWithObstacle>([this](const OnCollisionWithObstacle& e) {
    // One crash throws the driver once; further hits are ignored until ResetDriver.
    if (!e.isCrash || _thrown) return;
    glm::vec3 at = characterDriver ? characterDriver->transform().Position() : transform().Position();
    glm::quat facing = characterDriver ? characterDriver->transform().Rotation() : transform().Rotation();
    if (characterDriver) characterDriver->SetActive(false);
    _thrown = true;
    // The added 10 lifts the throw: a relative velocity of (0, 0, 8) becomes (0, 10, 8).
    ThrowRagdoll(at, facing, e.collision.relativeVelocity + glm::vec3(0, 10, 0));
  });
  ListenWhileActive<OnContinueGame>([this](const OnContinueGame&) { ResetDriver(); });
  ListenWhileActive<OnRestartGame>([this](const OnRestartGame&) { ResetDriver(); });
}

// Shows the driver in either view; in first person the next LateUpdate hides it again.
void DriverController::ResetDriver() {
  _thrown = false;
  if (characterDriver) characterDriver->SetActive(true);
}

void DriverController::LateUpdate() {
  if (!characterDriver || _thrown) return;
  // The first-person camera sits in the driver's head.
  auto* car = gameObject().GetComponent<CarController>();
  bool shown = !(car && car->FpsCameraEnabled());
  if (characterDriver->ActiveSelf() != shown) characterDriver->SetActive(shown);
}

DriverRagdollController* DriverController::ThrowRagdoll(glm::vec3 position, glm::quat rotation,
                                                        glm::vec3 impactVelocity,
                                                        std::shared_ptr<const GuestMesh> mesh) {
  // Rag dolls wait in the people's pool beside the guests and the walkers.
  engine::GameObject* o = DeliveryPool(gameObject().GetScene()).Spawn(ragdoll, position, rotation);
  auto* doll = o ? o->GetComponent<DriverRagdollController>() : nullptr;
  if (!doll) {
    engine::Log::Error("DriverController: no rag doll \"{}\" to throw", ragdoll);
    return nullptr;
  }
  // Dressed on each throw, also with nullptr, so the outfit always matches this throw.
  doll->SetUpMesh(std::move(mesh));
  doll->ActivateRagdoll(impactVelocity);
  return doll;
}

}  // namespace curbside

#pragma once
// The driver and the rag dolls of a crash. On a crash the seated driver is hidden and a rag doll
// from the pool "Enemy" takes its place and is thrown with the hit; the seated passenger is thrown
// the same way in its own outfit. The continue and the retry hand the rag dolls back and seat the
// driver again. Main thread only.
#include "engine/core/handle.h"
#include "engine/pool/pooled.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace curbside {

class GuestSkin;
struct GuestMesh;

// On each rag-doll object: limbs that hang together by joints, kinematic and without collisions
// until the rag doll goes limp.
class DriverRagdollController : public engine::Component, public engine::IPooled {
 public:
  std::vector<engine::Rigidbody*> ragdollBodies;
  std::vector<engine::Collider*> ragdollColliders;
  GuestSkin* skinnedMeshRenderer = nullptr;  // the passenger's outfit, on the torso
  std::function<void()> onDespawn;           // back to the pool
  bool isRagdoll = false;

  // Limp, every limb thrown with the impulse `impactVelocity` (N s); nothing when already limp.
  void ActivateRagdoll(glm::vec3 impactVelocity);
  // Limp (physics on, colliders on) or posed (kinematic limbs back in their places, no colliders).
  void SetRagdollState(bool state);
  void ResetFromRagdoll();
  // Collects the limbs among all children, inactive ones included, and logs how many it found.
  void SetupRagdollComponents();
  // Dresses the rag doll in `mesh` (a passenger's outfit); nullptr gives the driver's clothes.
  void SetUpMesh(std::shared_ptr<const GuestMesh> mesh);

  void OnDespawned() override;

 protected:
  void Awake() override;

 private:
  void Collect(bool log);
  struct Rest {
    engine::Transform* limb;
    glm::vec3 position;
    glm::quat rotation;
  };
  std::vector<Rest> _rest;
};

// On the vehicle.
class DriverController : public engine::Component {
 public:
  engine::GameObject* characterDriver = nullptr;  // the seated driver
  std::string ragdoll = "Ragdoll";                // rag-doll template of the pool

  // Seats the driver again.
  void ResetDriver();
  // A rag doll from the pool at the pose, limp and thrown; nullptr (logged) without one.
  DriverRagdollController* ThrowRagdoll(glm::vec3 position, glm::quat rotation, glm::vec3 impactVelocity,
                                        std::shared_ptr<const GuestMesh> mesh = nullptr);
  bool IsThrown() const { return _thrown; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool _thrown = false;
};

}  // namespace curbside

#pragma once
// Keeps a PhysicsWorld in step with the scene: a body for every woken Collider, poses and
// Rigidbody flags copied in before each fixed step, dynamic poses copied back after it, and the
// world's trigger and contact reports delivered to the components of both objects as
// OnTriggerEnter/Stay/Exit and OnCollisionEnter/Stay/Exit. Main thread only.
//
// A collider's body is dynamic or kinematic when its own object has a Rigidbody (by that body's
// isKinematic), otherwise kinematic when it moves with a Rigidbody parent and static elsewhere.
// Moving any object by its transform moves its body (static bodies are teleported).
#include "engine/physics/physics_world.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider;
class Scene;
class GameObject;

class PhysicsScene {
 public:
  // Hooks itself into the scene's fixed step. The scene must outlive this object.
  explicit PhysicsScene(Scene& scene);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  PhysicsWorld& World() { return _world; }
  // One fixed step: sync in, step, sync out, deliver. The scene calls it; tests may too.
  void FixedStep(double dt);
  // The body of a collider, or none when it has not been created yet.
  BodyId BodyOf(const Collider& c) const;
  size_t BodyCount() const { return _bodies.size(); }
  // Joints made from authored Joint components that are still in the world.
  size_t JointCount() const;

 private:
  struct Entry;
  void SyncIn();
  void SyncOut();
  void SyncJoint(Entry& e);
  void Deliver();
  Entry* Create(Collider& c);
  GameObject* ObjectOf(uint64_t userValue) const;

  Scene& _scene;
  PhysicsWorld _world;
  std::vector<std::unique_ptr<Entry>> _bodies;
  std::unordered_map<const Collider*, Entry*> _byCollider;
  std::unordered_map<uint64_t, Entry*> _byValue;
  uint64_t _nextValue = 1;
  uint64_t _collidersSeen = 0;   // Collider::WakeCount at the last look for new colliders
  bool _lookAgain = false;  // a collider got no body, or lost it (pooled): look again next step
};

}  // namespace engine

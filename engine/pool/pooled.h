#pragma once
// Implemented by components of pooled objects that must reset when their object is taken from or
// handed back to an InstancePool. A component that is pooled keeps its fields, its Awake and its
// Start across reuse: Awake and Start run once in the object's life, OnEnable/OnDisable on every
// spawn and despawn, and these two hooks around them.
namespace engine {

class IPooled {
 public:
  virtual ~IPooled() = default;
  // The object was placed, parented and activated by a spawn (after its OnEnable).
  virtual void OnSpawned() {}
  // The object is about to be handed back: still active, still where it was.
  virtual void OnDespawned() {}
};

}  // namespace engine

#pragma once
// Added by an InstancePool to every object it makes: the object's link back to its pool. Gameplay
// keeps it as the object's "despawner" and calls Despawn() to hand the object back.
#include "engine/scene/component.h"

#include <string>

namespace engine {

class InstancePool;

class PoolMember : public Component {
 public:
  // The name the object was spawned under.
  const std::string& TemplateName() const { return _templateName; }
  // The pool that made it; nullptr once that pool is gone.
  InstancePool* Pool() const;
  // Idle in its pool (not handed out).
  bool InPool() const { return _inPool; }
  // Hands the object back to its pool; destroys it when the pool is gone. Returning an object
  // that is already in its pool does nothing (logged at debug). False when nothing was returned.
  bool Despawn();

 private:
  friend class InstancePool;
  Handle<InstancePool> _pool;
  std::string _templateName;
  bool _inPool = true;
};

}  // namespace engine

#include "engine/pool/pool_member.h"

#include "engine/core/log.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/scene.h"

namespace engine {

InstancePool* PoolMember::Pool() const { return _pool.Get(); }

bool PoolMember::Despawn() {
  if (auto* pool = _pool.Get()) return pool->Despawn(gameObject());
  if (_inPool) return false;
  // The pool went away while this object was out: nothing will take it back, so it goes.
  Log::Debug("PoolMember: the pool of {} is gone; destroying it", gameObject().Name());
  _inPool = true;
  gameObject().GetScene().Destroy(gameObject());
  return false;
}

}  // namespace engine

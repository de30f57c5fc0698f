#pragma once
// Weak handles between systems. Every scene object and component carries a LifeState; a Handle
// remembers the generation it was taken at, so it reads as empty once its target is destroyed or
// handed back to a pool (which bumps the generation) instead of dangling.
#include <cstdint>
#include <memory>

namespace engine {

struct LifeState {
  bool alive = true;
  uint32_t generation = 0;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, std::shared_ptr<const LifeState> life)
      : _target(target), _life(std::move(life)), _generation(_life ? _life->generation : 0) {}

  // The target, or nullptr once it is gone. Valid until the target is next destroyed or pooled.
  T* Get() const { return Valid() ? _target : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Valid(); }
  bool Valid() const { return _target && _life && _life->alive && _life->generation == _generation; }
  void Reset() { *this = Handle(); }
  // Same target and generation (a dead handle equals only another handle to the same dead target).
  bool operator==(const Handle& o) const { return _target == o._target && _generation == o._generation; }

  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()), _life, _generation);
  }

 private:
  template <class U>
  friend class Handle;
  Handle(T* target, std::shared_ptr<const LifeState> life, uint32_t gen)
      : _target(target), _life(std::move(life)), _generation(gen) {}
  T* _target = nullptr;
  std::shared_ptr<const LifeState> _life;
  uint32_t _generation = 0;
};

}  // namespace engine

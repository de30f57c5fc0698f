#pragma once
// A name for one body of a PhysicsWorld. The slot's generation changes every time the slot is
// reused, so an id kept after its body was destroyed is recognised as stale rather than quietly
// naming whatever body took the slot next.
#include <compare>
#include <cstdint>

namespace engine {

struct BodyId {
  uint32_t index = 0;
  // 0 never names a body: a default-constructed id is "no body".
  uint32_t generation = 0;

  bool IsNone() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }

  friend bool operator==(const BodyId&, const BodyId&) = default;
  friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

// A name for one joint of a PhysicsWorld, stale once the joint (or either of its bodies) is gone.
struct JointId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNone() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }

  friend bool operator==(const JointId&, const JointId&) = default;
  friend auto operator<=>(const JointId&, const JointId&) = default;
};

}  // namespace engine

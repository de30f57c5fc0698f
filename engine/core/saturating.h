#pragma once
// Counters that stop at their limits instead of overflowing: a play count kept for years, or one
// read back from a damaged file at its maximum, must never wrap to a negative number.
#include <limits>
#include <type_traits>

namespace engine {

template <class T>
constexpr T SaturatingAdd(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T out{};
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return out;
}

}  // namespace engine

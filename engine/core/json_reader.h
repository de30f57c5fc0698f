#pragma once
// The one way outside JSON text becomes a value: saves, preferences, settings, remote replies,
// shipped data. The text is capped in size and in nesting depth before it is parsed (the value's
// copy, compare and dump recurse, so a deep enough file would overflow the stack later), numbers a
// double cannot hold are refused, and every failure is a message naming the place (line and
// column) without quoting the text, which may hold a secret. Nothing here throws.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct JsonLimits {
  // The largest text accepted, in bytes; HTTP replies are capped at the same size.
  size_t maxBytes = 8u << 20;
  // Arrays and objects inside each other. The shipped data goes 14 deep.
  int maxDepth = 100;
};

struct JsonRead {
  std::optional<nlohmann::json> value;
  // Why there is no value: "line 3, column 7: syntax error", "larger than 8388608 bytes", ...
  std::string error;
  // ReadJsonFile only: the file does not exist (error is empty then).
  bool missing = false;
  explicit operator bool() const { return value.has_value(); }
};

JsonRead ParseJson(std::string_view text, const JsonLimits& limits = {});
// Reads and parses a file, checking its size before reading it.
JsonRead ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits = {});

// The value as an integer of type T when it is a number that T holds exactly (7 and 7.0, not 7.5,
// 1e300 or "7"); nullopt otherwise. Never wraps and never converts out of range.
template <class T>
std::optional<T> JsonInteger(const nlohmann::json& v) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max()) return std::nullopt;
    } else {
      if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return std::nullopt;
    }
    return static_cast<T>(i);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bounds are powers of two, exact as doubles; the max side is exclusive.
    double lo = static_cast<double>(std::numeric_limits<T>::min());
    double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (!(d >= lo && d < hi) || d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
    return static_cast<T>(d);
  }
  return std::nullopt;
}

// A finite number as a float or double in the type's range; nullopt otherwise.
template <class T>
std::optional<T> JsonReal(const nlohmann::json& v) {
  static_assert(std::is_floating_point_v<T>);
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
    return std::nullopt;
  return static_cast<T>(d);
}

}  // namespace engine

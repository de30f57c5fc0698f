#pragma once
// One analytics parameter value: null, a bool, an int, a 64-bit integer, a float, a double or a
// text. Events carry their parameters as an ordered list, the order they were written in.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Tavrix {

class ParamValue {
 public:
  using Storage = std::variant<std::monostate, bool, int, int64_t, float, double, std::string>;

  ParamValue() = default;
  ParamValue(std::nullptr_t) {}
  ParamValue(bool v) : _value(v) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  ParamValue(I v) {
    if constexpr (sizeof(I) < sizeof(int64_t) && std::is_signed_v<I>) _value = static_cast<int>(v);
    else _value = static_cast<int64_t>(v);
  }
  ParamValue(float v) : _value(v) {}
  ParamValue(double v) : _value(v) {}
  ParamValue(std::string v) : _value(std::move(v)) {}
  ParamValue(const char* v) : _value(std::string(v ? v : "")) {}
  ParamValue(std::string_view v) : _value(std::string(v)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
  // int or 64-bit integer.
  bool IsInteger() const { return std::holds_alternative<int>(_value) || std::holds_alternative<int64_t>(_value); }
  // float or double.
  bool IsFloating() const { return std::holds_alternative<float>(_value) || std::holds_alternative<double>(_value); }
  bool IsNumber() const { return IsInteger() || IsFloating(); }
  int64_t AsInteger() const;
  double AsDouble() const;
  const Storage& Value() const { return _value; }

  // The value as text in the invariant form: numbers in the shortest form that reads back the
  // same ("0.1", "42"), bools as "True"/"False", null as "".
  std::string ToInvariantString() const;

  bool operator==(const ParamValue&) const = default;

 private:
  Storage _value;
};

using Params = std::vector<std::pair<std::string, ParamValue>>;

struct QueuedEvent {
  std::string EventName;
  Tavrix::Params Params;
};

}  // namespace Tavrix

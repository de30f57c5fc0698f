/*
 * Reads a ParamValue back as an integer, a double or text according to the alternative it holds;
 * the numeric readers give 0 for null, bools and text.
 */
#include "sdk/analytics/param_value.h"

#include "sdk/analytics/number_utils.h"

namespace Tavrix {

// A float or double also gives 0 here instead of being truncated.
int64_t ParamValue::AsInteger() const {
  if (auto* i = std::get_if<int>(&_value)) return *i;
  if (auto* l = std::get_if<int64_t>(&_value)) return *l;
  return 0;
}

double ParamValue::AsDouble() const {
  if (auto* f = std::get_if<float>(&_value)) return *f;
  if (auto* d = std::get_if<double>(&_value)) return *d;
  return static_cast<double>(AsInteger());
}

std::string ParamValue::ToInvariantString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(int64_t l) const { return std::to_string(l); }
    // Kept apart from double, since 0.1f widened first would not print as "0.1".
    std::string operator()(float f) const { return NumberUtils::ConvertNumberToString(f); }
    std::string operator()(double d) const { return NumberUtils::ConvertNumberToString(d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, _value);
}

}  // namespace Tavrix

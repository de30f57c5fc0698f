/*
 * Builds the readable text of an event for log lines, walking the parameters in their given order.
 * An event without parameters is its bare name, with no braces.
 */
#include "sdk/analytics/event_utils.h"

namespace Tavrix {

std::string EventUtils::ConvertEventToString(const std::string& eventName, const Params& paramValues) {
  if (paramValues.empty()) return eventName;
  return eventName + " {" + ConvertDicParamsToString(paramValues) + "}";
}

std::string EventUtils::ConvertDicParamsToString(const Params& paramValues) {
  std::string out;
  for (auto& [name, value] : paramValues) {
    // Nothing has been written before the first entry, so it gets no separator.
    if (!out.empty()) out += ", ";
    out += "\"" + name + "\": ";
    if (value.IsNumber()) out += value.ToInvariantString();
    else out += "\"" + value.ToInvariantString() + "\"";
  }
  return out;
}

}  // namespace Tavrix

#pragma once
// The text form of an event for log lines: level_end {"level": 3, "result": "win"}.
#include "sdk/analytics/param_value.h"

#include <string>

namespace Tavrix {

class EventUtils {
 public:
  // The name, then " {" + the parameters + "}" when there are any.
  static std::string ConvertEventToString(const std::string& eventName, const Params& paramValues);
  // Entries joined with ", ": a number as "name": 3, anything else (null too) as "name": "text".
  static std::string ConvertDicParamsToString(const Params& paramValues);
};

}  // namespace Tavrix

#pragma once
// The collection limits the local analytics back-end holds every event to, shipped as
// assets/sdk/analytics_limits.json:
//   { "maxEventNameLength": 40, "maxParameters": 25, "maxParameterNameLength": 40,
//     "maxStringValueLength": 100, "maxEventNames": 500, "maxUserProperties": 25 }
// Lengths count characters (UTF-8 code points), not bytes. The two "max...s" counts are per
// installation: distinct names seen since the data folder was made. Every key is required and must
// be a whole number from 1 to 1000000; a file that breaks that is logged as an error and the
// defaults below are used whole, so one typo never leaves a mix of old and new limits.
#include <nlohmann/json.hpp>

#include <string>

namespace Tavrix {

struct AnalyticsLimits {
  int maxEventNameLength = 40;
  int maxParameters = 25;
  int maxParameterNameLength = 40;
  int maxStringValueLength = 100;
  int maxEventNames = 500;
  int maxUserProperties = 25;
  bool operator==(const AnalyticsLimits&) const = default;

  static AnalyticsLimits FromJson(const nlohmann::json& json, const std::string& source);
  // Missing or broken: the defaults, logged.
  static AnalyticsLimits LoadFromResources(const std::string& resourcePath = "sdk/analytics_limits");
};

}  // namespace Tavrix

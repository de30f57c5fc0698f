/*
 * Loads the analytics limits strictly: LoadFromResources reads the JSON and passes it to FromJson,
 * which fills a fresh struct through a table of key names and member pointers. Each failure is
 * logged and yields a default-built struct, so the caller gets no error signal.
 */
#include "sdk/analytics/analytics_limits.h"

#include "engine/core/json_reader.h"
#include "engine/resources/resources.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace Tavrix {
namespace {

constexpr int kLargest = 1000000;

}  // namespace

AnalyticsLimits AnalyticsLimits::FromJson(const nlohmann::json& j, const std::string& source) {
  // Returns a new struct, not `out`: when the fourth key is bad, the three values already stored
  // are dropped.
  auto broken = [&](const std::string& why) {
    TavrixLogger::LogError(fmt::format("AnalyticsLimits: {} {}; using the default limits", source, why));
    return AnalyticsLimits{};
  };
  if (!j.is_object()) return broken("is not a JSON object");
  AnalyticsLimits out;
  // Drives both the reading and the unknown-key check below; a new limit needs a row here and a
  // larger array size.
  const std::array<std::pair<const char*, int*>, 6> fields{{
      {"maxEventNameLength", &out.maxEventNameLength},
      {"maxParameters", &out.maxParameters},
      {"maxParameterNameLength", &out.maxParameterNameLength},
      {"maxStringValueLength", &out.maxStringValueLength},
      {"maxEventNames", &out.maxEventNames},
      {"maxUserProperties", &out.maxUserProperties},
  }};
  for (auto& [key, field] : fields) {
    auto it = j.find(key);
    if (it == j.end()) return broken(fmt::format("has no \"{}\"", key));
    auto n = engine::JsonInteger<int>(*it);
    if (!n || *n < 1 || *n > kLargest)
      return broken(fmt::format("has a \"{}\" that is not a whole number from 1 to {}", key, kLargest));
    *field = *n;
  }
  // An extra key rejects even a complete file: adding "maxParams" beside the six gives the
  // defaults.
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (auto& f : fields) known = known || key == f.first;
    if (!known) return broken(fmt::format("has an unknown key \"{}\"", key));
  }
  return out;
}

AnalyticsLimits AnalyticsLimits::LoadFromResources(const std::string& resourcePath) {
  auto j = engine::Resources::LoadJson(resourcePath);
  if (!j) {
    TavrixLogger::LogError(fmt::format("AnalyticsLimits: cannot read \"{}\"; using the default limits", resourcePath));
    return {};
  }
  return FromJson(*j, resourcePath);
}

}  // namespace Tavrix

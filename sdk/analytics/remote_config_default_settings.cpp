/*
 * Turns a JSON document into a list of typed remote defaults. LoadFromResources reads the resource
 * and hands it to FromJson, which checks the fields of each entry in turn and adds the entry only
 * when all of them pass, so a bad entry costs only itself. Values stay text here;
 * RemoteConfigManager::BuildDefaults later decides whether they fit their type.
 */
#include "sdk/analytics/remote_config_default_settings.h"

#include "engine/resources/resources.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {

std::optional<RemoteParamType> ParseType(const nlohmann::json& j) {
  // Only JSON integers count as numbers: 1 is Long, while 1.0 and 4 are refused. The range check
  // keeps the cast to values that have an enumerator.
  if (j.is_number_integer()) {
    auto n = j.get<int64_t>();
    if (n >= 0 && n <= 3) return static_cast<RemoteParamType>(n);
    return std::nullopt;
  }
  if (!j.is_string()) return std::nullopt;
  auto s = j.get<std::string>();
  if (s == "String") return RemoteParamType::String;
  if (s == "Long") return RemoteParamType::Long;
  if (s == "Double") return RemoteParamType::Double;
  if (s == "Boolean") return RemoteParamType::Boolean;
  return std::nullopt;
}

}  // namespace

RemoteConfigDefaultSettings RemoteConfigDefaultSettings::FromJson(const nlohmann::json& j, const std::string& source) {
  RemoteConfigDefaultSettings out;
  auto list = j.is_object() ? j.find("remoteDefaults") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    TavrixLogger::LogError(fmt::format("RemoteConfigDefaultSettings: {} has no \"remoteDefaults\" list", source));
    return out;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    auto bad = [&](const char* why) {
      TavrixLogger::LogError(
          fmt::format("RemoteConfigDefaultSettings: {}: entry {} {}; skipped", source, i, why));
    };
    if (!e.is_object()) {
      bad("is not an object");
      continue;
    }
    auto key = e.find("key");
    if (key == e.end() || !key->is_string() || key->get<std::string>().empty()) {
      bad("has no \"key\" text");
      continue;
    }
    auto typeField = e.find("type");
    // A missing "type" means String, but one that is present and unreadable, null included, drops
    // the entry.
    auto type = typeField == e.end() ? std::optional(RemoteParamType::String) : ParseType(*typeField);
    if (!type) {
      bad("has an unknown \"type\" (String, Long, Double or Boolean)");
      continue;
    }
    auto value = e.find("value");
    if (value != e.end() && !value->is_string()) {
      bad("has a \"value\" that is not text");
      continue;
    }
    // A missing "value" becomes the empty text, which suits a String but later reads as no number
    // or boolean. Repeated keys are all kept, in list order.
    out.remoteDefaults.push_back({key->get<std::string>(), *type, value == e.end() ? "" : value->get<std::string>()});
  }
  return out;
}

RemoteConfigDefaultSettings RemoteConfigDefaultSettings::LoadFromResources(const std::string& resourcePath) {
  auto j = engine::Resources::LoadJson(resourcePath);
  if (!j) {
    TavrixLogger::LogError(fmt::format("RemoteConfigDefaultSettings: cannot read \"{}\"; no remote defaults", resourcePath));
    return {};
  }
  return FromJson(*j, resourcePath);
}

}  // namespace Tavrix

#pragma once
// The typed in-app defaults of remote values, shipped as assets/sdk/remote_defaults.json:
//   { "remoteDefaults": [ { "key": "ad_inters_step", "type": "Long", "value": "0" }, ... ] }
// "type" is String, Long, Double or Boolean (or 0 to 3); "value" is the default written as text.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Tavrix {

enum class RemoteParamType : int { String = 0, Long = 1, Double = 2, Boolean = 3 };

struct RemoteParam {
  std::string key;
  RemoteParamType type = RemoteParamType::String;
  std::string value;
};

struct RemoteConfigDefaultSettings {
  std::vector<RemoteParam> remoteDefaults;

  // Entries that are not objects, lack a key, or name an unknown type are logged and skipped.
  static RemoteConfigDefaultSettings FromJson(const nlohmann::json& json, const std::string& source);
  // Missing or broken: no defaults, logged.
  static RemoteConfigDefaultSettings LoadFromResources(const std::string& resourcePath = "sdk/remote_defaults");
};

}  // namespace Tavrix

#include "engine/store/preferences.h"

#include "engine/core/log.h"

namespace engine {

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  if (v->is_number_integer()) return v->get<int>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  Log::Error("Preferences: \"{}\" is not an integer ({}); using {}", key, v->dump(), defaultValue);
  return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  if (v->is_number()) return v->get<float>();
  Log::Error("Preferences: \"{}\" is not a number ({}); using {}", key, v->dump(), defaultValue);
  return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  if (v->is_string()) return v->get<std::string>();
  Log::Error("Preferences: \"{}\" is not a string ({}); using the default", key, v->dump());
  return defaultValue;
}

}  // namespace engine

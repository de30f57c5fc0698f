/*
 * Typed reads over the JSON store. An absent key gives the caller's default silently, since it was
 * simply never set, while a stored value that does not fit the requested type is logged first.
 */
#include "engine/store/preferences.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

namespace engine {

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  // The second test turns away a value stored as a float, such as 3.0, even if the conversion
  // would accept it.
  if (auto n = JsonInteger<int>(*v); n && v->is_number_integer()) return *n;
  // A stored true or false still reads as 1 or 0 without a log line.
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  // Never wrapped: an integer an int cannot hold reads as the default too.
  Log::Error("Preferences: \"{}\" is not an integer in range; using {}", key, defaultValue);
  return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  if (auto f = JsonReal<float>(*v)) return *f;
  Log::Error("Preferences: \"{}\" is not a number in range; using {}", key, defaultValue);
  return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto* v = _store.Find(key);
  if (!v) return defaultValue;
  if (v->is_string()) return v->get<std::string>();
  Log::Error("Preferences: \"{}\" is not a string; using the default", key);
  return defaultValue;
}

}  // namespace engine

#pragma once
// Typed reads of authored JSON fields for the level and catalogue loaders. A field of the wrong
// type throws DataError naming the field, so the loader can report it with its file and entry.
#include "engine/core/json_reader.h"
#include "engine/resources/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
bool JsonIs(const nlohmann::json& v) {
  if constexpr (std::is_same_v<T, bool>) return v.is_boolean();
  else if constexpr (std::is_integral_v<T>) return v.is_number_integer();
  else if constexpr (std::is_floating_point_v<T>) return v.is_number();
  else if constexpr (std::is_same_v<T, std::string>) return v.is_string();
  else return false;
}

// The field's value, `fallback` when it is missing or null.
template <class T>
T ReadField(const nlohmann::json& j, const char* field, T fallback) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return fallback;
  if (!JsonIs<T>(*it)) throw DataError(std::string(field) + " has the wrong type (" + it->dump() + ")");
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (auto v = engine::JsonInteger<T>(*it)) return *v;
    throw DataError(std::string(field) + " is out of range (" + it->dump() + ")");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto v = engine::JsonReal<T>(*it)) return *v;
    throw DataError(std::string(field) + " is out of range (" + it->dump() + ")");
  } else {
    return it->get<T>();
  }
}

// An enumeration written by name or by number.
template <class E>
E ReadEnum(const nlohmann::json& j, const char* field, int count, std::optional<E> (*parse)(std::string_view),
           E fallback) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return fallback;
  if (it->is_string()) {
    auto v = parse(it->get<std::string>());
    if (!v) throw DataError(std::string("unknown ") + field + " " + it->get<std::string>());
    return *v;
  }
  if (it->is_number_integer()) {
    auto n = engine::JsonInteger<int>(*it);
    if (!n || *n < 0 || *n >= count) throw DataError(std::string(field) + " " + it->dump() + " is out of range");
    return static_cast<E>(*n);
  }
  throw DataError(std::string(field) + " has the wrong type (" + it->dump() + ")");
}

// "levels/levels" -> "levels.json": the label used in messages about a resource.
inline std::string ResourceFileLabel(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (std::filesystem::path(name).extension().empty()) name += ".json";
  return name;
}

inline glm::vec3 ReadVec3(const nlohmann::json& j, const char* field, glm::vec3 fallback) {
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_array() || it->size() != 3) throw DataError(std::string(field) + " must be [x, y, z]");
  for (auto& v : *it)
    if (!engine::JsonReal<float>(v)) throw DataError(std::string(field) + " must be [x, y, z] of finite numbers");
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// Loads the data file at resource `path` and reads it with T::FromJson(json, file label, errors);
// nothing (with the reason in `errors`) when the file is missing or not JSON.
template <class T>
std::optional<T> LoadDataFile(const std::string& path, std::vector<std::string>& errors) {
  std::string file = ResourceFileLabel(path);
  auto json = engine::Resources::LoadJson(path);
  if (!json) {
    errors.push_back(file + ": missing or not valid JSON");
    return std::nullopt;
  }
  return T::FromJson(*json, file, errors);
}

// Every entry of the list `listKey` read with Item::ReadJson; an entry that does not read is
// reported as "<file>: <entryName> <index>: <why>" and left out, and the rest still load.
template <class Item>
std::vector<Item> ReadItemList(const nlohmann::json& json, const char* listKey, const char* entryName,
                               const std::string& file, std::vector<std::string>& errors) {
  std::vector<Item> items;
  auto list = json.is_object() ? json.find(listKey) : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    errors.push_back(fmt::format("{}: has no \"{}\" list", file, listKey));
    return items;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    try {
      Item item;
      item.ReadJson((*list)[i]);
      items.push_back(std::move(item));
    } catch (const DataError& e) {
      errors.push_back(fmt::format("{}: {} {}: {}", file, entryName, i, e.what()));
    }
  }
  return items;
}

}  // namespace curbside

#pragma once
// A catalogue entry: an id plus names, descriptions, icons and 3D models, each in variants keyed by
// a state name with "Default" first. Read from the catalogue files as
//   { "menuName": "...", "ID": "car_0", "Names": [ { "state": "Default", "value": "City Hatch" } ],
//     "Descriptions": [...], "Icons": [ { "state": "Default", "value": "icons/cars/car_0.png" } ],
//     "Models": [ { "state": "Default", "value": "cars/car_0" } ] }
// An icon is an image resource path; a model is an object template name (engine::Templates). A
// value may be null ("none"). Main thread only.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace curbside {

template <class T>
struct DictionaryObject {
  std::string state;
  std::optional<T> value;
  const std::optional<T>& Value() const { return value; }
  void SetValue(std::optional<T> v) { value = std::move(v); }
};

// An image resource path ("icons/cars/car_0.png").
struct Sprite {
  std::string path;
  bool operator==(const Sprite&) const = default;
};
// An object template name ("cars/car_0"): what the renderer draws for the entry.
struct ModelTemplate {
  std::string templateName;
  bool operator==(const ModelTemplate&) const = default;
};

// Variants whose values are engine-owned objects.
template <class T>
struct DictionaryEngineObject : DictionaryObject<T> {};

using DictionaryString = DictionaryObject<std::string>;
using DictionarySprite = DictionaryEngineObject<Sprite>;
using DictionaryModel = DictionaryEngineObject<ModelTemplate>;

class BaseAbstractItem {
 public:
  // A new item has one "Default" entry without a value in each list.
  BaseAbstractItem();
  virtual ~BaseAbstractItem() = default;

  std::string menuName;  // authoring label, not read by the game
  std::string ID;
  std::vector<DictionaryString> Names;
  std::vector<DictionaryString> Descriptions;
  std::vector<DictionarySprite> Icons;
  std::vector<DictionaryModel> Models;

  // The first entry's value; none when the list is empty.
  std::optional<Sprite> Icon() const;
  std::optional<ModelTemplate> Model() const;
  // The first name; "null" when there are no names ("" when the first has no value).
  std::string Name() const;
  // The first description; "" when there are none.
  std::string Description() const;

  // The "Default" icon entry's value; setting it adds a "Default" entry when there is none.
  std::optional<Sprite> previewIcon() const;
  void previewIcon(std::optional<Sprite> icon);

  // The value of the first entry whose state matches, else of the first entry; none when the list
  // is empty.
  std::optional<std::string> GetName(const std::string& state) const;
  std::optional<std::string> GetDescription(const std::string& state) const;
  std::optional<Sprite> GetIcon(const std::string& state) const;
  std::optional<ModelTemplate> GetModel(const std::string& state) const;
  // The icon entry whose state matches, or nullptr.
  const DictionarySprite* GetIconDict(const std::string& state) const;
  // The icon at a position; none outside the list.
  std::optional<Sprite> GetIcon(int index) const;

  std::string ToString() const { return ID; }

  // Reads the fields above from a catalogue entry; throws DataError naming the bad field.
  void ReadJson(const nlohmann::json& j);
};

class BaseItem : public BaseAbstractItem {};

}  // namespace curbside

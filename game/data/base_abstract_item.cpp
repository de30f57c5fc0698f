/*
 * Builds a catalogue item from JSON and answers lookups on its lists of state and value pairs.
 * ReadJson fills the lists through ReadList. The lookups of names, descriptions, icons and models
 * by state go through ByState, which falls back to the first entry, so the order of entries
 * matters; GetIconDict instead reports a miss as null.
 */
#include "game/data/base_abstract_item.h"

#include "game/data/data_fields.h"

namespace curbside {
namespace {
template <class D>
auto ByState(const std::vector<D>& list, const std::string& state) -> decltype(list.front().value) {
  // Must come first, as calling front() on an empty vector is undefined.
  if (list.empty()) return std::nullopt;
  // A match without a value is returned as none; the fallback applies only when no state matches.
  // With "Default" set to a.png and "Night" set to null, "Night" gives none and "Day" gives a.png.
  for (auto& e : list)
    if (e.state == state) return e.value;
  return list.front().value;
}

template <class D, class Make>
std::vector<D> ReadList(const nlohmann::json& j, const char* field, Make make) {
  std::vector<D> out;
  auto it = j.find(field);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw DataError(std::string(field) + " must be a list of {state, value}");
  for (auto& e : *it) {
    if (!e.is_object()) throw DataError(std::string(field) + " must be a list of {state, value}");
    D d;
    d.state = ReadField<std::string>(e, "state", "");
    auto v = e.find("value");
    // An entry whose value is missing or null is still added, so its state stays in the list
    // without a value.
    if (v != e.end() && !v->is_null()) {
      if (!v->is_string()) throw DataError(std::string(field) + ": value must be text");
      d.value = make(v->template get<std::string>());
    }
    out.push_back(std::move(d));
  }
  return out;
}
}  // namespace

BaseAbstractItem::BaseAbstractItem()
    : Names{{"Default", std::nullopt}},
      Descriptions{{"Default", std::nullopt}},
      Icons{{{"Default", std::nullopt}}},
      Models{{{"Default", std::nullopt}}} {}

std::optional<Sprite> BaseAbstractItem::Icon() const {
  return Icons.empty() ? std::nullopt : Icons.front().value;
}
std::optional<ModelTemplate> BaseAbstractItem::Model() const {
  return Models.empty() ? std::nullopt : Models.front().value;
}
std::string BaseAbstractItem::Name() const {
  if (Names.empty()) return "null";
  return Names.front().value.value_or("");
}
std::string BaseAbstractItem::Description() const {
  if (Descriptions.empty()) return "";
  return Descriptions.front().value.value_or("");
}

std::optional<Sprite> BaseAbstractItem::previewIcon() const {
  // Finds the entry named "Default" wherever it stands, unlike Icon, which takes the first entry
  // whatever its state.
  auto* d = GetIconDict("Default");
  return d ? d->value : std::nullopt;
}
void BaseAbstractItem::previewIcon(std::optional<Sprite> icon) {
  for (auto& e : Icons)
    if (e.state == "Default") {
      e.value = std::move(icon);
      return;
    }
  DictionarySprite d;
  d.state = "Default";
  d.value = std::move(icon);
  // Put at the front so that Icon and the fallback in ByState return it; the existing icons each
  // move up one index for GetIcon(int).
  Icons.insert(Icons.begin(), std::move(d));
}

std::optional<std::string> BaseAbstractItem::GetName(const std::string& state) const { return ByState(Names, state); }
std::optional<std::string> BaseAbstractItem::GetDescription(const std::string& state) const {
  return ByState(Descriptions, state);
}
std::optional<Sprite> BaseAbstractItem::GetIcon(const std::string& state) const { return ByState(Icons, state); }
std::optional<ModelTemplate> BaseAbstractItem::GetModel(const std::string& state) const {
  return ByState(Models, state);
}
const DictionarySprite* BaseAbstractItem::GetIconDict(const std::string& state) const {
  for (auto& e : Icons)
    if (e.state == state) return &e;
  return nullptr;
}
std::optional<Sprite> BaseAbstractItem::GetIcon(int index) const {
  if (index < 0 || index >= static_cast<int>(Icons.size())) return std::nullopt;
  return Icons[static_cast<size_t>(index)].value;
}

void BaseAbstractItem::ReadJson(const nlohmann::json& j) {
  if (!j.is_object()) throw DataError("is not an object");
  menuName = ReadField<std::string>(j, "menuName", "");
  ID = ReadField<std::string>(j, "ID", "");
  // A missing, null or empty ID all arrive here as "". Fields are filled as they are read, so an
  // item whose ReadJson threw may be half filled; ReadItemList drops it.
  if (ID.empty()) throw DataError("has no ID");
  auto text = [](std::string s) { return s; };
  // A list is replaced only when its key is present: an absent key keeps the constructor's single
  // "Default" entry, while a null one leaves the list empty.
  if (j.contains("Names")) Names = ReadList<DictionaryString>(j, "Names", text);
  if (j.contains("Descriptions")) Descriptions = ReadList<DictionaryString>(j, "Descriptions", text);
  if (j.contains("Icons")) Icons = ReadList<DictionarySprite>(j, "Icons", [](std::string s) { return Sprite{std::move(s)}; });
  if (j.contains("Models"))
    Models = ReadList<DictionaryModel>(j, "Models", [](std::string s) { return ModelTemplate{std::move(s)}; });
}

}  // namespace curbside

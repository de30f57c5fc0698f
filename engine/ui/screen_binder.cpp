/*
 * Matches what a screen's class declares against what its template lists. Part and Operation fill
 * two maps by name, and Bind then walks the template's entries through BindOne, which validates an
 * entry, finds its objects, writes the declared field and connects the button. Declarations
 * therefore have to come before Bind. Failures go through Error, which logs them and keeps them in
 * a list, and binding carries on with the next entry.
 */
#include "engine/ui/screen_binder.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

#include <fmt/format.h>

namespace engine {
namespace {

template <class C>
bool PartHasComponent(GameObject& o) {
  return o.GetComponent<C>() != nullptr;
}

// Maps a type name to a check for that component. The table is built on the first call and shared
// by all binders afterwards.
const std::map<std::string, bool (*)(GameObject&)>& PartTypes() {
  static const std::map<std::string, bool (*)(GameObject&)> types = {
      {ScreenBinder::kObject, [](GameObject&) { return true; }},
      {PartType<RectTransform>::kName, PartHasComponent<RectTransform>},
      {PartType<Image>::kName, PartHasComponent<Image>},
      {PartType<Text>::kName, PartHasComponent<Text>},
      {PartType<Button>::kName, PartHasComponent<Button>},
      {PartType<CanvasGroup>::kName, PartHasComponent<CanvasGroup>},
      {PartType<UiAnimator>::kName, PartHasComponent<UiAnimator>},
      {PartType<Slider>::kName, PartHasComponent<Slider>},
      {PartType<Toggle>::kName, PartHasComponent<Toggle>},
      {PartType<TextInput>::kName, PartHasComponent<TextInput>},
  };
  return types;
}

bool IsPartType(const std::string& type) { return PartTypes().count(type) > 0; }

// Whether `o` carries the component a template's "type" names ("Object": always).
bool HasPartType(GameObject& o, const std::string& type) {
  auto it = PartTypes().find(type);
  return it != PartTypes().end() && it->second(o);
}

}  // namespace

// A repeated name keeps the first declaration. The second one's field stays null or empty, as Part
// left it.
void ScreenBinder::Declare(const std::string& name, Declared part) {
  if (!_parts.emplace(name, std::move(part)).second) Error(fmt::format("part {} is declared twice by the screen", name));
}

// The field is nulled at once, and the stored function keeps a reference to it that is written
// during Bind.
void ScreenBinder::Part(const std::string& name, GameObject*& out, Need need) {
  out = nullptr;
  Declared part;
  part.type = kObject;
  part.need = need;
  part.take = [&out](GameObject& o) {
    out = &o;
    return true;
  };
  Declare(name, std::move(part));
}

void ScreenBinder::Part(const std::string& name, std::vector<GameObject*>& out, Need need) {
  out.clear();
  Declared part;
  part.type = kObject;
  part.need = need;
  part.list = true;
  part.takeList = [&out](std::vector<GameObject*> objects) { out = std::move(objects); };
  Declare(name, std::move(part));
}

// An empty function is refused before the map is touched; for a repeated name the first operation
// stays.
void ScreenBinder::Operation(const std::string& name, std::function<void()> operation) {
  if (!operation || !_operations.emplace(name, std::move(operation)).second)
    Error(fmt::format("operation {} is registered twice or empty", name));
}

void ScreenBinder::Error(std::string message) {
  // Logged before the message is moved into the list, as it is not usable afterwards.
  Log::Error("{}: {}", _screen, message);
  _errors.push_back(std::move(message));
}

// "@Holder/Money" is looked up as "Holder/Money" from the root. A path without the leading "@", or
// an empty one, finds nothing.
GameObject* ScreenBinder::Find(GameObject& root, const std::string& path) const {
  if (path == "@") return &root;
  if (path.size() < 2 || path[0] != '@') return nullptr;
  Transform* t = root.transform().Find(path.substr(1));
  return t ? &t->gameObject() : nullptr;
}

int ScreenBinder::Bind(const nlohmann::json& parts, GameObject& root) {
  // Errors from earlier declarations stay in the list but are left out of the returned number.
  const size_t before = _errors.size();
  if (_bound) {
    Error("bound a second time; the first binding stands");
    return static_cast<int>(_errors.size() - before);
  }
  _bound = true;
  if (!parts.is_null() && !parts.is_object()) Error("\"parts\" is not an object of named parts");
  else if (parts.is_object())
    for (auto& [name, entry] : parts.items()) BindOne(name, entry, root);
  // Runs after the entries, since BindOne sets the seen marks this loop reads.
  for (auto& [name, part] : _parts)
    if (!part.seen && part.need == Need::Required) Error(fmt::format("part {} is not in the template", name));
  return static_cast<int>(_errors.size() - before);
}

// The checks on type, click, back and declaration come before any field is written, so an entry
// that fails one of them changes nothing but the part's seen mark.
void ScreenBinder::BindOne(const std::string& name, const nlohmann::json& entry, GameObject& root) {
  auto declared = _parts.find(name);
  Declared* part = declared != _parts.end() ? &declared->second : nullptr;
  // Marked even if the entry turns out to be faulty, so that a part with a bad entry is not also
  // reported as absent from the template.
  if (part) part->seen = true;
  if (!entry.is_object()) {
    Error(fmt::format("part {} is not an object with a \"path\" and a \"type\"", name));
    return;
  }
  auto typeIt = entry.find("type");
  // A missing or non-string type becomes an empty name, which the table does not hold.
  const std::string type = typeIt != entry.end() && typeIt->is_string() ? typeIt->get<std::string>() : "";
  // A class may take a component of its own (PartType); the widgets are known to every screen.
  if (!IsPartType(type) && !(part && part->type == type)) {
    Error(fmt::format("part {} has no known \"type\" (Object, or a widget such as Text)", name));
    return;
  }
  auto click = entry.find("onClick");
  if (click != entry.end() && !click->is_string()) {
    Error(fmt::format("part {}: \"onClick\" is not an operation's name", name));
    return;
  }
  auto back = entry.find("back");
  if (back != entry.end() && !back->is_boolean()) {
    Error(fmt::format("part {}: \"back\" is not true or false", name));
    return;
  }
  // An entry the class did not declare is accepted only when it has a click to connect.
  if (!part && click == entry.end()) {
    Error(fmt::format("the template's part {} is not one the screen takes", name));
    return;
  }
  if (part && part->type != type) {
    Error(fmt::format("part {}: the template says {}, the screen takes {}", name, type, part->type));
    return;
  }

  auto paths = entry.find("paths");
  if (paths != entry.end()) {
    if (!part || !part->list) {
      Error(fmt::format("part {} lists \"paths\" but the screen takes one object", name));
      return;
    }
    if (!paths->is_array()) {
      Error(fmt::format("part {}: \"paths\" is not a list of paths", name));
      return;
    }
    if (click != entry.end()) {
      Error(fmt::format("part {}: a list of objects cannot call an operation", name));
      return;
    }
    // Lists are read by position, so a missing entry keeps its place as a null.
    std::vector<GameObject*> objects;
    // With three paths of which the second is not found, the list is first object, null, third
    // object, and one error is logged.
    for (size_t i = 0; i < paths->size(); ++i) {
      const auto& p = (*paths)[i];
      // An entry that is no string is dumped as JSON text, just so the error can show it.
      std::string path = p.is_string() ? p.get<std::string>() : p.dump();
      GameObject* o = p.is_string() ? Find(root, path) : nullptr;
      if (!o) Error(fmt::format("part {}[{}] (path {}) is missing", name, i, path));
      else if (!HasPartType(*o, type)) {
        Error(fmt::format("part {}[{}] (path {}) has no {}", name, i, path, type));
        o = nullptr;
      }
      objects.push_back(o);
    }
    // Handed over even if some entries failed, so whoever reads the list must expect nulls.
    part->takeList(std::move(objects));
    return;
  }
  if (part && part->list) {
    Error(fmt::format("part {} has a \"path\" but the screen takes a list (\"paths\")", name));
    return;
  }
  auto pathIt = entry.find("path");
  if (pathIt == entry.end() || !pathIt->is_string()) {
    Error(fmt::format("part {} has no \"path\"", name));
    return;
  }
  const std::string path = pathIt->get<std::string>();
  GameObject* o = Find(root, path);
  if (!o) {
    Error(fmt::format("part {} (path {}) is missing", name, path));
    return;
  }
  // For a declared part, take both fills the field and reports whether the component was there. An
  // undeclared part has no field, so its object is only checked against the table.
  if (part ? !part->take(*o) : !HasPartType(*o, type)) {
    Error(fmt::format("part {} (path {}) has no {}", name, path, type));
    return;
  }
  // A problem with the way back does not end the binding: the click below is still connected.
  if (back != entry.end() && back->get<bool>()) {
    if (auto* button = o->GetComponent<Button>()) {
      if (_back) Error(fmt::format("part {} is a second way back; the first stands", name));
      else _back = button;
    } else {
      Error(fmt::format("part {} (path {}) is the way back but has no Button", name, path));
    }
  }
  if (click == entry.end()) return;
  const std::string operation = click->get<std::string>();
  // The field is already filled here, so an unknown operation or a missing Button costs only the
  // click.
  auto op = _operations.find(operation);
  auto* button = o->GetComponent<Button>();
  if (op == _operations.end()) Error(fmt::format("part {} (path {}) calls {}, which the screen does not have", name, path, operation));
  else if (!button) Error(fmt::format("part {} (path {}) calls {} but has no Button", name, path, operation));
  else button->AddListener(op->second);
}

}  // namespace engine

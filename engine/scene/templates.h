#pragma once
// Object templates authored as JSON and instantiated into the scene. A template is a tree:
//
//   { "name": "Segment", "active": true, "tag": "Untagged", "layer": 0,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//     "components": [ { "type": "MainSegmentControl", "direction": 2, "EndLeftPos": "@Ends/Left" } ],
//     "children": [ { "name": "Ends", "children": [ ... ] } ] }
//
// Every key but "name" may be left off. Angles are degrees. A component field whose value is a
// string starting with "@" refers to an object of the same instance by its path from the template
// root ("@" alone is the root); components resolve those through TemplateContext. Component types
// are registered by name in ComponentRegistry. Errors name the template and the entry.
#include "engine/scene/game_object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

namespace engine {

class TemplateContext {
 public:
  TemplateContext(std::string templateName, GameObject& root) : _name(std::move(templateName)), _root(root) {}
  // The object at "@path" (or "@" for the root); nullptr (logged) when the path names nothing.
  GameObject* Resolve(const std::string& ref, const std::string& field) const;
  // Resolves a field that may be missing or null; nullptr then without a log line.
  GameObject* ResolveOptional(const nlohmann::json& fields, const std::string& field) const;
  std::vector<GameObject*> ResolveList(const nlohmann::json& fields, const std::string& field) const;
  // Runs after every object and component of the instance exists, before any of them wakes.
  void AfterBuild(std::function<void()> fixup) { _fixups.push_back(std::move(fixup)); }
  const std::string& TemplateName() const { return _name; }
  GameObject& Root() const { return _root; }
  void Error(const std::string& message) const;
  int Errors() const { return _errors; }
  void RunFixups();

 private:
  std::string _name;
  GameObject& _root;
  std::vector<std::function<void()>> _fixups;
  mutable int _errors = 0;
};

class ComponentRegistry {
 public:
  // Builds a component from its JSON entry; may throw (the error is logged with the entry).
  using Factory = std::function<std::unique_ptr<Component>(const nlohmann::json& fields, TemplateContext& ctx)>;
  static void Register(const std::string& type, Factory factory);
  // For types whose entry needs nothing of the instance (no references): the entry is read once
  // per template into a maker that each instance then calls. A Preparer may throw, as a Factory.
  // It must read nothing but its entry: registering the same preparer again keeps what it made.
  using Maker = std::function<std::unique_ptr<Component>()>;
  using Preparer = std::function<Maker(const nlohmann::json& fields)>;
  static void RegisterPrepared(const std::string& type, Preparer prepare);
  static bool Has(const std::string& type);
  static std::unique_ptr<Component> Create(const std::string& type, const nlohmann::json& fields, TemplateContext& ctx);
};

class Templates {
 public:
  // Instantiates a JSON tree under `parent`. Returns nullptr (logged) when the tree is not an
  // object; an unknown component type or a bad field is logged and that component skipped.
  static GameObject* Instantiate(Scene& scene, const nlohmann::json& tree, const std::string& templateName,
                                 Transform* parent = nullptr);
  // Loads "templates/<name>.json" from the resources (cached) and instantiates it.
  static GameObject* Instantiate(Scene& scene, const std::string& name, Transform* parent = nullptr);
  static const nlohmann::json* Find(const std::string& name);
  // Registers an in-memory template under a name (tests, generated content).
  static void Define(const std::string& name, nlohmann::json tree);
  static void ClearCache();
};

// JSON helpers shared by component factories. [x, y, z] or {"x", "y", "z"} (missing letters take
// the fallback's); nullopt (JsonVec3: the fallback) for any other shape or a number a float cannot
// hold.
std::optional<glm::vec3> JsonFiniteVec3(const nlohmann::json& j, glm::vec3 fallback = glm::vec3(0));
glm::vec3 JsonVec3(const nlohmann::json& j, glm::vec3 fallback = glm::vec3(0));

}  // namespace engine

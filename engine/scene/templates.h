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
// are registered by name in the world's ComponentRegistry. Errors name the template and the entry.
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

// The component types a world's templates can name: one registry per World (World::Components()),
// filled when the world is built by the Register...Components(registry) functions of each layer.
// Registering a type again replaces its factory, so a subsystem may register when it wakes.
class ComponentRegistry {
 public:
  // Builds a component from its JSON entry; may throw (the error is logged with the entry).
  using Factory = std::function<std::unique_ptr<Component>(const nlohmann::json& fields, TemplateContext& ctx)>;
  void Register(const std::string& type, Factory factory);
  // For types whose entry needs nothing of the instance (no references): the entry is read once
  // per template into a maker that each instance then calls. A Preparer may throw, as a Factory.
  // It must read nothing but its entry: registering the same preparer again keeps what it made.
  using Maker = std::function<std::unique_ptr<Component>()>;
  using Preparer = std::function<Maker(const nlohmann::json& fields)>;
  void RegisterPrepared(const std::string& type, Preparer prepare);
  bool Has(const std::string& type) const;
  std::unique_ptr<Component> Create(const std::string& type, const nlohmann::json& fields, TemplateContext& ctx) const;

  // A compiled template keeps what it found here: it compiles again after another preparer is
  // registered, and, when it met a type not registered then, after a new type is.
  struct Generations {
    uint64_t preparers = 1;
    uint64_t types = 1;
  };
  const Generations& Generation() const { return _generations; }
  const Factory* FindFactory(const std::string& type) const;
  const Preparer* FindPreparer(const std::string& type) const;

 private:
  std::map<std::string, Factory> _factories;
  std::map<std::string, Preparer> _preparers;
  Generations _generations;
};

struct CompiledTemplate;

// A world's templates: the trees read from the resources (each file read once) and what they were
// compiled into, instantiated with the components of `registry`. One per World
// (World::GetTemplates()); two worlds read their own copies. Main thread only.
class Templates {
 public:
  explicit Templates(ComponentRegistry& registry);
  ~Templates();
  Templates(const Templates&) = delete;
  Templates& operator=(const Templates&) = delete;

  ComponentRegistry& Components() const { return _registry; }
  // Instantiates a JSON tree under `parent` in `scene` (any world's). Returns nullptr (logged)
  // when the tree is not an object; an unknown component type or a bad field is logged and that
  // component skipped.
  GameObject* Instantiate(Scene& scene, const nlohmann::json& tree, const std::string& templateName,
                          Transform* parent = nullptr);
  // Loads "templates/<name>.json" from the resources (cached) and instantiates it.
  GameObject* Instantiate(Scene& scene, const std::string& name, Transform* parent = nullptr);
  // The tree of a template, read on first use; nullptr (logged) when missing or broken.
  const nlohmann::json* Find(const std::string& name);
  // Registers an in-memory template under a name (tests, generated content).
  void Define(const std::string& name, nlohmann::json tree);

 private:
  std::shared_ptr<const CompiledTemplate> CompiledFor(const std::string& name, const nlohmann::json& tree);
  ComponentRegistry& _registry;
  std::map<std::string, nlohmann::json> _cache;
  // Shared: an instance being made keeps its reading even if a component it wakes registers a
  // type and the template is read again.
  std::map<std::string, std::shared_ptr<const CompiledTemplate>> _compiled;
};

// JSON helpers shared by component factories. [x, y, z] or {"x", "y", "z"} (missing letters take
// the fallback's); nullopt (JsonVec3: the fallback) for any other shape or a number a float cannot
// hold.
std::optional<glm::vec3> JsonFiniteVec3(const nlohmann::json& j, glm::vec3 fallback = glm::vec3(0));
glm::vec3 JsonVec3(const nlohmann::json& j, glm::vec3 fallback = glm::vec3(0));

}  // namespace engine

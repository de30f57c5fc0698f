/*
 * Turns JSON object trees into GameObjects by two routes that give the same result. A template
 * asked for by name is read once, compiled against the component registry and replayed from that
 * reading; a tree passed in directly, or one that cannot be compiled, is walked entry by entry. On
 * both routes the root is created inactive, the objects are made and their components queued, then
 * active flags are set, components attached, fix-ups run, and last the root takes its own active
 * state. The order matters because fix-ups look for objects and components that must already be
 * there. A change to one route needs the same change in the other.
 */
#include "engine/scene/templates.h"

#include "engine/core/json_reader.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

#include <memory>

namespace engine {

// A cached template read once into what instantiating it needs: names, fields and messages worked
// out, component types looked up (and prepared where the type allows). Instantiating it makes the
// same objects, in the same order, with the same messages, as walking the tree does. A tree whose
// shape the walk would stop on part-way (an entry that is not an object, a name or type that is
// not a text) is not compiled and keeps being walked.
struct CompiledComponent {
  std::string type;
  // The tree sits in a std::map node that stays put while other templates are added, so the
  // pointer holds until this template is defined again.
  const nlohmann::json* entry = nullptr;  // into the cached tree
  // Points at the registry's own slot, so a factory registered later under the same type is the
  // one that gets called.
  const ComponentRegistry::Factory* factory = nullptr;
  // Empty when the type has no preparer or when its preparer threw; the factory or prepareError
  // decides then.
  ComponentRegistry::Maker maker;
  std::string prepareError;  // what the preparer threw, reported by each instance
  bool known = false;
};

struct CompiledNode {
  std::string name;
  std::string path;  // as messages name it
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<glm::vec3> position, rotation, scale;
  // Worked out once but logged again for each instance, as a walk of the tree would do.
  std::vector<std::string> fieldErrors;
  bool active = true;
  std::vector<CompiledComponent> components;
  std::vector<std::unique_ptr<CompiledNode>> children;  // nullptr: a child that is not an object
};

struct CompiledTemplate {
  // The registry counts from 1, so a reading that has not recorded its generations does not pass
  // as current.
  ComponentRegistry::Generations seen{0, 0};
  bool hasUnknownType = false;
  bool ok = false;
  CompiledNode root;
  size_t nodes = 0, components = 0;  // of the whole tree: an instance reserves its lists once
  // A new type matters only if this tree met a type it did not know. With every type known,
  // registering another one leaves the reading valid, while a change of preparer always makes it
  // stale because the makers came from the old one.
  bool Current(const ComponentRegistry& registry) const {
    const auto& now = registry.Generation();
    return seen.preparers == now.preparers && (!hasUnknownType || seen.types == now.types);
  }
};

namespace {
// A component that has been made but not attached. It owns the component until the whole tree
// exists, so that attaching can happen in one pass afterwards.
struct Pending {
  GameObject* object;
  std::unique_ptr<Component> component;
};

// The object's own fields; a field of the wrong shape is reported and left at its default.
void ApplyObjectFields(GameObject& obj, const nlohmann::json& node, TemplateContext& ctx, const std::string& where) {
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string()) obj.SetTag(it->get<std::string>());
    else ctx.Error(where + ": \"tag\" is not a text");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    // Both ends are checked before the layer is set: 31 is taken, while 32, -1 or a value that
    // does not read as an int is reported and the layer stays as it was.
    if (auto layer = JsonInteger<int>(*it); layer && *layer >= 0 && *layer < 32) obj.SetLayer(*layer);
    else ctx.Error(where + ": \"layer\" is not a layer number from 0 to 31");
  }
  auto vec = [&](const char* field, auto set) {
    auto it = node.find(field);
    if (it == node.end()) return;
    // No fallback is passed, so letters left out of the object form read as 0: a "scale" of {"x":
    // 2} gives (2, 0, 0), not (2, 1, 1).
    if (auto v = JsonFiniteVec3(*it)) set(*v);
    else ctx.Error(where + ": \"" + field + "\" is not [x, y, z] or {x, y, z} of finite numbers");
  };
  vec("position", [&](glm::vec3 v) { obj.transform().SetLocalPosition(v); });
  vec("rotation", [&](glm::vec3 v) { obj.transform().SetLocalEulerAngles(v); });
  vec("scale", [&](glm::vec3 v) { obj.transform().SetLocalScale(v); });
}

// Makes one object and then its descendants, parent before child, so the parent's components are
// queued ahead of the children's. `where` is the path of the parent with its closing slash:
// "Segment/" and the name "Ends" report as "Segment/Ends", and the children get "Segment/Ends/".
GameObject* Build(const ComponentRegistry& registry, Scene& scene, const nlohmann::json& node, Transform* parent,
                  TemplateContext* ctx, const std::string& templateName, std::vector<Pending>& pending,
                  std::vector<std::pair<GameObject*, bool>>& activeFlags, const std::string& where) {
  auto nameField = node.find("name");
  std::string name = nameField != node.end() && nameField->is_string() ? nameField->get<std::string>() : "Object";
  GameObject& obj = scene.CreateObject(name, parent);
  TemplateContext& c = *ctx;
  ApplyObjectFields(obj, node, c, where + name);
  auto active = node.find("active");
  // Only recorded here and applied once the tree is complete. Anything but a boolean counts as
  // active.
  activeFlags.emplace_back(&obj, active == node.end() || !active->is_boolean() || active->get<bool>());

  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (auto& entry : *it) {
      // Throws when the entry is not an object or its type is not a text. That is outside the try
      // below, so it ends the walk of the whole tree and is caught in Instantiate; CompileFields
      // turns such trees away for this reason.
      std::string type = entry.value("type", std::string());
      // A factory that throws costs only its own component; the loop goes on with the next entry.
      try {
        if (!registry.Has(type)) {
          c.Error(where + name + ": unknown component type \"" + type + "\"");
          continue;
        }
        pending.push_back({&obj, registry.Create(type, entry, c)});
      } catch (const std::exception& e) {
        c.Error(where + name + ": component \"" + type + "\": " + e.what());
      }
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (auto& child : *it) {
      if (!child.is_object()) {
        c.Error(where + name + ": a child that is not an object");
        continue;
      }
      Build(registry, scene, child, &obj.transform(), ctx, templateName, pending, activeFlags, where + name + "/");
    }
  return &obj;
}

// False when the walk would throw on this tree.
bool IsText(const nlohmann::json& node, const char* key) {
  auto it = node.find(key);
  // A missing key passes, because reading it with a default does not throw; only a present value
  // of another type does.
  return it == node.end() || it->is_string();
}

// Does the work of ApplyObjectFields and of the component loop in Build, but stores values and
// messages instead of applying them. The caller must have set the name and path first, since the
// messages are built from the path. False means the tree has to be walked instead.
bool CompileFields(const ComponentRegistry& registry, CompiledNode& out, const nlohmann::json& node,
                   bool& hasUnknownType) {
  const std::string& where = out.path;
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string()) out.tag = it->get<std::string>();
    else out.fieldErrors.push_back(where + ": \"tag\" is not a text");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    if (auto layer = JsonInteger<int>(*it); layer && *layer >= 0 && *layer < 32) out.layer = *layer;
    else out.fieldErrors.push_back(where + ": \"layer\" is not a layer number from 0 to 31");
  }
  auto vec = [&](const char* field, std::optional<glm::vec3>& into) {
    auto it = node.find(field);
    if (it == node.end()) return;
    if (auto v = JsonFiniteVec3(*it)) into = *v;
    else out.fieldErrors.push_back(where + ": \"" + field + "\" is not [x, y, z] or {x, y, z} of finite numbers");
  };
  vec("position", out.position);
  vec("rotation", out.rotation);
  vec("scale", out.scale);
  auto active = node.find("active");
  out.active = active == node.end() || !active->is_boolean() || active->get<bool>();

  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (auto& entry : *it) {
      // The walk would throw here and keep what it had built so far. Giving up on the compiled
      // form leaves that behaviour to the walk.
      if (!entry.is_object() || !IsText(entry, "type")) return false;
      CompiledComponent c;
      c.type = entry.value("type", std::string());
      c.entry = &entry;
      if (const auto* factory = registry.FindFactory(c.type)) {
        c.known = true;
        c.factory = factory;
        if (const auto* prepare = registry.FindPreparer(c.type)) {
          try {
            // The maker is built once and shared by all instances of this reading. If the preparer
            // throws, the component stays known but has no maker, and each instance logs the
            // stored text.
            c.maker = (*prepare)(entry);
          } catch (const std::exception& e) {
            c.prepareError = e.what();
          }
        }
      }
      // Only ever raised, so one unknown type anywhere in the tree marks the whole template for
      // another reading when a new type is registered.
      if (!c.known) hasUnknownType = true;
      out.components.push_back(std::move(c));
    }
  }
  return true;
}

// Compiles the children of `out` and everything below them. Non-object children of the root are
// passed over silently by the walk while deeper ones are reported, so the root's call passes false
// for reportNonObjects and the recursive calls pass true.
bool CompileChildren(const ComponentRegistry& registry, CompiledNode& out, const nlohmann::json& node,
                     bool reportNonObjects, bool& hasUnknownType) {
  auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return true;
  for (auto& child : *it) {
    if (!child.is_object()) {
      // The null holds the child's place, so its message comes out between those of its
      // neighbours, as in the walk.
      if (reportNonObjects) out.children.push_back(nullptr);
      continue;
    }
    auto c = std::make_unique<CompiledNode>();
    auto nameField = child.find("name");
    c->name = nameField != child.end() && nameField->is_string() ? nameField->get<std::string>() : "Object";
    // Messages use this path: a child "Left" of "Segment/Ends" becomes "Segment/Ends/Left". It is
    // set before CompileFields, which reads it.
    c->path = out.path + "/" + c->name;
    if (!CompileFields(registry, *c, child, hasUnknownType) ||
        !CompileChildren(registry, *c, child, true, hasUnknownType))
      return false;
    out.children.push_back(std::move(c));
  }
  return true;
}

// The counts are upper limits for reserving: the root is counted though it gets no entry in the
// flags, and components of unknown type are counted though they are never queued.
void CountNodes(const CompiledNode& node, size_t& nodes, size_t& components) {
  ++nodes;
  components += node.components.size();
  for (auto& child : node.children)
    if (child) CountNodes(*child, nodes, components);
}

// An empty optional means the key was missing or bad, and the object keeps its default for it.
void ApplyCompiledFields(GameObject& obj, const CompiledNode& node, TemplateContext& ctx) {
  if (node.tag) obj.SetTag(*node.tag);
  if (node.layer) obj.SetLayer(*node.layer);
  if (node.position) obj.transform().SetLocalPosition(*node.position);
  if (node.rotation) obj.transform().SetLocalEulerAngles(*node.rotation);
  if (node.scale) obj.transform().SetLocalScale(*node.scale);
  for (auto& e : node.fieldErrors) ctx.Error(e);
}

// Queues what the walk would queue and logs what it would log: unknown types first, then preparer
// failures, then whatever the maker or factory throws now. Each of these skips one component only.
void AddCompiledComponents(GameObject& obj, const CompiledNode& node, TemplateContext& ctx,
                           std::vector<Pending>& pending) {
  for (auto& c : node.components) {
    try {
      if (!c.known) {
        ctx.Error(node.path + ": unknown component type \"" + c.type + "\"");
        continue;
      }
      if (!c.prepareError.empty()) {
        ctx.Error(node.path + ": component \"" + c.type + "\": " + c.prepareError);
        continue;
      }
      // A maker needs nothing from the instance. A plain factory reads the cached entry again with
      // this instance's context, so that its references lead to this instance's objects and not to
      // those of another copy.
      pending.push_back({&obj, c.maker ? c.maker() : (*c.factory)(*c.entry, ctx)});
    } catch (const std::exception& e) {
      ctx.Error(node.path + ": component \"" + c.type + "\": " + e.what());
    }
  }
}

// The counterpart of Build for a compiled node; creation, fields, flag, components and children
// must keep the same order as there, or the two routes would log and attach differently.
void BuildCompiled(Scene& scene, const CompiledNode& node, Transform* parent, TemplateContext& ctx,
                   std::vector<Pending>& pending, std::vector<std::pair<GameObject*, bool>>& activeFlags) {
  GameObject& obj = scene.CreateObject(node.name, parent);
  ApplyCompiledFields(obj, node, ctx);
  activeFlags.emplace_back(&obj, node.active);
  AddCompiledComponents(obj, node, ctx, pending);
  for (auto& child : node.children) {
    if (!child) {
      ctx.Error(node.path + ": a child that is not an object");
      continue;
    }
    BuildCompiled(scene, *child, &obj.transform(), ctx, pending, activeFlags);
  }
}

// Replays a compiled tree under `parent`. The caller must hold the template's shared pointer
// throughout, because waking the root at the end can run component code that makes CompiledFor
// replace the stored reading.
GameObject* InstantiateCompiled(Scene& scene, const CompiledTemplate& compiled, const std::string& templateName,
                                Transform* parent) {
  const CompiledNode& tree = compiled.root;
  GameObject& root = scene.CreateObject(tree.name, parent);
  // Must come before anything is attached: components should not wake while their references are
  // still unset.
  root.SetActive(false);
  TemplateContext ctx(templateName, root);
  std::vector<Pending> pending;
  pending.reserve(compiled.components);
  std::vector<std::pair<GameObject*, bool>> flags;
  flags.reserve(compiled.nodes);
  ApplyCompiledFields(root, tree, ctx);
  AddCompiledComponents(root, tree, ctx, pending);
  for (auto& child : tree.children)
    if (child) BuildCompiled(scene, *child, &root.transform(), ctx, pending, flags);
  // Parents come before their children in this list. The root is not in it, since its own flag has
  // to wait until after the fix-ups.
  for (auto& [obj, active] : flags) obj->SetActive(active);
  for (auto& p : pending)
    if (p.component) p.object->AddComponent(std::move(p.component));
  // All objects and components are in place now, so a fix-up may refer to one that appears later
  // in the tree than its own.
  ctx.RunFixups();
  root.SetActive(tree.active);
  return &root;
}
}  // namespace

// An array needs exactly three numbers, while an object may leave letters out: {"y": 2} with a
// fallback of (1, 1, 1) gives (1, 2, 1), but [1, 2] gives nullopt. Unknown letters in an object
// are ignored.
std::optional<glm::vec3> JsonFiniteVec3(const nlohmann::json& j, glm::vec3 fallback) {
  glm::vec3 out = fallback;
  if (j.is_array()) {
    if (j.size() != 3) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
      auto v = JsonReal<float>(j[static_cast<size_t>(i)]);
      if (!v) return std::nullopt;
      out[i] = *v;
    }
    return out;
  }
  if (j.is_object()) {
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) continue;
      auto v = JsonReal<float>(*it);
      if (!v) return std::nullopt;
      out[i] = *v;
    }
    return out;
  }
  return std::nullopt;
}

// One bad number discards the whole vector: {"x": 5, "y": "a"} gives the fallback's x as well, not
// 5.
glm::vec3 JsonVec3(const nlohmann::json& j, glm::vec3 fallback) { return JsonFiniteVec3(j, fallback).value_or(fallback); }

void TemplateContext::Error(const std::string& message) const {
  ++_errors;
  Log::Error("Template {}: {}", _name, message);
}

// Searches below the instance's root, so the object must already exist; a factory that needs one
// made later has to resolve it in an AfterBuild fix-up. "@Ends/Left" is followed child by child,
// while "@Left" without a slash is looked for at any depth.
GameObject* TemplateContext::Resolve(const std::string& ref, const std::string& field) const {
  if (ref.empty() || ref[0] != '@') {
    Error("field \"" + field + "\": \"" + ref + "\" is not an object reference");
    return nullptr;
  }
  if (ref == "@") return &_root;
  auto* t = _root.transform().Find(ref.substr(1));
  if (!t) {
    Error("field \"" + field + "\": no object at \"" + ref + "\"");
    return nullptr;
  }
  return &t->gameObject();
}

// A missing key or a null means "no reference" and is silent; any other value that is not a text
// is reported.
GameObject* TemplateContext::ResolveOptional(const nlohmann::json& fields, const std::string& field) const {
  auto it = fields.find(field);
  if (it == fields.end() || it->is_null()) return nullptr;
  if (!it->is_string()) {
    Error("field \"" + field + "\" must be an object reference");
    return nullptr;
  }
  return Resolve(it->get<std::string>(), field);
}

std::vector<GameObject*> TemplateContext::ResolveList(const nlohmann::json& fields, const std::string& field) const {
  std::vector<GameObject*> out;
  auto it = fields.find(field);
  if (it == fields.end() || it->is_null()) return out;
  if (!it->is_array()) {
    Error("field \"" + field + "\" must be a list of object references");
    return out;
  }
  for (auto& r : *it) {
    if (r.is_null()) {
      out.push_back(nullptr);  // authored gaps stay gaps: lists are indexed by position
      continue;
    }
    // An entry that cannot be resolved also keeps its slot as a null: in ["@A", "@Gone", "@B"], B
    // stays at index 2.
    out.push_back(r.is_string() ? Resolve(r.get<std::string>(), field) : nullptr);
  }
  return out;
}

void TemplateContext::RunFixups() {
  // The list is moved out first, so a fix-up that calls AfterBuild adds to an empty list and does
  // not disturb the one being run. What it adds is not run by this call.
  auto list = std::move(_fixups);
  _fixups.clear();
  for (auto& f : list) f();
}

// Registration runs again whenever a subsystem wakes (it is idempotent), so only what a compiled
// template keeps makes it compile again: a type it did not know, or another preparer. A plain
// factory it reaches through the registry's own slot, which a new registration overwrites in place.
void ComponentRegistry::Register(const std::string& type, Factory factory) {
  // Must be looked up before the assignment below, which creates the entry.
  bool known = _factories.count(type) > 0;
  _factories[type] = std::move(factory);
  if (!known) ++_generations.types;
  // Makers from the dropped preparer may live on in compiled templates; raising the count makes
  // those compile again and use the plain factory.
  if (_preparers.erase(type) > 0) ++_generations.preparers;
}
void ComponentRegistry::RegisterPrepared(const std::string& type, Preparer prepare) {
  auto it = _preparers.find(type);
  // The same preparer registered again (the same code, which reads nothing but its entry) keeps
  // what was prepared with it.
  bool same = it != _preparers.end() && it->second.target_type() == prepare.target_type();
  if (_factories.count(type) == 0) ++_generations.types;
  // A factory form of the same preparer, for trees that are walked: it prepares and makes in one
  // go. It copies `prepare`, so it has to come before the move below.
  _factories[type] = [prepare](const nlohmann::json& fields, TemplateContext&) { return prepare(fields)(); };
  _preparers[type] = std::move(prepare);
  if (!same) ++_generations.preparers;
}
bool ComponentRegistry::Has(const std::string& type) const { return _factories.count(type) > 0; }
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type, const nlohmann::json& fields,
                                                     TemplateContext& ctx) const {
  // Throws std::out_of_range for a type that is not registered; the callers here ask Has first.
  return _factories.at(type)(fields, ctx);
}
// The address stays good for as long as the registry lives, since map nodes do not move and
// factories are overwritten but not erased. Compiled components rely on this.
const ComponentRegistry::Factory* ComponentRegistry::FindFactory(const std::string& type) const {
  auto it = _factories.find(type);
  return it == _factories.end() ? nullptr : &it->second;
}
// Use the result at once: unlike factories, a preparer is erased when a plain factory is
// registered for its type.
const ComponentRegistry::Preparer* ComponentRegistry::FindPreparer(const std::string& type) const {
  auto it = _preparers.find(type);
  return it == _preparers.end() ? nullptr : &it->second;
}

Templates::Templates(ComponentRegistry& registry) : _registry(registry) {}
Templates::~Templates() = default;

// Gives the stored reading while it is current and makes a new one otherwise. A failed reading is
// stored too, with ok false, so a tree that must be walked is not compiled anew for each instance.
std::shared_ptr<const CompiledTemplate> Templates::CompiledFor(const std::string& name, const nlohmann::json& tree) {
  auto& slot = _compiled[name];
  if (slot && slot->Current(_registry)) return slot;
  auto made = std::make_shared<CompiledTemplate>();
  // Taken before compiling, so that a registration made during it leaves this reading out of date
  // and not wrongly current.
  made->seen = _registry.Generation();
  if (tree.is_object() && IsText(tree, "name")) {
    made->root.name = tree.value("name", name);
    made->root.path = made->root.name;
    try {
      made->ok = CompileFields(_registry, made->root, tree, made->hasUnknownType) &&
                 CompileChildren(_registry, made->root, tree, false, made->hasUnknownType);
    } catch (const std::exception&) {
      made->ok = false;
    }
    // Drops the half-filled tree; with ok false only the walk is used.
    if (!made->ok) made->root = CompiledNode{};
    CountNodes(made->root, made->nodes, made->components);
  }
  slot = made;
  return made;
}

GameObject* Templates::Instantiate(Scene& scene, const nlohmann::json& tree, const std::string& templateName,
                                   Transform* parent) {
  if (!tree.is_object()) {
    Log::Error("Template {}: not a JSON object", templateName);
    return nullptr;
  }
  // The root is built inactive so no component wakes before references are wired.
  bool namedByText = IsText(tree, "name");
  GameObject& root = scene.CreateObject(namedByText ? tree.value("name", templateName) : templateName, parent);
  root.SetActive(false);
  TemplateContext ctx(templateName, root);
  // Logged only now because the context needs the root, which needed a name first.
  if (!namedByText) ctx.Error("\"name\" is not a text; the object takes the template's name");
  std::vector<Pending> pending;
  std::vector<std::pair<GameObject*, bool>> flags;
  // Apply the root's own fields, then build its children and components onto it.
  ApplyObjectFields(root, tree, ctx, root.Name());
  // A malformed entry ends the walk but not the instance: what was built before it is still
  // attached, wired and activated below.
  try {
    if (auto it = tree.find("components"); it != tree.end() && it->is_array())
      for (auto& entry : *it) {
        std::string type = entry.value("type", std::string());
        try {
          if (!_registry.Has(type)) {
            ctx.Error(root.Name() + ": unknown component type \"" + type + "\"");
            continue;
          }
          pending.push_back({&root, _registry.Create(type, entry, ctx)});
        } catch (const std::exception& e) {
          ctx.Error(root.Name() + ": component \"" + type + "\": " + e.what());
        }
      }
    if (auto it = tree.find("children"); it != tree.end() && it->is_array())
      for (auto& child : *it)
        if (child.is_object())
          Build(_registry, scene, child, &root.transform(), &ctx, templateName, pending, flags, root.Name() + "/");
  } catch (const std::exception& e) {
    ctx.Error(std::string("malformed entry: ") + e.what());
  }
  for (auto& [obj, active] : flags) obj->SetActive(active);
  // The root is still inactive, so attaching wakes nothing; fix-ups then find every component in
  // place (one may name another object's component) before the first Awake.
  for (auto& p : pending)
    if (p.component) p.object->AddComponent(std::move(p.component));
  ctx.RunFixups();
  auto active = tree.find("active");
  root.SetActive(active == tree.end() || !active->is_boolean() || active->get<bool>());
  return &root;
}

// The pointer stays valid while other templates are loaded. A failed load is not remembered, so
// the next call tries the file again.
const nlohmann::json* Templates::Find(const std::string& name) {
  if (auto it = _cache.find(name); it != _cache.end()) return &it->second;
  auto json = Resources::LoadJson("templates/" + name + ".json");
  if (!json) return nullptr;
  return &(_cache[name] = std::move(*json));
}

GameObject* Templates::Instantiate(Scene& scene, const std::string& name, Transform* parent) {
  auto* tree = Find(name);
  if (!tree) {
    Log::Error("Template {}: not found", name);
    return nullptr;
  }
  // This local pointer keeps the reading alive for the whole instantiation, whatever becomes of
  // the stored one.
  auto compiled = CompiledFor(name, *tree);
  if (compiled->ok) return InstantiateCompiled(scene, *compiled, name, parent);
  return Instantiate(scene, *tree, name, parent);
}

void Templates::Define(const std::string& name, nlohmann::json tree) {
  _compiled.erase(name);  // it points into the tree being replaced
  // Assigns in place when the name exists, so a pointer from an earlier Find now shows the new
  // tree.
  _cache[name] = std::move(tree);
}

}  // namespace engine

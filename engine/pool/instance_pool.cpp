/*
 * Hands out reusable objects by template name and takes them back. An Entry per name holds the
 * factory and two handle lists, idle and active; Spawn moves an instance from the first list to
 * the second, making one when none is idle, and Despawn moves it back. PoolMember on the instance
 * carries the matching _inPool flag, and the two methods must keep flag, lists, parent and active
 * state in step. Handles can go stale at any hook or activation, because user code runs there, so
 * liveness is checked again afterwards.
 */
#include "engine/pool/instance_pool.h"

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/pool/pool_member.h"
#include "engine/pool/pooled.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {
// Held by the world: a pool's name is found only in its own world.
struct PoolNames {
  std::map<std::string, Handle<InstancePool>> byName;
};
std::map<std::string, Handle<InstancePool>>& Registry(World& world) { return world.Service<PoolNames>().byName; }

// Walks an instance and its parts, stopping at nested instances (they belong to their own
// spawn and despawn, even while parented here).
template <class F>
void ForEachPart(GameObject& o, bool isRoot, const F& fn) {
  if (!isRoot && o.GetComponent<PoolMember>()) return;
  fn(o);
  auto children = o.transform().Children();
  for (auto* c : children) ForEachPart(c->gameObject(), false, fn);
}

// Collects handles first and calls the hooks second, because a hook may destroy parts, add
// components or reparent children, which would upset a walk still in progress. A component that an
// earlier hook destroyed resolves to null in the second loop and is skipped.
template <class Hook>
void RunHooks(GameObject& root, const Hook& hook) {
  std::vector<Handle<Component>> parts;
  ForEachPart(root, true, [&](GameObject& o) {
    for (auto& c : o.Components())
      if (dynamic_cast<IPooled*>(c.get())) parts.push_back(c->GetHandle());
  });
  for (auto& h : parts)
    if (auto* c = h.Get()) hook(*dynamic_cast<IPooled*>(c));
}

// An object queued for destruction can still resolve through its handle, so both checks are needed
// before it counts as usable.
bool Live(const Handle<GameObject>& h) {
  auto* o = h.Get();
  return o && !o->IsDestroying();
}
}  // namespace

// A handle may still resolve after OnDestroy has run, hence the _closed check: a closing pool is
// reported as absent, so Create can start a new one under the same name.
InstancePool* InstancePool::Find(World& world, const std::string& name) {
  auto& reg = Registry(world);
  auto it = reg.find(name);
  if (it == reg.end()) return nullptr;
  auto* pool = it->second.Get();
  if (!pool || pool->_closed) return nullptr;
  return pool;
}

InstancePool& InstancePool::Create(Scene& scene, const std::string& name) {
  if (auto* existing = Find(scene.GetWorld(), name)) return *existing;
  auto& holder = scene.CreateObject(name);
  auto pool = std::make_unique<InstancePool>();
  // Must precede AddComponent: Awake registers the pool under poolName and would otherwise fall
  // back to the holder's name.
  pool->poolName = name;
  auto& ref = static_cast<InstancePool&>(holder.AddComponent(std::move(pool)));
  return ref;
}

InstancePool* InstancePool::PoolOf(const GameObject& object) {
  auto* m = object.GetComponent<PoolMember>();
  return m ? m->Pool() : nullptr;
}

void InstancePool::Awake() {
  if (poolName.empty()) poolName = gameObject().Name();
  // Indexing creates an empty slot for a new name, which reads as null below. A slot left by a
  // dead or closed pool is taken over; a live pool keeps it, and this one then works only through
  // direct references.
  auto& slot = Registry(GetWorld())[poolName];
  if (auto* other = slot.Get(); other && other != this && !other->_closed) {
    Log::Error("InstancePool {}: a pool of that name already exists; this one cannot be found by name", poolName);
  } else {
    slot = HandleAs<InstancePool>();
    _registered = true;
  }
  // Templates come before prewarming, so the names listed there already have factories. A prewarm
  // name that is not listed is still looked up by EntryFor.
  for (auto& t : templates) Register(t);
  for (auto& [name, count] : prewarm) Prewarm(name, count);
}

void InstancePool::OnDestroy() {
  _closed = true;
  if (_registered) {
    auto& reg = Registry(GetWorld());
    // The slot may belong to another pool by now, since Awake lets a newcomer replace a closed
    // one, so it is erased only while it still points here.
    if (auto it = reg.find(poolName); it != reg.end() && it->second.Get() == this) reg.erase(it);
  }
}

bool InstancePool::Register(const std::string& name) {
  if (!GetWorld().GetTemplates().Find(name)) {
    Log::Error("InstancePool {}: no template named \"{}\"", poolName, name);
    return false;
  }
  Register(name, [name](Scene& scene, Transform* parent) {
    return scene.GetWorld().GetTemplates().Instantiate(scene, name, parent);
  });
  return true;
}

void InstancePool::Register(const std::string& name, nlohmann::json tree) {
  Register(name, [name, tree = std::move(tree)](Scene& scene, Transform* parent) {
    return scene.GetWorld().GetTemplates().Instantiate(scene, tree, name, parent);
  });
}

void InstancePool::Register(const std::string& name, Factory factory) {
  // Registering a name again replaces just the factory; instances made by the old one stay in the
  // lists and are still handed out.
  _entries[name].factory = std::move(factory);
}

// Registers a stored template on first use. The returned pointer stays good while other names are
// added, because std::map does not move its nodes.
InstancePool::Entry* InstancePool::EntryFor(const std::string& name) {
  if (auto it = _entries.find(name); it != _entries.end()) return &it->second;
  if (!GetWorld().GetTemplates().Find(name)) return nullptr;
  Register(name);
  return &_entries[name];
}

// Creates the idle parent on first need, and again if something destroyed it. Instances lost with
// the old one are dropped by Prune or TakeIdle.
Transform* InstancePool::IdleRoot() {
  if (auto* o = _idleRoot.Get(); o && !o->IsDestroying()) return &o->transform();
  // Inactive, so new instances made under it do not wake before they are placed.
  auto& idle = gameObject().GetScene().CreateObject(poolName + " (idle)", &transform());
  idle.SetActive(false);
  _idleRoot = idle.GetHandle();
  return &idle.transform();
}

void InstancePool::Prune(Entry& entry) {
  std::erase_if(entry.active, [](auto& h) { return !Live(h); });
  std::erase_if(entry.idle, [](auto& h) { return !Live(h); });
}

// The result is parented under the idle root and marked as in the pool, but it is in neither list
// yet: Spawn or Prewarm must file it. A factory that throws a std::exception or returns null ends
// in a logged nullptr.
GameObject* InstancePool::Make(const std::string& name, Entry& entry) {
  Transform* idle = IdleRoot();
  GameObject* o = nullptr;
  try {
    o = entry.factory ? entry.factory(gameObject().GetScene(), idle) : nullptr;
  } catch (const std::exception& e) {
    Log::Error("InstancePool {}: making \"{}\" failed: {}", poolName, name, e.what());
    return nullptr;
  }
  if (!o) {
    Log::Error("InstancePool {}: could not make \"{}\"", poolName, name);
    return nullptr;
  }
  // A factory may ignore the parent it was given, so the instance is moved under the idle root
  // here.
  if (o->transform().Parent() != idle) o->transform().SetParent(idle, false);
  auto& member = o->AddComponent<PoolMember>();
  member._pool = HandleAs<InstancePool>();
  member._templateName = name;
  member._inPool = true;
  return o;
}

// Pops from the front, so the instance that has waited longest is reused first. Unusable entries
// are removed on the way, and nullptr means that the caller has to make a new one.
GameObject* InstancePool::TakeIdle(Entry& entry) {
  Transform* idle = IdleRoot();
  while (!entry.idle.empty()) {
    Handle<GameObject> h = entry.idle.front();
    entry.idle.pop_front();
    GameObject* o = h.Get();
    if (!o || o->IsDestroying()) continue;  // destroyed from outside: it has left the pool
    auto* m = o->GetComponent<PoolMember>();
    // Something took this object out behind the pool's back; it may be in use, so never hand it out.
    if (!m || !m->_inPool || o->ActiveSelf() || o->transform().Parent() != idle) {
      Log::Warning("InstancePool {}: {} was moved or activated while idle; dropped from the pool", poolName,
                   o->Name());
      // Clearing the flag makes the dropped object count as handed out, so a later Despawn can
      // bring it back into the pool.
      if (m) m->_inPool = false;
      continue;
    }
    return o;
  }
  return nullptr;
}

GameObject* InstancePool::Spawn(const std::string& name, glm::vec3 position, glm::quat rotation, Transform* parent) {
  if (_closed) {
    Log::Error("InstancePool {}: spawn of \"{}\" after the pool was destroyed", poolName, name);
    return nullptr;
  }
  Entry* entry = EntryFor(name);
  if (!entry) {
    Log::Error("InstancePool {}: no template named \"{}\"", poolName, name);
    return nullptr;
  }
  Prune(*entry);
  GameObject* o = TakeIdle(*entry);
  if (!o) o = Make(name, *entry);
  if (!o) return nullptr;

  // Off first (quietly: it is asleep under the idle root), so nothing wakes before it is placed.
  o->SetActive(false);
  auto* member = o->GetComponent<PoolMember>();
  // Cleared before activation, so that an OnEnable which despawns the object is accepted instead
  // of being answered as already returned.
  member->_inPool = false;
  auto& t = o->transform();
  t.SetParent(parent, true);
  t.SetPosition(position);
  t.SetRotation(rotation);
  Handle<GameObject> h = o->GetHandle();
  // Listed before SetActive for the same reason: a despawn from OnEnable must find the entry in
  // the active list to remove it.
  entry->active.push_back(h);
  o->SetActive(true);
  // OnEnable may already have handed it back or destroyed it.
  if (!Live(h) || member->_inPool) return nullptr;
  RunHooks(*o, [](IPooled& p) { p.OnSpawned(); });
  // An OnSpawned hook may have despawned the object too. That bumps its generation, so h reads
  // empty and the caller gets nullptr instead of an idle object.
  return Live(h) ? h.Get() : nullptr;
}

bool InstancePool::Despawn(GameObject& object) {
  auto* member = object.GetComponent<PoolMember>();
  if (!member) {
    Log::Warning("InstancePool {}: {} did not come from a pool", poolName, object.Name());
    return false;
  }
  if (member->_pool.Get() != this) return member->Despawn();
  if (member->_inPool) {
    Log::Debug("InstancePool {}: {} is already in the pool", poolName, object.Name());
    return false;
  }
  auto it = _entries.find(member->_templateName);
  if (object.IsDestroying() || _closed || it == _entries.end()) {
    if (it != _entries.end()) Prune(it->second);
    return false;
  }
  Entry& entry = it->second;
  // Marked first: a hook that despawns the object again finds it already returned.
  member->_inPool = true;
  Handle<GameObject> self = object.GetHandle();
  RunHooks(object, [](IPooled& p) { p.OnDespawned(); });
  // A hook destroyed the object, so there is nothing to keep; Prune takes its handle off the
  // active list.
  if (!Live(self)) {
    Prune(entry);
    return false;
  }
  object.SetActive(false);
  // From here on, handles taken before the despawn read empty, including the one in entry.active.
  // That is why the idle list below gets a fresh handle.
  ForEachPart(object, true, [](GameObject& o) { o.BumpGeneration(); });
  object.transform().SetParent(IdleRoot(), true);
  std::erase_if(entry.active, [&](auto& h) { return !Live(h) || h.Get() == &object; });
  entry.idle.push_back(object.GetHandle());
  return true;
}

int InstancePool::DespawnAll() {
  int n = 0;
  for (auto& [name, entry] : _entries) {
    // A copy, because Despawn erases from entry.active during the loop. Instances that a hook
    // spawns meanwhile may stay out.
    auto out = entry.active;
    for (auto& h : out)
      if (auto* o = h.Get(); o && Despawn(*o)) ++n;
  }
  return n;
}

void InstancePool::Prewarm(const std::string& name, int count) {
  if (_closed) return;
  Entry* entry = EntryFor(name);
  if (!entry) {
    Log::Error("InstancePool {}: no template named \"{}\"", poolName, name);
    return;
  }
  Prune(*entry);
  // Counts the idle instances already there: with 3 idle and a count of 5, two are made; with 6
  // idle, none. The first failure stops the loop, which would otherwise never end.
  while (static_cast<int>(entry->idle.size()) < count) {
    GameObject* o = Make(name, *entry);
    if (!o) return;
    // TakeIdle rejects an instance whose own active flag is set, so it has to be off before it is
    // filed as idle.
    o->SetActive(false);
    entry->idle.push_back(o->GetHandle());
  }
}

bool InstancePool::IsSpawned(const GameObject& object) const {
  auto* m = object.GetComponent<PoolMember>();
  return m && m->_pool.Get() == this && !m->_inPool && !object.IsDestroying();
}

int InstancePool::CountActive(const std::string& name) const {
  int n = 0;
  for (auto& [key, entry] : _entries)
    if (name.empty() || key == name)
      n += static_cast<int>(std::count_if(entry.active.begin(), entry.active.end(), Live));
  return n;
}

int InstancePool::CountIdle(const std::string& name) const {
  int n = 0;
  for (auto& [key, entry] : _entries)
    if (name.empty() || key == name)
      n += static_cast<int>(std::count_if(entry.idle.begin(), entry.idle.end(), Live));
  return n;
}

void RegisterPoolComponents(ComponentRegistry& registry) {
  registry.Register("InstancePool", [](const nlohmann::json& f, TemplateContext&) {
    auto p = std::make_unique<InstancePool>();
    p->poolName = f.value("name", std::string());
    if (auto it = f.find("templates"); it != f.end()) {
      if (!it->is_array()) throw std::invalid_argument("\"templates\" must be a list of template names");
      for (auto& t : *it) {
        if (!t.is_string()) throw std::invalid_argument("\"templates\" must be a list of template names");
        p->templates.push_back(t.get<std::string>());
      }
    }
    if (auto it = f.find("prewarm"); it != f.end()) {
      if (!it->is_object()) throw std::invalid_argument("\"prewarm\" must map template names to counts");
      for (auto& [k, v] : it->items()) {
        auto n = JsonInteger<int>(v);
        // Rejects a fraction or a negative number when the template is read, so Prewarm is not
        // handed such a count from here.
        if (!n || *n < 0) throw std::invalid_argument("\"prewarm\" counts must be whole numbers from 0");
        p->prewarm[k] = *n;
      }
    }
    return p;
  });
}

}  // namespace engine

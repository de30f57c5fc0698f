#pragma once
// A named pool of reusable objects made from named templates. The pool lives on a holder object
// of its own name; idle instances wait, deactivated, under it. Spawn hands out an idle instance
// or makes a new one; Despawn takes it back: its IPooled hooks run, it is deactivated, its
// generation is bumped (old handles to it and its parts read empty, so their tweens stop) and it
// is parented under the pool. An object destroyed from outside simply leaves the pool.
//
// Pools are found by name in their world (InstancePool::Find(world, "Enemy")); the name is
// registered while the pool exists. Template type "InstancePool":
//   { "type": "InstancePool", "name": "CarEnemy", "templates": ["E_car_01_And", ...],
//     "prewarm": { "E_car_01_And": 2 } }
// Main thread only.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;

class InstancePool : public Component {
 public:
  // Makes one new instance under `parent`, which is inactive so the instance does not wake
  // before it is placed. Returns nullptr when it cannot.
  using Factory = std::function<GameObject*(Scene& scene, Transform* parent)>;

  // Set before the component is attached (Create and the template do); empty takes the holder's name.
  std::string poolName;
  // Templates to register when the pool wakes, and instances to make ahead of need.
  std::vector<std::string> templates;
  std::map<std::string, int> prewarm;

  // The live pool of `world` registered under `name`, or nullptr.
  static InstancePool* Find(World& world, const std::string& name);
  // A new holder object `name` (a root of `scene`) with a pool on it, or the live pool already
  // registered under that name.
  static InstancePool& Create(Scene& scene, const std::string& name);
  // The pool that made `object`, or nullptr.
  static InstancePool* PoolOf(const GameObject& object);

  const std::string& Name() const { return poolName; }

  // A template of the JSON template store (its world's Templates::Find) under its own name.
  bool Register(const std::string& name);
  // A template given here, under `name`.
  void Register(const std::string& name, nlohmann::json tree);
  void Register(const std::string& name, Factory factory);
  bool Has(const std::string& name) const { return _entries.count(name) > 0; }

  // An instance of `name` at a world pose, child of `parent` (keeping that pose) or a root.
  // A name not registered yet is looked up in the JSON template store. nullptr (logged) when
  // there is no such template or it cannot be made.
  GameObject* Spawn(const std::string& name, glm::vec3 position = glm::vec3(0),
                    glm::quat rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
  // The same, answering the instance's component T (nullptr when it has none).
  template <class T>
  T* Spawn(const std::string& name, glm::vec3 position = glm::vec3(0), glm::quat rotation = glm::quat(1, 0, 0, 0),
           Transform* parent = nullptr) {
    GameObject* o = Spawn(name, position, rotation, parent);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Takes `object` back (an object of another pool goes to its own pool). False when nothing was
  // returned: not a pooled object (logged), already idle (logged at debug) or being destroyed.
  bool Despawn(GameObject& object);
  // Takes back every instance that is out; returns how many.
  int DespawnAll();
  // Makes idle instances until `count` are idle.
  void Prewarm(const std::string& name, int count);

  bool IsSpawned(const GameObject& object) const;
  // Instances out / idle, of one template or (empty name) of all.
  int CountActive(const std::string& name = {}) const;
  int CountIdle(const std::string& name = {}) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Entry {
    Factory factory;
    std::deque<Handle<GameObject>> idle;  // oldest first
    std::vector<Handle<GameObject>> active;
  };
  Entry* EntryFor(const std::string& name);
  Transform* IdleRoot();
  GameObject* Make(const std::string& name, Entry& entry);
  GameObject* TakeIdle(Entry& entry);
  static void Prune(Entry& entry);

  std::map<std::string, Entry> _entries;
  Handle<GameObject> _idleRoot;
  bool _registered = false;
  bool _closed = false;
};

// Registers the "InstancePool" template component. Idempotent.
void RegisterPoolComponents(ComponentRegistry& registry);

}  // namespace engine

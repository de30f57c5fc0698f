#pragma once
// A node of the scene: a name, a transform, an active flag and components. Created and destroyed
// only through its Scene; Destroy takes effect at the end of the frame. Main thread only.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string n) { _name = std::move(n); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string t) { _tag = std::move(t); }
  bool CompareTag(const std::string& t) const { return _tag == t; }
  int Layer() const { return _layer; }
  void SetLayer(int l) { _layer = l; }

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& GetScene() const { return *_scene; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Turning an object off runs OnDisable on every active component below it, stops their
  // routines and silences their bus listeners; turning it on runs Awake (first time) and OnEnable.
  void SetActive(bool active);

  // True from Destroy until the end of the frame, when the object is really removed.
  bool IsDestroying() const { return _destroying; }

  Handle<GameObject> GetHandle() const { return Handle<GameObject>(const_cast<GameObject*>(this), _life); }
  // Pools call this when an object is handed back: old handles to it stop resolving.
  void BumpGeneration();

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds a component that was configured before attaching, so its Awake/OnEnable see its fields.
  Component& AddComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // The first component that is a T. The answer is remembered until the components change: the
  // same objects are asked for the same types every frame, and a cast that fails compares type
  // names.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const auto& l : _lookups)
      if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : _components)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    _lookups.push_back({type, const_cast<void*>(static_cast<const void*>(found))});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are included only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : _transform.Children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : _transform.Children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  Transform _transform;
  // GetComponent's answers by type (found may be null); emptied whenever _components changes.
  // Declared first, so it outlives the components while they are freed.
  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<Lookup> _lookups;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<LifeState> _life = std::make_shared<LifeState>();
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  bool _persistent = false;
  bool _flushed = false;
  uint64_t _creationIndex = 0;  // frame order of the object: the scene's count when it was made
  uint32_t _attached = 0;       // components attached so far, for their frame order
};

// The transform of an object that may be missing (an optional reference in a template).
inline Transform* TransformOf(GameObject* o) { return o ? &o->transform() : nullptr; }

}  // namespace engine

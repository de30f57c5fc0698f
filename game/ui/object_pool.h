#pragma once
// The game's own pool of UI and scene copies, keyed by template name (a template of the JSON store,
// "GameUI/LevelBarCell"). Copies carry the template's object name, so a copy finds its pool by its
// own name. Idle copies wait, inactive, under a holder object named after the template with
// "_Holder" appended. One a world (ObjectPool::Of). Main thread only.
#include "engine/scene/game_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
class Transform;
class World;
}  // namespace engine

namespace curbside {

struct Pool {
  engine::GameObject* Holder = nullptr;
  std::string Original;  // the template
  std::vector<engine::GameObject*> Active;
  std::deque<engine::GameObject*> Inactive;
  std::string Tag;
};

class ObjectPool {
 public:
  static ObjectPool& Of(engine::World& world);

  // The pool of a template (made if absent), by template name or by a copy's object name.
  Pool* GetPool(const std::string& templateName);
  engine::GameObject* Get(const std::string& templateName, engine::Transform* parent = nullptr,
                          const std::string& tag = "");
  engine::GameObject* Get(const std::string& templateName, glm::vec3 position, glm::quat rotation,
                          engine::Transform* parent = nullptr, const std::string& tag = "");
  template <class T>
  T* Get(const std::string& templateName, engine::Transform* parent = nullptr, const std::string& tag = "");
  // Back to its pool, idle; a copy no pool knows is left alone (logged).
  void Return(engine::GameObject& object);
  // Disposes of the whole pool of the object's template (every copy, handed out or idle), so the
  // next Get starts a new one; an object no pool knows is just destroyed.
  void Release(engine::GameObject& object);
  const std::map<std::string, Pool>& Pools() const { return _pools; }

 private:
  engine::Scene* _scene = nullptr;
  std::map<std::string, Pool> _pools;           // by the copies' object name
  std::map<std::string, std::string> _byTemplate;  // template name -> object name
};

template <class T>
T* ObjectPool::Get(const std::string& templateName, engine::Transform* parent, const std::string& tag) {
  auto* copy = Get(templateName, parent, tag);
  return copy ? copy->GetComponent<T>() : nullptr;
}

}  // namespace curbside

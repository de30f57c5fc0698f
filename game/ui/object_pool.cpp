/*
 * Reuses copies of templates in place of making new ones. Get takes an idle copy or instantiates
 * one, Return puts it back under the pool's holder, and Release throws the whole pool away. Two
 * maps lead to a pool: template name to object name, then object name to pool. Since Return and
 * Release know only the object, a copy must not be renamed while it is in use.
 */
#include "game/ui/object_pool.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace curbside {

ObjectPool& ObjectPool::Of(engine::World& world) {
  auto& pool = world.Service<ObjectPool>();
  // Set on every call, so the pool works with the world's present scene; GetPool can make no pool
  // while _scene is null.
  pool._scene = &world.GetScene();
  return pool;
}

Pool* ObjectPool::GetPool(const std::string& name) {
  if (auto it = _byTemplate.find(name); it != _byTemplate.end()) return &_pools[it->second];
  if (auto it = _pools.find(name); it != _pools.end()) return &it->second;
  const auto* tree = _scene ? _scene->GetWorld().GetTemplates().Find(name) : nullptr;
  if (!tree) {
    engine::Log::Error("ObjectPool: no template \"{}\"", name);
    return nullptr;
  }
  // Without a "name" in the template, the part after the last slash is used: "GameUI/LevelBarCell"
  // gives "LevelBarCell". With no slash, rfind's npos plus 1 wraps to 0 and the whole name is
  // taken.
  std::string objectName = tree->value("name", name.substr(name.rfind('/') + 1));
  _byTemplate[name] = objectName;
  Pool& p = _pools[objectName];
  p.Original = name;
  p.Holder = &_scene->CreateObject(objectName + "_Holder");
  return &p;
}

engine::GameObject* ObjectPool::Get(const std::string& templateName, engine::Transform* parent, const std::string& tag) {
  return Get(templateName, glm::vec3(0), glm::quat(1, 0, 0, 0), parent, tag);
}

engine::GameObject* ObjectPool::Get(const std::string& templateName, glm::vec3 position, glm::quat rotation,
                                    engine::Transform* parent, const std::string& tag) {
  Pool* p = GetPool(templateName);
  if (!p) return nullptr;
  engine::GameObject* copy = nullptr;
  // Idle copies leave in the order they came back. One that is being destroyed is dropped and the
  // next is tried; if none is left, a new copy is made below.
  while (!p->Inactive.empty() && !copy) {
    copy = p->Inactive.front();
    p->Inactive.pop_front();
    if (copy->IsDestroying()) copy = nullptr;
  }
  if (copy) {
    copy->transform().SetParent(nullptr);
    copy->SetActive(true);
  } else {
    copy = _scene->GetWorld().GetTemplates().Instantiate(*_scene, p->Original);
    if (!copy) return nullptr;
    copy->SetName(_byTemplate[templateName]);
  }
  p->Active.push_back(copy);
  // The pose is set before the parent, so position and rotation are meant in world space, not
  // relative to `parent`.
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  if (parent) copy->transform().SetParent(parent, true);
  // One tag is held for the pool, not for each copy: the last non-empty tag wins, and an empty one
  // leaves it as it was.
  if (!tag.empty()) p->Tag = tag;
  return copy;
}

void ObjectPool::Return(engine::GameObject& object) {
  auto it = _pools.find(object.Name());
  if (it == _pools.end()) {
    engine::Log::Warning("ObjectPool: {} belongs to no pool", object.Name());
    return;
  }
  Pool& p = it->second;
  object.transform().SetParent(&p.Holder->transform(), true);
  object.SetActive(false);
  std::erase(p.Active, &object);
  // A copy returned twice is queued once; queued twice, it would be handed to two callers.
  if (std::find(p.Inactive.begin(), p.Inactive.end(), &object) == p.Inactive.end()) p.Inactive.push_back(&object);
}

void ObjectPool::Release(engine::GameObject& object) {
  auto it = _pools.find(object.Name());
  if (it == _pools.end()) {
    if (!object.IsDestroying()) object.GetScene().Destroy(object);
    return;
  }
  Pool& p = it->second;
  // Copies still handed out are gathered under the holder, where the idle ones already are, so
  // destroying the holder takes them all. Pointers that callers kept to them are no use after
  // this.
  for (auto* copy : p.Active)
    if (!copy->IsDestroying()) {
      copy->transform().SetParent(&p.Holder->transform(), true);
      copy->SetActive(false);
    }
  p.Active.clear();
  p.Inactive.clear();
  p.Holder->GetScene().Destroy(*p.Holder);
  // The template names go first, as the test reads the object name through `it`, which the erase
  // below makes invalid.
  std::erase_if(_byTemplate, [&](auto& e) { return e.second == it->first; });
  _pools.erase(it);
}

}  // namespace curbside

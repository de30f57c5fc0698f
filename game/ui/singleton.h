#pragma once
// A scene component that exists once per world. The one instance is the world's registered T;
// Instance finds an existing component of class T in the scene, or makes an object named after
// the class with a T on it. A second T destroys its own object when it wakes.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

#include <string>

namespace curbside {

template <class T>
class Singleton : public engine::Component {
 public:
  // The registered instance, or nullptr.
  static T* Current(engine::World& world) { return world.Get<T>(); }
  static T& Instance(engine::World& world, const std::string& objectName) {
    if (auto* t = world.Get<T>()) return *t;
    for (auto* root : world.GetScene().Roots())
      if (auto* t = root->template GetComponentInChildren<T>(true)) {
        world.Register<T>(t);
        return *t;
      }
    auto& made = world.GetScene().CreateObject(objectName).template AddComponent<T>();
    world.Register<T>(&made);
    return made;
  }
  void ClearInstance() { GetWorld().template Unregister<T>(static_cast<T*>(this)); }

 protected:
  void Awake() override {
    auto* current = GetWorld().template Get<T>();
    if (!current) GetWorld().template Register<T>(static_cast<T*>(this));
    else if (current != this) gameObject().GetScene().Destroy(gameObject());
  }
  void OnDestroy() override { ClearInstance(); }
  void OnApplicationQuit() override { ClearInstance(); }
};

}  // namespace curbside

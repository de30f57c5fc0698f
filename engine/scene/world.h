#pragma once
// A world: the clock, the scene it drives and the services its components reach through it (the
// event bus, the random source, the data folder, physics and the registry behind the game's
// Instance() lookups). A test, the headless loop and the window loop each own one; Step() is one
// frame. Components reach their world through GetWorld(), never through a process-wide global.
#include "engine/core/clock.h"
#include "engine/scene/scene.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

class EventBus;
class Random;
class DataFolder;
class PhysicsScene;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& GetClock() { return _clock; }
  Scene& GetScene() { return _scene; }
  EventBus& Bus();
  Random& GetRandom();
  // The data folder this world saves into; throws when none was opened.
  DataFolder& Data();
  bool HasData() const;
  // The physics scene stepping this world's colliders, or nullptr when there is none.
  PhysicsScene* Physics();

  // The registry behind Instance(): one live object per type. Register on wake, Unregister on
  // destroy (only the registered object is removed, so a duplicate's teardown does no harm).
  template <class T>
  void Register(T* object) {
    _registry[std::type_index(typeid(T))] = object;
  }
  template <class T>
  void Unregister(T* object) {
    auto it = _registry.find(std::type_index(typeid(T)));
    if (it != _registry.end() && it->second == object) _registry.erase(it);
  }
  // The registered object of type T, or nullptr.
  template <class T>
  T* Get() const {
    auto it = _registry.find(std::type_index(typeid(T)));
    return it == _registry.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Advances the clock by `unscaledDelta` seconds and runs one frame of the scene.
  void Step(double unscaledDelta) {
    _clock.Tick(unscaledDelta);
    _scene.RunFrame();
  }
  // Runs `frames` frames of 1/60 s each.
  void StepFrames(int frames, double delta = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) Step(delta);
  }
  // Frames of 1/60 s until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds, double delta = 1.0 / 60.0) {
    double end = _clock.UnscaledTime() + seconds - 1e-9;
    while (_clock.UnscaledTime() < end) Step(delta);
  }

 private:
  // Declared first so it outlives the scene, whose teardown unregisters objects.
  std::unordered_map<std::type_index, void*> _registry;
  Clock _clock;
  Scene _scene;
};

}  // namespace engine

#pragma once
// A world: the clock, the scene it drives and the services its components reach through it (the
// event bus, the random source, input, the data folder, physics, the registry behind the game's
// instance lookups, the component types its templates name and the templates it has read). A
// test, the headless loop and the window loop each own one; Step() is one frame. Nothing here is
// process-wide: two worlds in one process never see each other's events, draws, input, files,
// objects, component types or templates. Components reach their world through GetWorld().
// Main thread only.
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/events/event_bus.h"
#include "engine/input/input.h"
#include "engine/input/input_router.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/templates.h"

#include <filesystem>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class DataFolder;
class PhysicsScene;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& GetClock() { return _clock; }
  const Clock& GetClock() const { return _clock; }
  Scene& GetScene() { return _scene; }
  EventBus& Bus() { return _bus; }
  // The seeded source every gameplay draw comes from; the app seeds it from --seed.
  Random& GetRandom() { return _random; }
  // The touch input this world's game reads: the window, the bot and tests fill it.
  Input& GetInput() { return _input; }
  // Where presses go: every layer that can take one (ads, the SDK's screens, the game's screens,
  // and `GetInput()` at the bottom). The window, the bot and tests press through it.
  InputRouter& Router() { return _router; }

  // Opens (creating if needed) the folder this world saves into and loads its files; replaces the
  // one opened before. Whoever makes the world opens it: the app's session or a test fixture.
  // `exclusive`: the caller holds the folder's FolderLock (see DataFolder::Open).
  DataFolder& OpenData(const std::filesystem::path& dir, bool exclusive = false);
  void CloseData();
  // The open data folder; throws when none was opened.
  DataFolder& Data();
  bool HasData() const { return _data != nullptr; }

  // The component types this world's templates can name. A new world knows the engine's own
  // (RegisterEngineComponents); whoever builds it registers the rest, and a subsystem may register
  // again when it wakes.
  ComponentRegistry& Components() { return _components; }
  // The templates this world has read, instantiated with its component types.
  Templates& GetTemplates() { return _templates; }

  // Gives this world a physics scene stepping its colliders (once; later calls return the same).
  PhysicsScene& EnablePhysics();
  // The physics scene, or nullptr when physics was never enabled.
  PhysicsScene* Physics() { return _physics.get(); }

  // The registry behind instance lookups: one live object per type. Register on wake, Unregister
  // on destroy (only the registered object is removed, so a duplicate's teardown does no harm).
  template <class T>
  void Register(T* object) {
    _registry[Key<T>()] = const_cast<std::remove_const_t<T>*>(object);
  }
  template <class T>
  void Unregister(T* object) {
    auto it = _registry.find(Key<T>());
    if (it != _registry.end() && it->second == object) _registry.erase(it);
  }
  // The registered object of type T, or nullptr.
  template <class T>
  T* Get() const {
    auto it = _registry.find(Key<T>());
    return it == _registry.end() ? nullptr : static_cast<T*>(it->second);
  }
  // The registered T, or else this world's own T, made on first use and kept until the world
  // goes (hubs such as the observer, and stand-ins until a real object registers).
  template <class T>
  T& Service() {
    if (auto* registered = Get<T>()) return *registered;
    auto& owned = _owned[Key<T>()];
    if (!owned) owned = std::make_shared<T>();
    T* object = static_cast<T*>(const_cast<void*>(owned.get()));
    Register(object);
    return *object;
  }
  // Keeps `object` alive with the world and registers it (a loaded data asset); replaces the one
  // published before.
  template <class T>
  void Publish(std::shared_ptr<T> object) {
    auto& owned = _owned[Key<T>()];
    owned = std::shared_ptr<const void>(object);
    if (object) Register(object.get());
    else _registry.erase(Key<T>());
  }

  // Scene loading by build index. A builder adds the steps that make its scene's objects.
  void AddSceneBuilder(int buildIndex, SceneBuilder builder);
  bool HasSceneBuilder(int buildIndex) const { return _builders.count(buildIndex) != 0; }
  // Unloads the scene (objects kept with DontDestroyOnLoad stay) and builds `buildIndex` now.
  // False, with an error logged, when no builder has that index.
  bool LoadScene(int buildIndex);
  // The same in the background: at the end of the frame the old scene's objects go, then one build
  // step runs at the end of each later frame. Poll the load, or co_await WaitUntil{load->IsDone}.
  // A load started while another runs waits for it.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  // The build index of the last scene whose load finished, or -1.
  int ActiveSceneIndex() const { return _activeIndex; }

  // Advances the clock by `unscaledDelta` seconds, runs one frame of the scene, then the
  // background load's work for this frame.
  void Step(double unscaledDelta) {
    _clock.Tick(unscaledDelta);
    _scene.RunFrame();
    if (!_loads.empty()) AdvanceLoads();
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
  template <class T>
  static std::type_index Key() {
    return std::type_index(typeid(T));
  }
  void AdvanceLoads();
  void BeginLoad(SceneLoad& load);

  // Declared before the scene so they outlive it: its teardown unregisters objects, raises
  // events and removes observers.
  std::unordered_map<std::type_index, void*> _registry;
  std::unordered_map<std::type_index, std::shared_ptr<const void>> _owned;
  ComponentRegistry _components;
  Templates _templates{_components};
  EventBus _bus;
  Random _random;
  Input _input;
  InputRouter _router{_input};
  std::unique_ptr<DataFolder> _data;
  std::map<int, SceneBuilder> _builders;
  std::vector<std::shared_ptr<SceneLoad>> _loads;  // the first one runs
  int _activeIndex = -1;
  Clock _clock;
  Scene _scene;
  // Declared after the scene: it goes first, while the colliders it holds still exist.
  std::unique_ptr<PhysicsScene> _physics;
};

}  // namespace engine

/*
 * Carries out scene changes for a world and opens or closes the services it owns. Both kinds of
 * load go through BeginLoad, which unloads the old scene and has the builder list its steps.
 * LoadScene then runs them all in one call, while AdvanceLoads runs one per frame for the load at
 * the front of the queue. The active index changes only when a load finishes.
 */
#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/engine_components.h"
#include "engine/store/data_folder.h"

#include <chrono>
#include <stdexcept>

namespace engine {

World::World() : _scene(_clock) {
  _scene._world = this;
  RegisterEngineComponents(_components);
}

World::~World() {
  // The physics scene holds the colliders' bodies: it goes before the scene's objects.
  _physics.reset();
}

DataFolder& World::OpenData(const std::filesystem::path& dir, bool exclusive) {
  _data = DataFolder::Open(dir, exclusive);
  return *_data;
}

// Destroying the folder flushes both stores, so this can block on the disk.
void World::CloseData() { _data.reset(); }

DataFolder& World::Data() {
  if (!_data) throw std::logic_error("World::Data before World::OpenData");
  return *_data;
}

PhysicsScene& World::EnablePhysics() {
  if (!_physics) _physics = std::make_unique<PhysicsScene>(_scene);
  return *_physics;
}

void World::AddSceneBuilder(int buildIndex, SceneBuilder builder) { _builders[buildIndex] = std::move(builder); }

void World::BeginLoad(SceneLoad& load) {
  load._begun = true;
  auto it = _builders.find(load._buildIndex);
  if (it == _builders.end()) {
    Log::Error("World: no scene with build index {}", load._buildIndex);
    // Failed loads are also done, so AdvanceLoads drops them from the queue; the current scene
    // stays as it was.
    load._failed = true;
    load._done = true;
    return;
  }
  _scene.Unload();
  it->second(*this, load._build);
  // With no steps the load must end here: AdvanceLoads would otherwise index an empty vector.
  if (load._build._steps.empty()) {
    load._progress = 1;
    load._done = true;
    _activeIndex = load._buildIndex;
  }
}

bool World::LoadScene(int buildIndex) {
  SceneLoad load(buildIndex);
  BeginLoad(load);
  if (load._failed) return false;
  for (auto& step : load._build._steps) step();
  load._done = true;
  _activeIndex = buildIndex;
  return true;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int buildIndex) {
  auto load = std::make_shared<SceneLoad>(buildIndex);
  _loads.push_back(load);
  return load;
}

void World::AdvanceLoads() {
  const bool timed = _scene.Profiling();
  const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
  const uint64_t made = _scene.ObjectsMade(), freed = _scene.ObjectsFreed();
  // Needs a non-empty queue, which Step checks. The shared copy keeps the load alive past the
  // erase below.
  auto load = _loads.front();
  if (!load->_begun) {
    // This frame ends the old scene; building starts with the next frame.
    BeginLoad(*load);
  } else {
    auto& steps = load->_build._steps;
    auto step = std::move(steps[load->_next]);
    ++load->_next;
    step();
    // With four steps, progress reads 0.25 after the first and 1 after the last.
    load->_progress = static_cast<float>(load->_next) / static_cast<float>(steps.size());
    if (load->_next == steps.size()) {
      load->_done = true;
      _activeIndex = load->_buildIndex;
    }
  }
  if (load->_done) _loads.erase(_loads.begin());
  if (timed) {
    FrameProfile& profile = _scene.LastFrameProfile();
    // Added to the frame Step has just run.
    profile.seconds[FrameProfile::kSceneLoad] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    profile.objectsMade += _scene.ObjectsMade() - made;
    profile.objectsFreed += _scene.ObjectsFreed() - freed;
  }
}

}  // namespace engine

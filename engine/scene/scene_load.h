#pragma once
// Loading a scene by build index: a builder adds the steps that make the scene's objects, and a
// load runs them, all at once (World::LoadScene) or one a frame in the background
// (World::LoadSceneAsync) so a splash screen keeps drawing and can show the progress.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class World;

class SceneBuild {
 public:
  // One piece of the scene (the level, the car, the cameras); steps run in the order added.
  void Step(std::function<void()> step) { _steps.push_back(std::move(step)); }
  size_t StepCount() const { return _steps.size(); }

 private:
  friend class World;
  std::vector<std::function<void()>> _steps;
};

// Called when a load of its scene begins, after the previous scene's objects are gone.
using SceneBuilder = std::function<void(World& world, SceneBuild& build)>;

// A load in progress. Valid as long as it is held; the world keeps it until it is done.
class SceneLoad {
 public:
  explicit SceneLoad(int buildIndex) : _buildIndex(buildIndex) {}
  int BuildIndex() const { return _buildIndex; }
  // 0 before the old scene is unloaded, then the share of build steps done; 1 once done.
  float Progress() const { return _progress; }
  bool IsDone() const { return _done; }
  // Done without a scene: no builder has this index.
  bool Failed() const { return _failed; }

 private:
  friend class World;
  int _buildIndex;
  bool _begun = false;
  bool _done = false;
  bool _failed = false;
  float _progress = 0;
  SceneBuild _build;
  size_t _next = 0;
};

}  // namespace engine

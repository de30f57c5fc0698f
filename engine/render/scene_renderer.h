#pragma once
// Reads the scene and fills a RenderFrame: every active MeshShape becomes an instance (shared unit
// meshes scaled per instance, ribbons as their own meshes rebuilt when their revision changes), the
// enabled CameraViews become the main and secondary views; objects with a shadow tag get a blob
// shadow as big as their shapes' footprint. It never changes the scene.
// Main thread only, with the Renderer's GL context current.
#include "engine/render/renderer.h"
#include "engine/view/render_frame.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;
class MeshShape;
class Transform;

class SceneRenderer {
 public:
  explicit SceneRenderer(Renderer& renderer);
  ~SceneRenderer();

  // Fills `frame` (lists cleared first) from the scene, for a drawable of `size` pixels.
  void Build(Scene& scene, glm::ivec2 size, RenderFrame& frame);

  // Objects with one of these tags stand on the ground and get a blob shadow (the first tagged
  // object on a branch only: a guest seated in the car shares the car's).
  std::vector<std::string> shadowTags{"Player", "Guest", "EnemyCar", "EnemyTrain"};
  float shadowDarkness = 0.6f;

 private:
  struct RibbonMesh {
    MeshId mesh;
    uint64_t revision = ~0ull;
    bool seen = false;
  };
  MeshId UnitMesh(int kind);
  void AddShadows(Transform& t, RenderFrame& frame);
  Renderer& _renderer;
  std::map<int, MeshId> _unit;
  std::unordered_map<const MeshShape*, RibbonMesh> _ribbons;
};

}  // namespace engine

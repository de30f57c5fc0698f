#pragma once
// Everything one frame draws, as plain data. The game (or the app, reading the scene) fills a
// RenderFrame each frame and hands it to engine::Renderer::Draw; nothing in here touches GL, so a
// headless run builds the same frames and tests can inspect them.
#include "engine/view/camera.h"
#include "engine/view/overlay.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// A mesh the renderer holds. Handed out by Renderer::Upload; stale after Renderer::Release (the
// generation no longer matches) and then skipped by Draw. The zero value is "no mesh".
struct MeshId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsValid() const { return generation != 0; }
  bool operator==(const MeshId&) const = default;
};

struct MeshInstance {
  MeshId mesh;
  glm::mat4 world{1.0f};  // mesh-local to world, game coordinates, metres
  // Multiplies the vertex colours. Alpha below 1 draws the instance see-through, after the solid
  // ones and sorted far to near.
  glm::vec4 tint{1.0f};
  // Bit mask matched against Camera::cullingMask (the mini-map leaves out what the driver's view
  // shows, and the other way round).
  uint32_t layer = 1u;
};

struct DirectionalLight {
  glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels, world; need not be unit
  glm::vec3 color{1.0f, 1.0f, 1.0f};
  float intensity = 0.8f;
};

// Linear fog by distance along the view: none before `start`, full `color` from `end` on.
struct Fog {
  bool enabled = false;
  glm::vec3 color{0.75f, 0.85f, 0.95f};
  float start = 60.0f;  // metres
  float end = 250.0f;   // metres, > start
};

// A gradient sky behind everything: `horizon` at eye level (give it the fog's colour so the street
// fades into the sky), `zenith` straight up, and a glow round the sun. Off, the clear colour shows.
struct Sky {
  bool enabled = false;
  glm::vec3 horizon{0.78f, 0.86f, 0.94f};
  glm::vec3 zenith{0.32f, 0.55f, 0.9f};
  // How much darker the ambient light is on faces that look straight down than on those that look
  // up (0 to 1), as under an open sky.
  float hemisphere = 0.45f;
};

// A soft dark disc on the ground under something that stands on it (cars, people, trains):
// `world` maps the unit disc (radius 1 on the XZ plane, facing up) onto the ground.
struct BlobShadow {
  glm::mat4 world{1.0f};
  float darkness = 0.5f;  // alpha at the centre, 0 to 1
};

// A second camera drawn into a rectangle over the main view (the mini-map in a corner).
struct SecondaryView {
  Camera camera;
  PixelRect rect;  // pixels of the drawable area, top-left origin
  bool clearColor = true;
  glm::vec4 background{0.2f, 0.25f, 0.3f, 1.0f};
  bool useFog = false;
  // Drawn by Renderer::DrawOverScreens after the screens, not with the 3D picture.
  bool overScreens = false;
};

struct RenderFrame {
  glm::ivec2 targetSize{720, 1280};  // drawable size in pixels (Window::DrawableSize)
  glm::vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};  // the sky
  Camera camera;                     // the main view, covering the whole target
  DirectionalLight light;
  glm::vec3 ambient{0.35f, 0.35f, 0.4f};
  Fog fog;
  Sky sky;
  std::vector<MeshInstance> instances;
  std::vector<BlobShadow> shadows;   // main view only
  std::vector<SecondaryView> views;  // drawn after the main view, in order
  Overlay overlay;                   // drawn last, over every view

  // Empties the per-frame lists and keeps their memory, so a frame can be refilled cheaply.
  void ClearLists() {
    instances.clear();
    shadows.clear();
    views.clear();
    overlay.Clear();
  }
};

}  // namespace engine

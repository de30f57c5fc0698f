#pragma once
// Draws a RenderFrame with OpenGL 3.3 core or GLES 3.0. It reads the frame and never changes the
// game; the frame's coordinates are the game's (left-handed, +Z forward) and are turned into GL's
// once, in the camera's projection.
//
// Threading and lifetime: main thread only, with the window's GL context current for every call,
// from Init to the destructor (destroy the Renderer before the Window). MeshIds belong to the
// Renderer that made them and stay valid until Release or Shutdown.
//
// What it does with a frame, in order: clears to the sky colour; draws the main camera's solid
// instances grouped by mesh (one instanced draw call a mesh, the batches nearest first and the
// ground last so hidden pixels fail the depth test before they are shaded), the sky where nothing
// was drawn, the blob shadows, then the see-through instances (tint alpha < 1) far to near with
// blending and no depth writes; does the same (without sky and shadows) for each secondary view
// inside its rectangle. The 3D picture is drawn at the render scale into a texture; edge smoothing
// (anti-aliasing) runs on it at that resolution, then one bilinear pass scales it onto the screen;
// the overlay is drawn last, at full resolution, in the order it was filled.
#include "engine/image/image.h"
#include "engine/mesh/mesh_data.h"
#include "engine/text/font.h"
#include "engine/view/render_frame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct RendererOptions {
  // The overlay's font; null loads Font::LoadDefault(). The UI should measure with the same one
  // (Renderer::GetFont).
  std::shared_ptr<const Font> font;
  // The 3D picture's resolution as a share of the screen's (0.25 to 1): what a phone's graphics
  // setting trades for speed. The overlay is always drawn at full resolution.
  float renderScale = 1.0f;
  // Smooths the stair steps along edges with a post-process pass at the 3D picture's resolution
  // (cheaper than multisampling when the GPU is software: at half scale on 720 x 1280 it costs
  // about half as much as the scene).
  bool smoothEdges = false;
  // Ignores the two above and picks them for the GPU and the screen every frame: a hardware GPU
  // gets full resolution and smoothing; a software one (llvmpipe) a render scale that keeps the
  // frame rate on two cores, smoothed.
  bool autoQuality = false;
  // EndFrame waits while more frames than this are queued on the GPU.
  int framesInFlight = 2;
};

// Counts from the last Draw, for benchmarks, tests and a debug overlay. Each view counts the
// frame's instances again, so with a mini-map an instance can count twice.
struct RenderStats {
  int drawCalls = 0;         // 3D instanced draws
  int instancesDrawn = 0;    // instances sent to the GPU
  int instancesCulled = 0;   // outside the view's frustum or culling mask, invisible or empty
  int instancesSkipped = 0;  // released or unknown MeshId
  int overlayQuads = 0;
  int passDraws = 0;         // full-screen passes (sky, edge smoothing, scaling) and the overlay's draw
  int TotalDrawCalls() const { return drawCalls + passDraws; }
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL 3.3 core or GLES 3.0 context. False, with the reason logged, when the
  // context is older or a shader does not build; the Renderer then draws nothing.
  bool Init(const RendererOptions& options = {});
  bool IsReady() const;
  bool IsGles() const;
  // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." for the log; empty before Init.
  const std::string& Description() const;
  // Frees every GL object; MeshIds made so far go stale. The destructor calls it.
  void Shutdown();

  // Copies the mesh to the GPU. An invalid MeshId (and a logged error) when the mesh fails
  // MeshData::Validate or the Renderer is not ready. An empty mesh is allowed and draws nothing.
  MeshId Upload(const MeshData& mesh);
  // Replaces a mesh's contents in place (trails that grow every frame); false when the id is
  // stale or the mesh invalid, leaving the old contents.
  bool Update(MeshId id, const MeshData& mesh);
  void Release(MeshId id);
  bool IsValid(MeshId id) const;

  // Where the picture goes in the window's framebuffer of `framebuffer` pixels: the box of each
  // frame's target size at `origin` (pixels from the top-left); Draw clears the rest black (the
  // bars beside a 9:16 picture on a wide screen) and ReadPixels reads the box. By default the
  // picture fills the framebuffer from its corner.
  void SetOutputBox(glm::ivec2 framebuffer, glm::ivec2 origin);
  void Draw(const RenderFrame& frame);
  // Draws `overlay` over what the framebuffer holds (a layer above the screens, such as ads).
  void DrawOverlay(const Overlay& overlay, glm::ivec2 targetSize);
  // Draws the frame's views marked overScreens into the framebuffer over what it holds (the
  // screens drawn after Draw), each into its rectangle at the screen's own resolution.
  void DrawOverScreens(const RenderFrame& frame);
  const RenderStats& LastStats() const;

  // The pixels the last Draw left in the framebuffer, rows top first, alpha forced to 255 (the
  // picture on screen is opaque). Call after Draw and before Window::SwapBuffers. Empty before
  // the first Draw.
  Bitmap ReadPixels() const;
  bool SaveScreenshotPng(const std::filesystem::path& path) const;
  // Waits until the GPU has finished: benchmarks time whole frames with it.
  void Finish() const;
  // Call once a frame after Window::SwapBuffers. Marks the end of the frame's GPU work and waits
  // while more than RendererOptions::framesInFlight frames are still unfinished, so a swap that does
  // not block (offscreen, vsync off) cannot pile frames up in the driver's queue.
  void EndFrame();
  // Frames EndFrame found still on the GPU, after its wait (0 .. framesInFlight).
  int FramesInFlight() const;

  // Each of these two ends the automatic choice of its own setting only. RenderScale and
  // SmoothsEdges tell what the last Draw used.
  void SetRenderScale(float scale);  // clamped to 0.25 .. 1
  float RenderScale() const;
  void SetSmoothEdges(bool on);
  bool SmoothsEdges() const;
  bool IsSoftware() const;  // a CPU rasterizer: every pixel costs

  const Font& GetFont() const;
  std::shared_ptr<const Font> SharedFont() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine

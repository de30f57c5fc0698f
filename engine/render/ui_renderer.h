#pragma once
// Draws a UI draw list (engine/ui) over whatever the frame already holds, with alpha blending and
// no depth test, in the order of its triangles. Text samples the same font atlas the UI measured
// with; images sample their batch's picture, uploaded as a texture on its first draw and freed
// once nothing holds the picture. One buffer upload a frame and one draw call a batch. Main thread only, with the window's GL context current from Init to the destructor.
#include "engine/text/font.h"
#include "engine/ui/draw_list.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // False, logged, when the shaders do not build (the UI is then not drawn). `gles` picks the
  // shader dialect (Renderer::IsGles).
  bool Init(std::shared_ptr<const Font> font, bool gles);
  const Font& GetFont() const;
  // `glOrigin`: the lower-left corner of the target's box in the framebuffer, in GL's rows from the
  // bottom (Renderer::SetOutputBox's box).
  void Draw(const UiDrawList& list, glm::ivec2 targetSize, glm::ivec2 glOrigin = {0, 0});
  // Triangles sent by the last Draw, and the draw calls they took (one a batch of the list).
  int LastTriangles() const;
  int LastDrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine

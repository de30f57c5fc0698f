#pragma once
// Draws a UI draw list (engine/ui) over whatever the frame already holds, with alpha blending and
// no depth test, in the order of its triangles. Text samples the same font atlas the UI measured
// with. Main thread only, with the window's GL context current from Init to the destructor.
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
  void Draw(const UiDrawList& list, glm::ivec2 targetSize);
  // Triangles sent by the last Draw.
  int LastTriangles() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine

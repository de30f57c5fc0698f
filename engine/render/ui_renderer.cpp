/*
 * Draws a list of coloured triangles over the bound framebuffer in a single draw call. Init builds
 * the overlay program, records the vertex layout and uploads the font atlas; Draw then streams the
 * vertices through one buffer. Impl owns the GL objects, and its program handle doubles as the
 * ready flag: while it is zero, Draw only resets the triangle count.
 */
#include "engine/render/ui_renderer.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"

#include <cstddef>
#include <string>

namespace engine {
namespace {
// Two floats of position, two of texture coordinates and four colour bytes make 8 + 8 + 4 = 20,
// with no padding in what is uploaded.
static_assert(sizeof(UiVertex) == 20);

// Returns 0 after logging the compiler's message; GL does not use 0 for a real shader. On success
// the caller has to delete the shader.
GLuint CompileStage(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    Log::Error("UiRenderer: shader does not compile: {}", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

struct UiRenderer::Impl {
  std::shared_ptr<const Font> font;
  GLuint program = 0, vao = 0, vbo = 0, atlas = 0;
  GLint uScreenSize = -1, uAtlas = -1;
  // Largest vertex upload so far, in bytes.
  GLsizeiptr capacity = 0;
  int triangles = 0;

  // Handles still at zero were not created, so a partly finished Init is cleaned up too.
  ~Impl() {
    if (program) glDeleteProgram(program);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (atlas) glDeleteTextures(1, &atlas);
  }
};

UiRenderer::UiRenderer() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UiRenderer::~UiRenderer() = default;

// Before Init there is no font yet, so callers get a built-in one, created once and shared by all
// instances.
const Font& UiRenderer::GetFont() const {
  static const std::shared_ptr<Font> fallback = Font::BuiltIn();
  return _impl->font ? *_impl->font : *fallback;
}

int UiRenderer::LastTriangles() const { return _impl->triangles; }

bool UiRenderer::Init(std::shared_ptr<const Font> font, bool gles) {
  auto& d = *_impl;
  d.font = font ? std::move(font) : std::shared_ptr<const Font>(Font::LoadDefault());
  const std::string header = shaders::ShaderHeader(gles);
  GLuint vs = CompileStage(GL_VERTEX_SHADER, header + shaders::kOverlayVertex);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + shaders::kOverlayFragment);
  if (!vs || !fs) return false;
  d.program = glCreateProgram();
  glAttachShader(d.program, vs);
  glAttachShader(d.program, fs);
  glLinkProgram(d.program);
  // An attached shader is only marked for deletion and goes away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(d.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("UiRenderer: the UI shader does not link");
    glDeleteProgram(d.program);
    d.program = 0;
    return false;
  }
  d.uScreenSize = glGetUniformLocation(d.program, "u_screenSize");
  d.uAtlas = glGetUniformLocation(d.program, "u_atlas");
  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.vbo);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  // Locations 0, 1 and 2 match the layout in kOverlayVertex. Colour bytes are normalized, so 255
  // reaches the shader as 1.0.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  glGenTextures(1, &d.atlas);
  glBindTexture(GL_TEXTURE_2D, d.atlas);
  // Atlas rows are packed one byte a pixel. Under the default alignment of 4, a 510 pixel row
  // would be read as 512 bytes and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Without atlas pixels, a single white texel gives full coverage everywhere, so glyph quads draw
  // as solid boxes. It has no mipmaps, and the default minifying filter would make such a texture
  // incomplete, hence GL_NEAREST.
  if (d.font->AtlasPixels().empty()) {
    const uint8_t white = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  } else {
    const glm::ivec2 size = d.font->AtlasSize();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, d.font->AtlasPixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 targetSize) {
  auto& d = *_impl;
  d.triangles = 0;
  // Leaves before touching any GL state.
  if (!d.program || list.Empty()) return;
  glViewport(0, 0, targetSize.x, targetSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.program);
  glUniform2f(d.uScreenSize, static_cast<float>(targetSize.x), static_cast<float>(targetSize.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.atlas);
  glUniform1i(d.uAtlas, 0);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  const auto bytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex));
  // The size grows but does not shrink, so the buffer settles at the largest list drawn.
  if (bytes > d.capacity) d.capacity = bytes;
  // Passing null asks for fresh storage, so the driver need not wait for an earlier draw still
  // reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, d.capacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.vertices.size()));
  d.triangles = static_cast<int>(list.vertices.size() / 3);
  glBindVertexArray(0);
  // Puts blending and the depth test back for 3D drawing that follows.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine

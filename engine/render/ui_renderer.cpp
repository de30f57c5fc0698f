/*
 * Draws a UI triangle list over the current framebuffer with one shader program, one vertex buffer
 * and a cache of picture textures. Init builds the program, the vertex layout and the atlas; until
 * it succeeds Draw issues no drawing. Draw uploads the whole list once, then issues a call for
 * each batch that has vertices, changing the picture or the scissor box only where needed. Picture
 * textures are made on demand during those calls and dropped at the end of a Draw once their
 * picture has been freed. The GL context must be current for Init, Draw and destruction.
 */
#include "engine/render/ui_renderer.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"

#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {
namespace {
// Two position floats, two uv floats, four colour bytes and one fill byte make 21 bytes, rounded
// up to 24 by float alignment. The attribute pointers in Init rely on this layout.
static_assert(sizeof(UiVertex) == 24);

// Solid shapes, glyphs (coverage from the font atlas) and pictures (colour from the batch's
// picture, tinted) in one program, so a screen's triangles need no program or state changes
// between them. GLSL 3.30 core and ES 3.00 alike (the header picks the dialect).
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_fill;

uniform vec2 u_screenSize;

out vec2 v_uv;
out vec4 v_color;
flat out int v_fill;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_fill = int(a_fill + 0.5);
  vec2 ndc = vec2(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Fill 2 is a picture multiplied by the vertex colour, 1 a glyph whose atlas red channel scales
// alpha, and anything else a solid shape.
constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_fill;

uniform sampler2D u_atlas;
uniform sampler2D u_picture;

layout(location = 0) out vec4 o_color;

void main() {
  if (v_fill == 2) {
    o_color = texture(u_picture, v_uv) * v_color;
  } else {
    float coverage = v_fill == 1 ? texture(u_atlas, v_uv).r : 1.0;
    o_color = vec4(v_color.rgb, v_color.a * coverage);
  }
}
)";

// Returns 0 after logging the reason when the source does not compile, with the shader object
// already deleted. Otherwise the caller owns the result.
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

// Owns the GL objects; 0 marks one not made yet, so the destructor also works after an Init that
// failed or never ran. capacity is the vertex buffer's size in bytes and only grows.
struct UiRenderer::Impl {
  std::shared_ptr<const Font> font;
  GLuint program = 0, vao = 0, vbo = 0, atlas = 0, blank = 0;
  GLint uScreenSize = -1, uAtlas = -1, uPicture = -1;
  GLsizeiptr capacity = 0;
  int triangles = 0, drawCalls = 0;
  // A picture's texture, uploaded on its first draw and dropped once no draw list or canvas holds
  // the picture any more.
  struct Uploaded {
    // Weak, so the cache does not keep a picture alive, and an expired pointer tells DropUnused
    // that the texture can go.
    std::weak_ptr<const SpriteSheet> sheet;
    GLuint texture = 0;
  };
  std::unordered_map<const SpriteSheet*, Uploaded> pictures;

  GLuint TextureOf(const std::shared_ptr<const SpriteSheet>& sheet);
  void DropUnused();

  ~Impl() {
    if (program) glDeleteProgram(program);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (atlas) glDeleteTextures(1, &atlas);
    if (blank) glDeleteTextures(1, &blank);
    for (auto& [key, up] : pictures) glDeleteTextures(1, &up.texture);
  }
};

// Returns the cached texture or uploads one with mipmaps. A null or unusable picture gets the
// white texel, so the caller has something to bind.
GLuint UiRenderer::Impl::TextureOf(const std::shared_ptr<const SpriteSheet>& sheet) {
  if (!sheet) return blank;
  auto it = pictures.find(sheet.get());
  // The same address may come back for a new picture after the old one was freed.
  if (it != pictures.end() && it->second.sheet.lock() == sheet) return it->second.texture;
  if (it != pictures.end()) {
    glDeleteTextures(1, &it->second.texture);
    pictures.erase(it);
  }
  const Bitmap& px = sheet->Pixels();
  // glTexImage2D reads width * height * 4 bytes whatever the vector holds: a 10 x 10 picture needs
  // exactly 400, and a shorter buffer would be read past its end.
  if (px.Empty() || px.rgba.size() != static_cast<size_t>(px.width) * static_cast<size_t>(px.height) * 4) {
    Log::Error("UiRenderer: the picture {} has no pixels", sheet->Name());
    return blank;
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // Binds on whichever texture unit is active. Draw calls this with unit 1 active, which leaves
  // the atlas on unit 0 untouched.
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pictures[sheet.get()] = {sheet, tex};
  return tex;
}

// Runs on both ways out of Draw, so textures are freed even on frames with nothing to draw.
void UiRenderer::Impl::DropUnused() {
  for (auto it = pictures.begin(); it != pictures.end();) {
    if (it->second.sheet.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = pictures.erase(it);
    } else {
      ++it;
    }
  }
}

UiRenderer::UiRenderer() : _impl(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

// Usable before Init: the built-in font stands in until one is set, and is created once on first
// need.
const Font& UiRenderer::GetFont() const {
  static const std::shared_ptr<Font> fallback = Font::BuiltIn();
  return _impl->font ? *_impl->font : *fallback;
}

int UiRenderer::LastTriangles() const { return _impl->triangles; }
int UiRenderer::LastDrawCalls() const { return _impl->drawCalls; }

// On failure the program stays 0, which is what Draw tests before touching GL state. A null font
// loads the default one.
bool UiRenderer::Init(std::shared_ptr<const Font> font, bool gles) {
  auto& d = *_impl;
  d.font = font ? std::move(font) : std::shared_ptr<const Font>(Font::LoadDefault());
  const std::string header = shaders::ShaderHeader(gles);
  GLuint vs = CompileStage(GL_VERTEX_SHADER, header + kUiVertex);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + kUiFragment);
  if (!vs || !fs) return false;
  d.program = glCreateProgram();
  glAttachShader(d.program, vs);
  glAttachShader(d.program, fs);
  glLinkProgram(d.program);
  // The linked program keeps its attached shaders alive, so these calls only mark them to go when
  // the program does.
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
  d.uPicture = glGetUniformLocation(d.program, "u_picture");
  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.vbo);
  glBindVertexArray(d.vao);
  // glVertexAttribPointer records the buffer bound at the time of the call, so the buffer must be
  // bound before the pointers are set.
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalized, so a byte of 255 reaches the shader as 1.0; the fill below is not, so 2 arrives as
  // 2.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, fill)));
  glBindVertexArray(0);

  // Bound when a batch has no picture, so the sampler always reads a complete texture.
  glGenTextures(1, &d.blank);
  glBindTexture(GL_TEXTURE_2D, d.blank);
  // White leaves the tint unchanged, so a picture batch without a picture shows its plain vertex
  // colour.
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &d.atlas);
  glBindTexture(GL_TEXTURE_2D, d.atlas);
  // Atlas rows are one byte a pixel. With GL's default alignment of 4, a 13-pixel row would be
  // read as 16 bytes and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Without atlas pixels, one full-coverage texel makes glyphs come out as solid boxes.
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

// Vertices and clips are in pixels from the target's top-left; glOrigin is the target's lower-left
// corner in GL's bottom-up pixels. On return blending is off, depth testing on, unit 0 active and
// no vertex array bound, while face culling stays off.
void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 targetSize, glm::ivec2 glOrigin) {
  auto& d = *_impl;
  d.triangles = 0;
  d.drawCalls = 0;
  if (!d.program || list.Empty()) {
    d.DropUnused();
    return;
  }
  glViewport(glOrigin.x, glOrigin.y, targetSize.x, targetSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it builds up as coverage: half-transparent over opaque gives
  // 0.5 + 1 * 0.5 = 1. The colour factors would give 0.75 and leave the target partly see-through.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.program);
  glUniform2f(d.uScreenSize, static_cast<float>(targetSize.x), static_cast<float>(targetSize.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d.atlas);
  glUniform1i(d.uAtlas, 0);
  glUniform1i(d.uPicture, 1);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  const auto bytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex));
  if (bytes > d.capacity) d.capacity = bytes;
  // Passing null gives the buffer new storage, so the driver need not wait for earlier draws still
  // reading the old one. It has to come before the copy.
  glBufferData(GL_ARRAY_BUFFER, d.capacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.vertices.data());
  // One upload, then one call a batch: the batches change only where the picture or the clip does.
  glActiveTexture(GL_TEXTURE1);
  // No texture has the name 0, so the first batch always binds its own.
  GLuint bound = 0;
  bool scissor = false;
  auto drawRange = [&](size_t first, size_t count, const std::shared_ptr<const SpriteSheet>& picture, const UiClip2D& clip) {
    if (count == 0) return;
    GLuint tex = d.TextureOf(picture);
    if (tex != bound) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, tex);
      bound = tex;
    }
    if (clip.enabled) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // GL counts rows from the bottom.
      int x0 = static_cast<int>(std::floor(clip.min.x)), x1 = static_cast<int>(std::ceil(clip.max.x));
      // Rounds outward to keep partly covered pixels, then flips. With a 100-pixel height, a clip
      // from 10.5 to 50.2 covers rows 10 to 51 from the top, so y0 = 49, y1 = 90 and the box is 41
      // high.
      int y0 = targetSize.y - static_cast<int>(std::ceil(clip.max.y)), y1 = targetSize.y - static_cast<int>(std::floor(clip.min.y));
      // glScissor rejects negative sizes, so an inverted clip becomes an empty box that hides the
      // batch.
      glScissor(glOrigin.x + x0, glOrigin.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++d.drawCalls;
  };
  if (list.batches.empty()) {
    drawRange(0, list.vertices.size(), nullptr, {});
  } else {
    for (const auto& b : list.batches) {
      // Keeps a batch inside the uploaded vertices. Of 300, first 290 with count 30 draws 10; a
      // first beyond the end becomes 300 and leaves 0, so the unsigned subtraction cannot wrap.
      size_t first = std::min(b.first, list.vertices.size());
      drawRange(first, std::min(b.count, list.vertices.size() - first), b.picture, b.clip);
    }
  }
  // The scissor also limits glClear, so leaving it on would cut later clears to the last batch's
  // clip.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  d.triangles = static_cast<int>(list.vertices.size() / 3);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Comes after the last draw call, once this frame's textures have been used.
  d.DropUnused();
}

}  // namespace engine

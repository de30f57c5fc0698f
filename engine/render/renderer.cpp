/*
 * Draws a RenderFrame with OpenGL. Draw renders the 3D views, straight to the screen or into a
 * texture that is then smoothed or scaled up, and lays the overlay on top; DrawOverScreens and the
 * public DrawOverlay add to that picture afterwards. DrawView culls and sorts instances, packs
 * them into one shared buffer and lets DrawGroups issue instanced draws. Meshes live in reusable
 * slots guarded by generations. Init must succeed before anything is uploaded or drawn, EndFrame
 * limits the queued frames, and the GL calls need the same context current.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/mesh/mesh_shapes.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The layout the GPU reads: 12 bytes of position, 12 of normal and 4 of colour make 28. The
// attribute pointers in Upload use offsetof on these fields, so a changed field must be changed
// there as well.
struct Vertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
};
static_assert(sizeof(Vertex) == 28);

// Per-instance data, 64 bytes of matrix and 16 of tint. DrawGroups turns instance numbers into
// byte offsets with this size, so padding would shift the instances that follow.
struct InstanceData {
  glm::mat4 world;
  glm::vec4 tint;
};
static_assert(sizeof(InstanceData) == 80);

// Position in target pixels, texture coordinates and colour, 16 + 4 = 20 bytes. Init describes
// this layout once in the overlay's vertex array.
struct OverlayVertex {
  float x, y, u, v;
  uint8_t color[4];
};
static_assert(sizeof(OverlayVertex) == 20);

constexpr GLuint kInstanceAttrib = 3;  // 3..6 world matrix columns, 7 tint

// Clamps before scaling, so colours brighter than 1 saturate instead of wrapping round. Rounds to
// nearest: 0.5 gives 127.5 and becomes 128.
uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint32_t generation = 0;
  bool alive = false;
  glm::vec3 centre{0.0f};  // bounding sphere, mesh-local
  float radius = 0.0f;
};

// One instance that passed culling, with what it is sorted by.
struct Visible {
  uint32_t mesh;
  bool mirrored;
  float depth;
  uint32_t instance;
};

// Returns 0 on failure, after logging and deleting the shader. The info log is cut to the 2048
// characters of the buffer.
GLuint Compile(GLenum type, const std::string& source, const char* name) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> info{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
    Log::Error("Renderer: shader {} does not compile: {}", name, info.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Both stages are compiled before either result is tested, so one run logs the errors of both.
// Returns 0 on failure, with nothing left allocated.
GLuint Link(bool gles, const char* vertex, const char* fragment, const char* name) {
  const std::string header = shaders::ShaderHeader(gles);
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps attached shaders alive, so deleting them here only marks them; they go away
  // together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> info{};
    glGetProgramInfoLog(program, static_cast<GLsizei>(info.size()), nullptr, info.data());
    Log::Error("Renderer: shader {} does not link: {}", name, info.data());
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Gribb and Hartmann: the six planes (x, y, z, w with inside when dot >= 0) of a clip matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // glm indexes by column first, so m[c][r] with a fixed r gathers one row. A point is inside when
  // -w <= x <= w, and likewise for y and z, which gives r3 + r0 and r3 - r0 for x and the same
  // pairs for the others.
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : planes) {
    // With unit normals the plane equation gives a true distance, which DrawView compares with a
    // sphere's radius. A plane without a normal is left as it is, to avoid dividing by zero.
    float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return planes;
}

// A colour texture the size of `size`, filtered bilinearly and clamped at its edges.
GLuint MakeColorTexture(glm::ivec2 size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // No mipmaps are made, so the default minifying filter, which expects them, would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

// The GL objects and settings behind Renderer. A name of 0 means not created, and Shutdown relies
// on that to clean up after an Init that stopped halfway.
struct Renderer::Impl {
  bool ready = false;
  bool gles = false;
  std::string description;
  std::shared_ptr<const Font> font;

  GLuint meshProgram = 0, overlayProgram = 0, skyProgram = 0, smoothProgram = 0, scaleProgram = 0;
  GLint uViewProjection = -1, uCameraPosition = -1, uCameraForward = -1, uToLight = -1,
        uLightColor = -1, uAmbient = -1, uHemisphere = -1, uFogColor = -1, uFogRange = -1, uFogOn = -1;
  GLint uSkyGrid = -1, uSkyForward = -1, uSkyRight = -1, uSkyUp = -1, uSkyHorizon = -1,
        uSkyZenith = -1, uSkyToLight = -1, uSkySun = -1;
  GLint uSmoothDepth = -1, uSmoothScene = -1, uSmoothTexel = -1, uScaleScene = -1;
  GLuint emptyVao = 0;
  // The 3D picture's target when it is smoothed or scaled, and the smoothed picture's when it is
  // both (smoothing happens before scaling, at the picture's own resolution).
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  GLuint smoothFbo = 0, smoothColor = 0;
  glm::ivec2 sceneSize{0}, smoothSize{0};
  float renderScale = 1.0f;
  bool smoothEdges = false;
  // Each setting stays automatic until it is set: the player's choice of one leaves the other to
  // the GPU.
  bool autoScale = false, autoSmooth = false;
  bool software = false;  // llvmpipe and friends: every pixel costs CPU time
  int framesInFlight = 2;
  // One fence per frame that the GPU may still be working on, oldest first; EndFrame adds and
  // removes them.
  std::deque<GLsync> fences;
  MeshId shadowDisc;
  GLint uScreenSize = -1, uAtlas = -1;
  GLuint instanceBuffer = 0;
  // The size in bytes last given to the buffer. It only grows until Shutdown, so the buffer
  // settles at the largest view drawn.
  GLsizeiptr instanceCapacity = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  GLsizeiptr overlayCapacity = 0;
  GLuint atlasTexture = 0;

  // Indexed by MeshId::index. A slot is never removed, only marked dead and listed in freeSlots,
  // so the indices of other meshes stay valid. Upload may grow the vector, so do not keep a
  // GpuMesh pointer across it.
  std::vector<GpuMesh> meshes;
  std::vector<uint32_t> freeSlots;

  RenderStats stats;
  glm::ivec2 lastTarget{0};
  // SetOutputBox: the framebuffer's size (0: the target's) and the box's corner in it, top-left.
  glm::ivec2 framebuffer{0}, boxOrigin{0};
  // The box's lower-left corner in GL's rows, for a target of `size`.
  glm::ivec2 GlOrigin(glm::ivec2 size) const {
    // GL counts rows from the bottom and the box is given from the top. With a framebuffer 1200
    // high, a box 1080 high and an origin 40 down, the lower edge is at 1200 - 40 - 1080 = 80.
    if (framebuffer.x <= 0 || framebuffer.y <= 0) return {0, 0};
    return {boxOrigin.x, framebuffer.y - boxOrigin.y - size.y};
  }
  bool Boxed(glm::ivec2 size) const {
    // False when the box fills the framebuffer exactly, since there are then no bars to clear and
    // no need to scissor.
    return framebuffer.x > 0 && framebuffer.y > 0 && (framebuffer != size || boxOrigin != glm::ivec2(0));
  }
  bool warnedNotReady = false;
  // GL error codes already logged. CheckErrors reports a code once for the life of the renderer,
  // so an error repeated every frame does not flood the log.
  std::set<GLenum> reportedErrors;

  // Scratch kept between frames so a frame allocates nothing once warmed up.
  std::vector<Visible> opaque, transparent, ordered, shadowList;
  // A half-open range [begin, end) of the sorted opaque list that shares mesh and mirroring, with
  // the depth of its nearest instance.
  struct Batch {
    size_t begin, end;
    float nearest;
  };
  std::vector<Batch> batches;
  std::vector<InstanceData> instanceData;
  std::vector<OverlayVertex> overlayVertices;
  std::vector<GlyphQuad> glyphs;

  // Compares the generation as well as the index, so an id kept after Release does not reach the
  // mesh that later reuses its slot. Returns nullptr for an invalid, dead or outdated id.
  GpuMesh* Find(MeshId id) {
    if (!id.IsValid() || id.index >= meshes.size()) return nullptr;
    GpuMesh& m = meshes[id.index];
    return m.alive && m.generation == id.generation ? &m : nullptr;
  }

  // Replaces the contents of a slot whose buffers exist already; Upload and Update share it. It
  // reads positions, normals and colours by the same index, so the mesh must have passed Validate
  // first.
  void FillMesh(GpuMesh& gpu, const MeshData& mesh) {
    std::vector<Vertex> vertices(mesh.VertexCount());
    for (size_t i = 0; i < vertices.size(); ++i) {
      Vertex& v = vertices[i];
      std::memcpy(v.position, &mesh.positions[i], sizeof(v.position));
      std::memcpy(v.normal, &mesh.normals[i], sizeof(v.normal));
      for (int k = 0; k < 4; ++k) v.color[k] = ToByte(mesh.colors[i][k]);
    }
    // The index buffer binding belongs to the vertex array, so binding the array is what directs
    // the GL_ELEMENT_ARRAY_BUFFER upload to this mesh.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.empty() ? nullptr : mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    const MeshBounds b = mesh.Bounds();
    gpu.centre = b.Center();
    gpu.radius = 0.0f;
    // The sphere is centred on the bounds and reaches the farthest vertex. It must be worked out
    // again whenever the positions change, because culling trusts it.
    for (const auto& p : mesh.positions) gpu.radius = std::max(gpu.radius, glm::length(p - gpu.centre));
  }

  void CheckErrors(const char* where) {
    // GL may hold several errors at once, so it is read until it has none left; otherwise an old
    // one would be blamed on the next caller.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (reportedErrors.insert(e).second) {
        Log::Error("Renderer: GL error 0x{:04x} in {}", static_cast<unsigned>(e), where);
      }
    }
  }

  void DrawView(const RenderFrame& frame, const Camera& camera, const PixelRect& rect, bool useFog,
                bool mainView);
  void DrawSky(const RenderFrame& frame, const Camera& camera, float aspect);
  bool EnsureSceneTarget(glm::ivec2 size);
  bool EnsureSmoothTarget(glm::ivec2 size);
  void FullScreenPass(GLuint program, GLint sceneUniform, GLint depthUniform, GLuint texture);
  void ScalePass(GLuint texture);
  void ChooseQuality(glm::ivec2 size);
  void FreeSceneTarget();
  void DrawGroups(const std::vector<Visible>& list, size_t firstInstance);
  void DrawOverlay(const RenderFrame& frame);
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}

// Shutdown makes GL calls for whatever still exists, so the context must be current here unless
// Shutdown was called earlier.
Renderer::~Renderer() { Shutdown(); }

bool Renderer::IsReady() const { return _impl->ready; }
bool Renderer::IsGles() const { return _impl->gles; }
const std::string& Renderer::Description() const { return _impl->description; }
const RenderStats& Renderer::LastStats() const { return _impl->stats; }

const Font& Renderer::GetFont() const {
  // Lets text be measured before Init has chosen a font. The built-in font is made on the first
  // call and shared by later ones.
  static const std::shared_ptr<Font> fallback = Font::BuiltIn();
  return _impl->font ? *_impl->font : *fallback;
}

std::shared_ptr<const Font> Renderer::SharedFont() const { return _impl->font; }

// Checks the context, links the programs, looks up uniforms, and makes the overlay buffers, the
// font atlas and the shadow disc. A second call on a ready renderer does nothing and keeps the
// first options.
bool Renderer::Init(const RendererOptions& options) {
  Impl& d = *_impl;
  if (d.ready) return true;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!version) {
    Log::Error("Renderer: no current GL context");
    return false;
  }
  const std::string v = version;
  // rfind with position 0 tests for a prefix: ES contexts start their version string with these
  // words. The flag selects both the shader header and the minimum version.
  d.gles = v.rfind("OpenGL ES", 0) == 0;
  int major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetError();  // a pre-3.0 context does not know those queries; the version check below refuses it
  d.description = (d.gles ? "" : "OpenGL ") + v + ", " + (renderer ? renderer : "unknown");
  // An ES 3.0 context passes, and so does desktop 3.3 or 4.0; desktop 3.2 is refused because its
  // minor version is below 3.
  const bool recentEnough = d.gles ? major >= 3 : (major > 3 || (major == 3 && minor >= 3));
  if (!recentEnough) {
    Log::Error("Renderer: needs OpenGL 3.3 core or OpenGL ES 3.0, the context is {}", d.description);
    return false;
  }

  d.meshProgram = Link(d.gles, shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
  d.overlayProgram = Link(d.gles, shaders::kOverlayVertex, shaders::kOverlayFragment, "overlay");
  d.skyProgram = Link(d.gles, shaders::kSkyVertex, shaders::kSkyFragment, "sky");
  d.smoothProgram = Link(d.gles, shaders::kFullScreenVertex, shaders::kEdgeSmoothFragment, "edge smoothing");
  d.scaleProgram = Link(d.gles, shaders::kScaleVertex, shaders::kScaleFragment, "scaling");
  if (!d.meshProgram || !d.overlayProgram || !d.skyProgram || !d.smoothProgram || !d.scaleProgram) {
    // Frees whichever programs did link, so a later Init starts from nothing.
    Shutdown();
    return false;
  }
  // A uniform the linker removed as unused gives -1, and GL ignores values set on -1, so these
  // lookups need no check.
  auto at = [&](const char* name) { return glGetUniformLocation(d.meshProgram, name); };
  d.uViewProjection = at("u_viewProjection");
  d.uCameraPosition = at("u_cameraPosition");
  d.uCameraForward = at("u_cameraForward");
  d.uToLight = at("u_toLight");
  d.uLightColor = at("u_lightColor");
  d.uAmbient = at("u_ambient");
  d.uHemisphere = at("u_hemisphere");
  d.uFogColor = at("u_fogColor");
  d.uFogRange = at("u_fogRange");
  d.uFogOn = at("u_fogOn");
  d.uScreenSize = glGetUniformLocation(d.overlayProgram, "u_screenSize");
  d.uAtlas = glGetUniformLocation(d.overlayProgram, "u_atlas");
  auto sky = [&](const char* name) { return glGetUniformLocation(d.skyProgram, name); };
  d.uSkyGrid = sky("u_grid");
  d.uSkyForward = sky("u_forward");
  d.uSkyRight = sky("u_right");
  d.uSkyUp = sky("u_up");
  d.uSkyHorizon = sky("u_horizon");
  d.uSkyZenith = sky("u_zenith");
  d.uSkyToLight = sky("u_toLight");
  d.uSkySun = sky("u_sunColor");
  d.uSmoothDepth = glGetUniformLocation(d.smoothProgram, "u_depth");
  d.uSmoothScene = glGetUniformLocation(d.smoothProgram, "u_scene");
  d.uSmoothTexel = glGetUniformLocation(d.smoothProgram, "u_texel");
  d.uScaleScene = glGetUniformLocation(d.scaleProgram, "u_scene");
  glGenVertexArrays(1, &d.emptyVao);
  d.renderScale = std::clamp(options.renderScale, 0.25f, 1.0f);
  d.smoothEdges = options.smoothEdges;
  // With automatic quality on, ChooseQuality replaces both values at the next Draw, and the scale
  // and smoothing from the options do not show.
  d.autoScale = d.autoSmooth = options.autoQuality;
  const std::string gpu = renderer ? renderer : "";
  d.software = gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos ||
               gpu.find("SwiftShader") != std::string::npos || gpu.find("swrast") != std::string::npos;
  // At least one frame must be allowed in flight; with 0, EndFrame would wait for the frame it has
  // just queued.
  d.framesInFlight = std::max(1, options.framesInFlight);

  glGenBuffers(1, &d.instanceBuffer);

  glGenVertexArrays(1, &d.overlayVao);
  glGenBuffers(1, &d.overlayVbo);
  // The vertex array records these pointers together with the buffer bound at the time, so
  // overlayVbo must be bound first. DrawOverlay then needs only the array for its vertex layout.
  glBindVertexArray(d.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalized: bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  d.font = options.font ? options.font : std::shared_ptr<const Font>(Font::LoadDefault());
  glGenTextures(1, &d.atlasTexture);
  glBindTexture(GL_TEXTURE_2D, d.atlasTexture);
  // Atlas rows are one byte per pixel and tightly packed. With the default alignment of 4, a width
  // that is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (d.font->AtlasPixels().empty()) {
    const uint8_t white = 255;  // the built-in font draws solid quads; keep a valid texture bound
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    // The single white pixel has no mipmaps, so it needs a filter that does not ask for them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  } else {
    const glm::ivec2 size = d.font->AtlasSize();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 d.font->AtlasPixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  d.CheckErrors("Init");
  // Set before the next line, because Upload refuses to work until the renderer is ready.
  d.ready = true;
  // If this upload fails the id stays invalid, and DrawView then finds no disc and leaves out the
  // shadows.
  d.shadowDisc = Upload(MakeDisc(1.0f, 16, {1, 1, 1, 1}, {1, 1, 1, 0}, 0.6f));
  Log::Info("Renderer: {} (font {})", d.description, d.font->Name());
  return true;
}

// Can be called repeatedly and after a failed Init: only what exists is deleted, and the names are
// set back to 0.
void Renderer::Shutdown() {
  Impl& d = *_impl;
  for (auto& m : d.meshes) {
    if (!m.alive) continue;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m.alive = false;
  }
  d.freeSlots.clear();
  // The list is rebuilt from scratch, so slots that were free already are not entered twice. Slots
  // keep their generations, which keeps ids from before the shutdown invalid after a new Init.
  for (uint32_t i = 0; i < d.meshes.size(); ++i) d.freeSlots.push_back(i);
  for (GLsync fence : d.fences) glDeleteSync(fence);
  d.fences.clear();
  d.FreeSceneTarget();
  if (d.meshProgram) glDeleteProgram(d.meshProgram);
  if (d.overlayProgram) glDeleteProgram(d.overlayProgram);
  if (d.skyProgram) glDeleteProgram(d.skyProgram);
  if (d.smoothProgram) glDeleteProgram(d.smoothProgram);
  if (d.scaleProgram) glDeleteProgram(d.scaleProgram);
  if (d.emptyVao) glDeleteVertexArrays(1, &d.emptyVao);
  if (d.instanceBuffer) glDeleteBuffers(1, &d.instanceBuffer);
  if (d.overlayVbo) glDeleteBuffers(1, &d.overlayVbo);
  if (d.overlayVao) glDeleteVertexArrays(1, &d.overlayVao);
  if (d.atlasTexture) glDeleteTextures(1, &d.atlasTexture);
  d.meshProgram = d.overlayProgram = d.skyProgram = d.smoothProgram = d.scaleProgram = d.emptyVao = d.instanceBuffer =
      d.overlayVbo = d.overlayVao = d.atlasTexture = 0;
  d.shadowDisc = {};
  d.instanceCapacity = d.overlayCapacity = 0;
  d.ready = false;
}

// Takes a free slot or adds one, builds its vertex array and fills it. Returns an empty id, with a
// log entry, when the renderer is not ready or the mesh does not validate; no slot is used up in
// that case.
MeshId Renderer::Upload(const MeshData& mesh) {
  Impl& d = *_impl;
  if (!d.ready) {
    Log::Error("Renderer: Upload before Init");
    return {};
  }
  if (std::string problem = mesh.Validate(); !problem.empty()) {
    Log::Error("Renderer: mesh rejected: {}", problem);
    return {};
  }
  uint32_t index;
  if (!d.freeSlots.empty()) {
    index = d.freeSlots.back();
    d.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(d.meshes.size());
    d.meshes.emplace_back();
  }
  GpuMesh& gpu = d.meshes[index];
  // Each reuse raises the generation, so older ids stop matching. The first upload into a slot
  // gives 1, and after the largest 32-bit value the count goes back to 1, so 0 is never handed
  // out.
  gpu.generation = gpu.generation + 1 == 0 ? 1 : gpu.generation + 1;
  gpu.alive = true;
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  // Bound while the vertex array is, which stores the index buffer in it for FillMesh and
  // DrawGroups.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Divisor 1 advances these five attributes once per instance instead of once per vertex. Their
  // pointers are not set here, since DrawGroups aims them at the right part of the shared buffer
  // for each draw.
  for (GLuint k = 0; k < 5; ++k) {
    glEnableVertexAttribArray(kInstanceAttrib + k);
    glVertexAttribDivisor(kInstanceAttrib + k, 1);
  }
  glBindVertexArray(0);
  d.FillMesh(gpu, mesh);
  d.CheckErrors("Upload");
  return {index, gpu.generation};
}

// Keeps the id and the buffers and replaces their contents. On a rejected mesh the old contents
// stay and are still drawn.
bool Renderer::Update(MeshId id, const MeshData& mesh) {
  Impl& d = *_impl;
  GpuMesh* gpu = d.Find(id);
  if (!gpu) {
    Log::Error("Renderer: Update of a released or unknown mesh {}", id.index);
    return false;
  }
  if (std::string problem = mesh.Validate(); !problem.empty()) {
    Log::Error("Renderer: mesh update rejected: {}", problem);
    return false;
  }
  d.FillMesh(*gpu, mesh);
  return true;
}

// Does nothing for an id that is unknown or already released, so a double release cannot put the
// slot on the free list twice.
void Renderer::Release(MeshId id) {
  Impl& d = *_impl;
  GpuMesh* gpu = d.Find(id);
  if (!gpu) return;
  glDeleteVertexArrays(1, &gpu->vao);
  glDeleteBuffers(1, &gpu->vbo);
  glDeleteBuffers(1, &gpu->ibo);
  gpu->vao = gpu->vbo = gpu->ibo = 0;
  gpu->alive = false;
  d.freeSlots.push_back(id.index);
}

bool Renderer::IsValid(MeshId id) const { return _impl->Find(id) != nullptr; }

// Takes effect at the next draw. The origin counts from the framebuffer's top-left corner;
// GlOrigin turns it round for GL.
void Renderer::SetOutputBox(glm::ivec2 framebuffer, glm::ivec2 origin) {
  _impl->framebuffer = framebuffer;
  _impl->boxOrigin = origin;
}

// Draws the main view first, then the inset views, then smoothing and scaling, then the overlay at
// full resolution, so text stays sharp whatever the render scale.
void Renderer::Draw(const RenderFrame& frame) {
  Impl& d = *_impl;
  // Counters start over here and not in the other draw methods, so what DrawOverScreens and the
  // public DrawOverlay add counts towards the same frame.
  d.stats = {};
  if (!d.ready) {
    if (!d.warnedNotReady) Log::Error("Renderer: Draw before a successful Init; nothing is drawn");
    d.warnedNotReady = true;
    return;
  }
  const glm::ivec2 size = frame.targetSize;
  if (size.x <= 0 || size.y <= 0) return;  // minimised
  // Remembered for ReadPixels, which is called later without a size.
  d.lastTarget = size;

  // The 3D picture goes to a texture when it is smoothed or drawn at a lower resolution.
  if (d.autoScale || d.autoSmooth) d.ChooseQuality(size);
  // A scale this close to 1 counts as full size, so no texture is used for scaling alone.
  const bool offscreen = d.smoothEdges || d.renderScale < 0.999f;
  glm::ivec2 sceneSize = size;
  if (offscreen) {
    // Rounded and kept at 1 pixel or more per side: 1280x720 at a scale of 0.5 gives 640x360. If
    // the target cannot be made, the scene is drawn at full size on the screen instead.
    sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(size) * d.renderScale)));
    if (!d.EnsureSceneTarget(sceneSize)) sceneSize = size;
  }
  // Both parts matter: an old target may still exist after smoothing and scaling were switched
  // off, and creation may just have failed.
  const bool toTexture = offscreen && d.sceneFbo != 0;
  const glm::ivec2 at = d.GlOrigin(size);
  const bool boxed = d.Boxed(size);
  if (boxed) {
    // The bars: black, once a frame, under the picture's box.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor rectangle, so one left on would keep the clear from reaching the
    // bars.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.framebuffer.x, d.framebuffer.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Where the scene's own passes draw: its texture from the corner, or the screen's box.
  const glm::ivec2 sceneAt = toTexture ? glm::ivec2(0) : at;
  glBindFramebuffer(GL_FRAMEBUFFER, toTexture ? d.sceneFbo : 0);
  glViewport(sceneAt.x, sceneAt.y, sceneSize.x, sceneSize.y);
  glDisable(GL_SCISSOR_TEST);
  // A viewport does not limit glClear. Without the scissor the scene's clear colour would spill
  // over the black bars.
  if (boxed && !toTexture) {
    glScissor(at.x, at.y, size.x, size.y);
    glEnable(GL_SCISSOR_TEST);
  }
  // glClear obeys the write masks too; with depth writes off, last frame's depth would survive.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // With the sky on, what nothing covers below the horizon is the horizon's colour (the sky draws
  // only the rows that can look above it).
  const bool skyOn = frame.sky.enabled && frame.camera.projection == Projection::Perspective;
  const glm::vec3 clear = skyOn ? frame.sky.horizon : glm::vec3(frame.clearColor);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  d.DrawView(frame, frame.camera,
             {0, 0, static_cast<float>(sceneSize.x), static_cast<float>(sceneSize.y)},
             frame.fog.enabled, true);

  // Inset rectangles are given in target pixels. At half scale a rectangle from x 100 to 300
  // covers 50 to 150 in the scene picture.
  const glm::vec2 toScene = glm::vec2(sceneSize) / glm::vec2(size);
  for (const auto& view : frame.views) {
    if (view.overScreens) continue;
    // Clip to the target; GL counts rows from the bottom.
    const int x0 = std::clamp(static_cast<int>(std::lround(view.rect.x * toScene.x)), 0, sceneSize.x);
    // Both edges are rounded, rather than one edge and the width, so views that share an edge in
    // the target also share it after scaling, without a gap or an overlap.
    const int y0 = std::clamp(static_cast<int>(std::lround(view.rect.y * toScene.y)), 0, sceneSize.y);
    const int x1 = std::clamp(static_cast<int>(std::lround((view.rect.x + view.rect.width) * toScene.x)), 0,
                              sceneSize.x);
    const int y1 = std::clamp(static_cast<int>(std::lround((view.rect.y + view.rect.height) * toScene.y)), 0,
                              sceneSize.y);
    if (x1 <= x0 || y1 <= y0) continue;
    // Turns the lower edge, counted from the top, into GL's row: in a picture 360 high, a view
    // from 0 to 50 starts at GL row 310.
    const int glY = sceneSize.y - y1;
    glViewport(sceneAt.x + x0, sceneAt.y + glY, x1 - x0, y1 - y0);
    glScissor(sceneAt.x + x0, sceneAt.y + glY, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Depth is cleared for every inset, so the main scene cannot hide its contents. The colour
    // stays unless the view asks for a background, which lets an inset show over the scene.
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    if (view.clearColor) {
      glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
      clear |= GL_COLOR_BUFFER_BIT;
    }
    glClear(clear);
    d.DrawView(frame, view.camera,
               {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                static_cast<float>(y1 - y0)},
               view.useFog && frame.fog.enabled, false);
    glDisable(GL_SCISSOR_TEST);
  }

  if (toTexture) {
    // Smoothing first, at the picture's own resolution (a quarter of the screen's pixels at half
    // scale), then one bilinear pass up to the screen.
    const bool scaled = sceneSize != size;
    GLuint picture = d.sceneColor;
    if (d.smoothEdges && (!scaled || d.EnsureSmoothTarget(sceneSize))) {
      const bool intoTexture = scaled;
      glBindFramebuffer(GL_FRAMEBUFFER, intoTexture ? d.smoothFbo : 0);
      if (intoTexture) glViewport(0, 0, sceneSize.x, sceneSize.y);
      else glViewport(at.x, at.y, sceneSize.x, sceneSize.y);
      // glUniform2f acts on the program in use, so this one must be bound before the texel size is
      // set, even though FullScreenPass binds it again.
      glUseProgram(d.smoothProgram);
      glUniform2f(d.uSmoothTexel, 1.0f / static_cast<float>(sceneSize.x), 1.0f / static_cast<float>(sceneSize.y));
      d.FullScreenPass(d.smoothProgram, d.uSmoothScene, d.uSmoothDepth, picture);
      // Zero means that the picture is already on the screen and the scaling pass is skipped. If
      // smoothing was off or its target failed, picture is still the scene texture and gets copied
      // up unsmoothed.
      picture = intoTexture ? d.smoothColor : 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (picture) {
      glViewport(at.x, at.y, size.x, size.y);
      d.ScalePass(picture);
    }
  }

  // Inset views and passes have changed the viewport, and the overlay needs the whole target box
  // again.
  glViewport(at.x, at.y, size.x, size.y);
  d.DrawOverlay(frame);
  d.CheckErrors("Draw");
}

// Draws the views flagged overScreens, which Draw skips, on top of what is already in the
// framebuffer. They use target pixels without the render scale, and fog and sky stay off.
void Renderer::DrawOverScreens(const RenderFrame& frame) {
  Impl& d = *_impl;
  const glm::ivec2 size = frame.targetSize;
  if (!d.ready || size.x <= 0 || size.y <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (const auto& view : frame.views) {
    if (!view.overScreens) continue;
    const int x0 = std::clamp(static_cast<int>(std::lround(view.rect.x)), 0, size.x);
    const int y0 = std::clamp(static_cast<int>(std::lround(view.rect.y)), 0, size.y);
    const int x1 = std::clamp(static_cast<int>(std::lround(view.rect.x + view.rect.width)), 0, size.x);
    const int y1 = std::clamp(static_cast<int>(std::lround(view.rect.y + view.rect.height)), 0, size.y);
    if (x1 <= x0 || y1 <= y0) continue;
    const int glY = size.y - y1;
    glViewport(x0, glY, x1 - x0, y1 - y0);
    glScissor(x0, glY, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Only depth is cleared, so the finished picture shows through around the objects.
    glClear(GL_DEPTH_BUFFER_BIT);
    d.DrawView(frame, view.camera,
               {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                static_cast<float>(y1 - y0)},
               false, false);
    glDisable(GL_SCISSOR_TEST);
  }
  glViewport(0, 0, size.x, size.y);
  d.CheckErrors("DrawOverScreens");
}

// Puts a single overlay on the screen outside Draw. A temporary frame carries it to the shared
// implementation, which reads nothing but the target size and the overlay.
void Renderer::DrawOverlay(const Overlay& overlay, glm::ivec2 targetSize) {
  Impl& d = *_impl;
  if (!d.ready || overlay.Empty() || targetSize.x <= 0 || targetSize.y <= 0) return;
  RenderFrame frame;
  frame.targetSize = targetSize;
  frame.overlay = overlay;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const glm::ivec2 at = d.GlOrigin(targetSize);
  glViewport(at.x, at.y, targetSize.x, targetSize.y);
  glDisable(GL_SCISSOR_TEST);
  d.DrawOverlay(frame);
  d.CheckErrors("DrawOverlay");
}

// Renders the scene as one camera sees it, in this order: opaque, sky, shadows, transparent. The
// caller has set viewport, scissor and clears; rect serves only for the aspect ratio. Sky and
// shadows belong to the main view.
void Renderer::Impl::DrawView(const RenderFrame& frame, const Camera& camera, const PixelRect& rect,
                              bool useFog, bool mainView) {
  const float aspect = rect.height > 0.0f ? rect.width / rect.height : 1.0f;
  const glm::mat4 viewProjection = camera.ViewProjection(aspect);
  const auto planes = FrustumPlanes(viewProjection);
  const glm::vec3 forward = camera.Forward();

  opaque.clear();
  transparent.clear();
  for (uint32_t i = 0; i < frame.instances.size(); ++i) {
    const MeshInstance& inst = frame.instances[i];
    GpuMesh* mesh = Find(inst.mesh);
    if (!mesh) {
      // Skipped counts instances whose mesh was released or never uploaded, apart from those
      // culled, so a wrong id shows up in the stats.
      ++stats.instancesSkipped;
      continue;
    }
    if ((inst.layer & camera.cullingMask) == 0 || inst.tint.a <= 0.0f || mesh->indexCount == 0) {
      ++stats.instancesCulled;
      continue;
    }
    const glm::vec3 centre = glm::vec3(inst.world * glm::vec4(mesh->centre, 1.0f));
    // The longest axis decides, so the sphere still covers the mesh under uneven scaling: axes of
    // 1, 3 and 1 turn a radius of 2 into 6.
    const float scale = std::max({glm::length(glm::vec3(inst.world[0])),
                                  glm::length(glm::vec3(inst.world[1])),
                                  glm::length(glm::vec3(inst.world[2]))});
    const float radius = mesh->radius * scale;
    bool inside = true;
    for (const auto& p : planes) {
      // The sphere is dropped only when it lies wholly behind one plane. With a radius of 2, a
      // centre 3 behind is culled and one 1 behind is kept. Near the frustum's corners an unseen
      // sphere may pass, which costs time but loses nothing.
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
        inside = false;
        break;
      }
    }
    if (!inside) {
      ++stats.instancesCulled;
      continue;
    }
    // A negative determinant means that the matrix reflects the mesh, which reverses its winding.
    // DrawGroups needs this to cull the right faces.
    const bool mirrored = glm::determinant(glm::mat3(inst.world)) < 0.0f;
    // Something as big as the ground would hide nothing if drawn first: it sorts behind the rest.
    const float depth = radius > camera.farClip * 0.5f ? std::numeric_limits<float>::max()
                                                        : glm::dot(centre - camera.position, forward);
    Visible v{inst.mesh.index, mirrored, depth, i};
    (inst.tint.a < 1.0f ? transparent : opaque).push_back(v);
  }
  shadowList.clear();
  const GpuMesh* disc = mainView ? Find(shadowDisc) : nullptr;
  if (disc) {
    for (uint32_t i = 0; i < frame.shadows.size(); ++i) {
      // Here the instance field indexes frame.shadows and not frame.instances; the packing loop
      // below relies on the difference.
      if (frame.shadows[i].darkness > 0.0f) shadowList.push_back({shadowDisc.index, false, 0.0f, i});
    }
  }
  const bool drawSky = mainView && frame.sky.enabled && camera.projection == Projection::Perspective;
  // Returns before any GL state is touched, so an empty view costs no upload.
  if (opaque.empty() && transparent.empty() && shadowList.empty() && !drawSky) return;

  // Brings equal mesh and mirroring together so they become one instanced draw. The instance index
  // as last key gives equal depths a fixed order from frame to frame.
  std::sort(opaque.begin(), opaque.end(), [](const Visible& a, const Visible& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return b.mirrored;
    // Near to far inside a batch: hidden pixels then fail the depth test before shading.
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.instance < b.instance;
  });
  // The batches themselves go nearest first (by their nearest instance), so near things such as
  // the cockpit and the car cover the street before the street is shaded.
  batches.clear();
  // Cuts the sorted list into runs. The first entry of a run is its nearest, because depth rises
  // inside it.
  for (size_t start = 0; start < opaque.size();) {
    size_t end = start + 1;
    while (end < opaque.size() && opaque[end].mesh == opaque[start].mesh &&
           opaque[end].mirrored == opaque[start].mirrored) {
      ++end;
    }
    batches.push_back({start, end, opaque[start].depth});
    start = end;
  }
  std::stable_sort(batches.begin(), batches.end(),
                   [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
  // The list is copied in batch order, since DrawGroups finds its runs again by comparing
  // neighbours. Each pair of mesh and mirroring has one batch, so the reordering neither merges
  // nor splits any.
  ordered.clear();
  for (const auto& b : batches) ordered.insert(ordered.end(), opaque.begin() + b.begin, opaque.begin() + b.end);
  opaque.swap(ordered);
  // Far to near, because blending needs what lies behind to be drawn already. Meshes are not
  // grouped here, so only neighbours that happen to match share a draw call.
  std::sort(transparent.begin(), transparent.end(), [](const Visible& a, const Visible& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.instance < b.instance;
  });

  // The buffer holds opaque, transparent and shadow instances in that order, and the firstInstance
  // arguments below depend on it: with 10 opaque and 4 transparent, the shadows start at 14.
  instanceData.clear();
  for (const auto* list : {&opaque, &transparent}) {
    for (const auto& v : *list) {
      const MeshInstance& inst = frame.instances[v.instance];
      instanceData.push_back({inst.world, inst.tint});
    }
  }
  for (const auto& v : shadowList) {
    instanceData.push_back({frame.shadows[v.instance].world, {0, 0, 0, frame.shadows[v.instance].darkness}});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(instanceData.size() * sizeof(InstanceData));
  // Orphan the old storage so the driver need not wait for the previous view's draws.
  instanceCapacity = std::max(instanceCapacity, bytes);
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData.data());

  glUseProgram(meshProgram);
  glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3fv(uCameraPosition, 1, &camera.position[0]);
  glUniform3fv(uCameraForward, 1, &forward[0]);
  glm::vec3 toLight = -frame.light.direction;
  // A zero direction cannot be normalized, so the light then comes from straight above. DrawSky
  // has the same fallback, which keeps sun and shading in agreement.
  toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
  const glm::vec3 lightColor = frame.light.color * frame.light.intensity;
  glUniform3fv(uToLight, 1, &toLight[0]);
  glUniform3fv(uLightColor, 1, &lightColor[0]);
  glUniform3fv(uAmbient, 1, &frame.ambient[0]);
  glUniform1f(uHemisphere, frame.sky.enabled ? std::clamp(frame.sky.hemisphere, 0.0f, 1.0f) : 0.0f);
  glUniform3fv(uFogColor, 1, &frame.fog.color[0]);
  glUniform2f(uFogRange, frame.fog.start, frame.fog.end);
  glUniform1f(uFogOn, useFog ? 1.0f : 0.0f);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawGroups(opaque, 0);

  // Comes after the opaque meshes with the depth test still on, so it is tested against their
  // depth.
  if (drawSky) {
    DrawSky(frame, camera, aspect);
    // DrawSky has put its own program in use. The mesh program kept its uniforms, so binding it
    // again is enough for the groups that follow.
    glUseProgram(meshProgram);
  }
  if (!shadowList.empty()) {
    // Over the ground and under everything see-through; pulled towards the eye so the disc wins
    // against the road it lies on.
    glEnable(GL_BLEND);
    // Darkens the colour by the disc's alpha and leaves the framebuffer's alpha alone.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Discs do not write depth, so overlapping ones blend instead of cutting each other out.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
    glDisable(GL_CULL_FACE);  // a flat disc: either side may face a camera under a slope
    DrawGroups(shadowList, opaque.size() + transparent.size());
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    // Keep the framebuffer's alpha at 1 so screenshots and compositors see an opaque picture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against the opaque depth but write none, so one of them does
    // not block another drawn later.
    glDepthMask(GL_FALSE);
    DrawGroups(transparent, opaque.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CW);
  glBindVertexArray(0);
}

// Issues one instanced draw for each run of neighbours with the same mesh and mirroring.
// firstInstance is where this list begins in the shared buffer, counted in instances.
void Renderer::Impl::DrawGroups(const std::vector<Visible>& list, size_t firstInstance) {
  size_t start = 0;
  while (start < list.size()) {
    size_t end = start + 1;
    while (end < list.size() && list[end].mesh == list[start].mesh &&
           list[end].mirrored == list[start].mirrored) {
      ++end;
    }
    const GpuMesh& mesh = meshes[list[start].mesh];
    // Our meshes wind clockwise seen from the front; a mirrored instance turns that around.
    glFrontFace(list[start].mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 and ES 3.0 have no base instance for a draw, so the attribute pointers are moved
    // instead. For a list that begins at 14, a run starting at 2 reads from 16 * 80 = 1280 bytes.
    const size_t base = (firstInstance + start) * sizeof(InstanceData);
    // A matrix attribute takes four slots, one for each column of 16 bytes.
    for (GLuint k = 0; k < 4; ++k) {
      glVertexAttribPointer(kInstanceAttrib + k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    const auto count = static_cast<GLsizei>(end - start);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    stats.instancesDrawn += count;
    start = end;
  }
}

// Turns the items into one triangle list and draws it in a single call. The depth test is off and
// item order is kept, so later items cover earlier ones.
void Renderer::Impl::DrawOverlay(const RenderFrame& frame) {
  if (frame.overlay.Empty()) return;
  overlayVertices.clear();
  auto quad = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const uint8_t c[4]) {
    const OverlayVertex a{p0.x, p0.y, uv0.x, uv0.y, {c[0], c[1], c[2], c[3]}};
    const OverlayVertex b{p1.x, p0.y, uv1.x, uv0.y, {c[0], c[1], c[2], c[3]}};
    const OverlayVertex cc{p1.x, p1.y, uv1.x, uv1.y, {c[0], c[1], c[2], c[3]}};
    const OverlayVertex dd{p0.x, p1.y, uv0.x, uv1.y, {c[0], c[1], c[2], c[3]}};
    // Two triangles that share the diagonal from a to cc.
    overlayVertices.insert(overlayVertices.end(), {a, b, cc, a, cc, dd});
    ++stats.overlayQuads;
  };
  // Coordinates of -1 lie outside the atlas and stand for a quad without a glyph picture; plain
  // rectangles and glyphs flagged solid use them.
  const glm::vec2 solid(-1.0f);
  for (const auto& item : frame.overlay.Items()) {
    const uint8_t c[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b),
                          ToByte(item.color.a)};
    // Tested after rounding to a byte: an alpha of 0.001 becomes 0.255, then 0, and the item is
    // left out.
    if (c[3] == 0) continue;
    if (item.kind == OverlayItem::Kind::Rect) {
      if (item.rect.width <= 0.0f || item.rect.height <= 0.0f) continue;
      quad({item.rect.x, item.rect.y}, {item.rect.x + item.rect.width, item.rect.y + item.rect.height},
           solid, solid, c);
      continue;
    }
    glyphs.clear();
    font->Layout(item.text, {item.rect.x, item.rect.y}, item.size, item.align, glyphs);
    for (const auto& g : glyphs) {
      quad(g.p0, g.p1, g.solid ? solid : g.uv0, g.solid ? solid : g.uv1, c);
    }
  }
  if (overlayVertices.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlayProgram);
  glUniform2f(uScreenSize, static_cast<float>(frame.targetSize.x),
              static_cast<float>(frame.targetSize.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glUniform1i(uAtlas, 0);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  const auto bytes = static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(OverlayVertex));
  // The whole capacity is allocated anew without data, so the driver can hand out fresh memory
  // while earlier draws still read the old; then just the used part is filled.
  overlayCapacity = std::max(overlayCapacity, bytes);
  glBufferData(GL_ARRAY_BUFFER, overlayCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, overlayVertices.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(overlayVertices.size()));
  ++stats.passDraws;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::DrawSky(const RenderFrame& frame, const Camera& camera, float aspect) {
  // Half the view's height at distance 1. With 60 degrees that is about 0.577, and at 16:9 the
  // half width is about 1.026. Scaling right and up by these makes forward + x * right + y * up
  // the ray through screen point (x, y), each from -1 to 1.
  const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const glm::vec3 forward = camera.Forward(), right = camera.Right() * tanY * aspect, up = camera.Up() * tanY;
  glm::vec3 toLight = -frame.light.direction;
  toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
  const glm::vec3 sun = frame.light.color * frame.light.intensity;
  glUseProgram(skyProgram);
  glUniform2i(uSkyGrid, shaders::kSkyColumns, shaders::kSkyRows);
  glUniform3fv(uSkyForward, 1, &forward[0]);
  glUniform3fv(uSkyRight, 1, &right[0]);
  glUniform3fv(uSkyUp, 1, &up[0]);
  glUniform3fv(uSkyHorizon, 1, &frame.sky.horizon[0]);
  glUniform3fv(uSkyZenith, 1, &frame.sky.zenith[0]);
  glUniform3fv(uSkyToLight, 1, &toLight[0]);
  glUniform3fv(uSkySun, 1, &sun[0]);
  // Below the horizon the gradient is the horizon's colour, which the clear has put there: only the
  // rows with a corner that looks upwards are drawn (a ray's height is linear across the screen,
  // so a row's highest point is at a corner, and those rows are one run even with the camera rolled).
  int firstRow = shaders::kSkyRows, endRow = 0;
  for (int row = 0; row < shaders::kSkyRows; ++row) {
    // The lower and upper edge of the row on a screen running from -1 to 1. With 8 rows, row 4
    // would span 0 to 0.25.
    const float y0 = static_cast<float>(row) / shaders::kSkyRows * 2.0f - 1.0f;
    const float y1 = static_cast<float>(row + 1) / shaders::kSkyRows * 2.0f - 1.0f;
    bool upwards = false;
    for (float y : {y0, y1})
      for (float x : {-1.0f, 1.0f}) upwards = upwards || (forward + x * right + y * up).y > 0.0f;
    if (upwards) {
      firstRow = std::min(firstRow, row);
      endRow = row + 1;
    }
  }
  // The camera looks down far enough that no row reaches above the horizon, and the clear colour
  // already fills the background.
  if (firstRow >= endRow) return;
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // Core profiles refuse to draw without a vertex array. This one has no attributes enabled, so
  // the vertex shader gets no vertex data from buffers.
  glBindVertexArray(emptyVao);
  // Each grid cell is two triangles, six vertices. Vertices are numbered row by row, so leaving
  // out the lower rows is just a larger first vertex.
  constexpr int kRowVertices = shaders::kSkyColumns * 6;
  glDrawArrays(GL_TRIANGLES, firstRow * kRowVertices, (endRow - firstRow) * kRowVertices);
  ++stats.passDraws;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Runs a program over the whole viewport with the texture on unit 0. The caller binds the target
// framebuffer and viewport, and the target must not be the one the texture belongs to.
void Renderer::Impl::FullScreenPass(GLuint program, GLint sceneUniform, GLint depthUniform, GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(program);
  glUniform1f(depthUniform, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(sceneUniform, 0);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.passDraws;
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Depth writes go back on, because a later depth clear would otherwise have no effect.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Stretches the texture over the viewport the caller has set. The bilinear filter from
// MakeColorTexture does the smoothing between pixels.
void Renderer::Impl::ScalePass(GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(scaleProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(uScaleScene, 0);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats.passDraws;
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Reuses the target while the size stays the same and rebuilds it otherwise. It leaves framebuffer
// 0 bound when it builds, so callers must bind their target after this call.
bool Renderer::Impl::EnsureSmoothTarget(glm::ivec2 size) {
  if (smoothFbo && size == smoothSize) return true;
  if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
  if (smoothColor) glDeleteTextures(1, &smoothColor);
  smoothColor = MakeColorTexture(size);
  glGenFramebuffers(1, &smoothFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: the {}x{} smoothing target is incomplete (0x{:04x}); edges are not smoothed",
               size.x, size.y, static_cast<unsigned>(status));
    glDeleteFramebuffers(1, &smoothFbo);
    glDeleteTextures(1, &smoothColor);
    smoothFbo = smoothColor = 0;
    smoothSize = glm::ivec2(0);
    // Draw then goes on with the unsmoothed scene texture and scales that up.
    smoothEdges = false;
    return false;
  }
  smoothSize = size;
  return true;
}

bool Renderer::Impl::EnsureSceneTarget(glm::ivec2 size) {
  if (sceneFbo && size == sceneSize) return true;
  // Also frees the smoothing target, which has the same size and is made again when next needed.
  FreeSceneTarget();
  glGenFramebuffers(1, &sceneFbo);
  sceneColor = MakeColorTexture(size);
  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: the {}x{} scene target is incomplete (0x{:04x}); drawing straight to the screen",
               size.x, size.y, static_cast<unsigned>(status));
    // Removing the half-made target sets sceneFbo to 0, which tells Draw to use the screen.
    FreeSceneTarget();
    smoothEdges = false;
    renderScale = 1.0f;
    return false;
  }
  sceneSize = size;
  return true;
}

// Runs before each Draw that has an automatic setting. A hardware GPU gets full scale; a software
// rasterizer gets a scale that depends on the target size.
void Renderer::Impl::ChooseQuality(glm::ivec2 size) {
  if (autoSmooth) smoothEdges = true;
  if (!autoScale) return;
  if (!software) {
    renderScale = 1.0f;
    return;
  }
  // Two software rasterizer threads keep 60 frames a second, smoothed, up to about this many 3D
  // pixels (smoothing runs at the 3D picture's resolution, so it costs in step with the scene); the
  // scale goes down in sixteenths, which the bilinear scaling hides, to stay as near it as it can.
  constexpr float kSoftwarePixels = 180'000.0f;
  const float pixels = static_cast<float>(size.x) * static_cast<float>(size.y);
  // The square root turns a ratio of areas into one of sides. 1280x720 has 921,600 pixels: the
  // root is about 0.442, times 16 is 7.07, rounded down 7, so the scale is 0.4375 and the picture
  // 560x315. Rounding down keeps it within the budget until the floor of 0.25 takes over.
  renderScale = pixels <= kSoftwarePixels
                    ? 1.0f
                    : std::max(0.25f, std::floor(std::sqrt(kSoftwarePixels / pixels) * 16.0f) / 16.0f);
}

void Renderer::Impl::FreeSceneTarget() {
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) glDeleteTextures(1, &sceneColor);
  if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
  if (smoothColor) glDeleteTextures(1, &smoothColor);
  sceneFbo = sceneColor = sceneDepth = smoothFbo = smoothColor = 0;
  sceneSize = smoothSize = glm::ivec2(0);
}

// Copies the last drawn target out of the framebuffer that is bound, so call it after drawing and
// before the buffers are swapped. Returns an empty bitmap when nothing has been drawn.
Bitmap Renderer::ReadPixels() const {
  Bitmap image;
  const glm::ivec2 size = _impl->lastTarget;
  if (!_impl->ready || size.x <= 0 || size.y <= 0) return image;
  image.width = size.x;
  image.height = size.y;
  const size_t row = static_cast<size_t>(size.x) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size.y));
  // Rows are packed without padding, matching the row size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const glm::ivec2 at = _impl->GlOrigin(size);
  glReadPixels(at.x, at.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgba.resize(bottomUp.size());
  // GL delivers the bottom row first and the bitmap wants the top row first: with a height of 720,
  // row 0 comes from row 719.
  for (int y = 0; y < size.y; ++y) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(size.y - 1 - y) * row, row);
  }
  // Makes the picture opaque, whatever alpha the framebuffer holds.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool Renderer::SaveScreenshotPng(const std::filesystem::path& path) const {
  Bitmap image = ReadPixels();
  if (image.Empty()) {
    Log::Error("Renderer: no frame to save to {}", path.string());
    return false;
  }
  return WritePng(path, image);
}

void Renderer::Finish() const {
  // Blocks until the GPU has carried out the commands given so far.
  if (_impl->ready) glFinish();
}

// Call once after each frame's drawing. It queues a fence and keeps the number of unfinished
// frames within framesInFlight, so the CPU cannot run far ahead and add delay to input.
void Renderer::EndFrame() {
  Impl& d = *_impl;
  if (!d.ready) return;
  d.fences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  // Drop the frames that are done; wait for the oldest while too many are still queued.
  while (!d.fences.empty()) {
    // With a limit of 2, a third fence makes the loop wait for the oldest; the two left are then
    // only polled with a timeout of 0.
    const bool tooMany = static_cast<int>(d.fences.size()) > d.framesInFlight;
    const GLuint64 timeout = tooMany ? 1'000'000'000ull : 0;  // a second at most: never hang on a lost GPU
    const GLenum r = glClientWaitSync(d.fences.front(), GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
    if (r == GL_TIMEOUT_EXPIRED && !tooMany) break;
    if (r == GL_TIMEOUT_EXPIRED) Log::Warning("Renderer: a frame took over a second on the GPU");
    // Reached for a finished frame, for a failed wait and for one that ran out of time, so every
    // pass of the loop either removes a fence or leaves.
    glDeleteSync(d.fences.front());
    d.fences.pop_front();
  }
}

// The count left by the last EndFrame; the fences are not polled again here.
int Renderer::FramesInFlight() const { return static_cast<int>(_impl->fences.size()); }

// Applies from the next Draw and ends the automatic choice of scale; smoothing stays automatic if
// it was.
void Renderer::SetRenderScale(float scale) {
  _impl->renderScale = std::clamp(scale, 0.25f, 1.0f);
  _impl->autoScale = false;
}
float Renderer::RenderScale() const { return _impl->renderScale; }
void Renderer::SetSmoothEdges(bool on) {
  _impl->smoothEdges = on;
  _impl->autoSmooth = false;
}
bool Renderer::SmoothsEdges() const { return _impl->smoothEdges; }
bool Renderer::IsSoftware() const { return _impl->software; }

}  // namespace engine

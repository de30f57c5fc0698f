// Draws real frames through an offscreen window (SDL's "offscreen" driver on Mesa EGL) and reads
// the pixels back. Everything here needs a GL 3.3 core / GLES 3.0 context; when none comes up the
// tests fail and say why, they do not skip.
#include "engine/core/log.h"
#include "engine/image/image.h"
#include "engine/mesh/mesh_shapes.h"
#include "engine/mesh/ribbon.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"
#include "test_support/pixels.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

using engine::Bitmap;
using engine::MeshData;
using engine::MeshId;
using engine::MeshInstance;
using engine::RenderFrame;
using engine::Renderer;
using engine::Window;

namespace {

// Takes a point in target pixels, as Project returns it, drops the fraction and clamps to the
// picture. A point projected outside the view therefore reads the nearest edge pixel instead of
// failing, so a probe must be chosen to lie in view or to hold at the edge too.
glm::u8vec4 PixelAt(const Bitmap& img, glm::vec3 screen) {
  int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
  int y = std::clamp(static_cast<int>(screen.y), 0, img.height - 1);
  return img.Pixel(x, y);
}

// A box whose six faces carry their own colours, in MakeBox's face order.
const glm::vec3 kFaceColors[6] = {{1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0}};
// Used as an index into kFaceColors, so the two orders must change together.
enum Face { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };
// The division by 4 relies on MakeBox giving each face four vertices in a row: colours 0 to 3 get
// entry 0 (red, PlusX) and 20 to 23 get entry 5 (yellow, MinusZ). More than 24 vertices would read
// past the table.
MeshData FaceColoredBox() {
  MeshData box = engine::MakeBox({2, 2, 2});
  for (size_t i = 0; i < box.colors.size(); ++i) box.colors[i] = glm::vec4(kFaceColors[i / 4], 1);
  return box;
}

// Flat vertex colours on screen: full ambient, no sun, no fog.
void Unlit(RenderFrame& f) {
  // With these three settings a vertex colour times its tint reaches the screen unchanged, which
  // is what lets the tests compare pixels with a tolerance of 1 to 3 levels.
  f.ambient = glm::vec3(1);
  f.light.intensity = 0;
  f.fog.enabled = false;
}

}  // namespace

// One window and one renderer serve the whole suite, while the frame and the list of uploaded
// meshes are new for each test. Anything a test changes on the window or renderer themselves stays
// for the next one, so the test has to put it back.
class RenderWindowTest : public ::testing::Test {
 protected:
  // The driver variable must be set before the window starts SDL, and the renderer can only start
  // once the window has made a GL context. A failure is kept in error_ and not raised here; SetUp
  // reports it for each test.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions options;
    options.title = "render test";
    options.vsync = false;
    window_ = Window::Create(options, &error_);
    if (!window_) return;
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init()) error_ = "the renderer did not start (see the log above)";
    engine::PinLoadedLibraries();
  }
  static void TearDownTestSuite() {
    // The renderer goes first because its GL objects live in the context that the window owns.
    renderer_.reset();
    window_.reset();
  }

  // A fatal failure here stops the test body from running, so the tests can use window_ and
  // renderer_ without checking them. gtest still calls TearDown afterwards, which is why that one
  // does check renderer_.
  void SetUp() override {
    ASSERT_TRUE(window_) << "cannot open an offscreen GL window: " << error_
                         << "\n(needs SDL2 with the offscreen driver and Mesa EGL: scripts/setup)";
    ASSERT_TRUE(renderer_ && renderer_->IsReady()) << error_;
    frame_ = RenderFrame{};
    // Project and the pixel probes take the picture's size from here, so it has to match what the
    // window really draws to.
    frame_.targetSize = window_->DrawableSize();
  }
  void TearDown() override {
    if (renderer_) {
      // The list also holds ids that a test has already released, such as "gone" and "trail", so
      // Release is given stale ids here as well.
      for (MeshId id : uploaded_) renderer_->Release(id);
    }
  }

  // For meshes that must be accepted. A mesh meant to be refused goes straight to
  // renderer_->Upload, since an invalid id fails the test here.
  MeshId Upload(const MeshData& mesh) {
    MeshId id = renderer_->Upload(mesh);
    EXPECT_TRUE(id.IsValid());
    uploaded_.push_back(id);
    return id;
  }
  Bitmap DrawAndRead() {
    renderer_->Draw(frame_);
    // Read before the swap: once the buffers are swapped, the contents of the back buffer are no
    // longer defined.
    Bitmap img = renderer_->ReadPixels();
    window_->SwapBuffers();
    return img;
  }
  engine::PixelRect Full() const {
    return {0, 0, static_cast<float>(frame_.targetSize.x), static_cast<float>(frame_.targetSize.y)};
  }
  // Uses the camera frame_ holds at the moment of the call, not the one last drawn with. Set the
  // camera before drawing and leave it alone until the probes are done.
  glm::vec3 Project(glm::vec3 world) const {
    return engine::WorldToScreenPoint(frame_.camera, world, Full());
  }

  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  // Filled by a failed Window::Create or a failed Init, and printed by SetUp.
  static inline std::string error_;
  RenderFrame frame_;
  std::vector<MeshId> uploaded_;
};

TEST_F(RenderWindowTest, SceneWithFogOverlayAndTextSavesAReadablePng) {
  // The overlay rectangles and fixed probes below are written in pixels for this size, so a
  // different default window size should stop the test here and not further down with a puzzling
  // colour.
  ASSERT_EQ(frame_.targetSize, glm::ivec2(720, 1280));
  const glm::vec3 sky(0.55f, 0.75f, 0.95f), fog(0.85f, 0.8f, 0.7f);
  frame_.clearColor = glm::vec4(sky, 1);
  // On, with its colour, then the distances where it starts and where it is complete.
  frame_.fog = {true, fog, 30.0f, 150.0f};
  frame_.camera.position = {0, 6, -12};
  frame_.camera.rotation = engine::LookRotation(glm::vec3(0, 1, 10) - frame_.camera.position);

  MeshId ground = Upload(engine::MakePlane({400, 400}, {0.35f, 0.55f, 0.3f, 1}));
  MeshId box = Upload(engine::MakeBox({2, 2, 2}));
  // Raised 0.02 above the ground plane, because two surfaces at the same height would fight over
  // the depth test and flicker through each other.
  MeshId road = Upload(engine::MakeRibbon({{0, 0.02f, -20}, {0, 0.02f, 20}, {15, 0.02f, 40}},
                                          {.width = 6, .color = {0.25f, 0.25f, 0.28f, 1}}));
  // Each entry is a mesh, its world matrix, a tint and a layer mask. The last box is 40 units wide
  // after scaling and its near face is at z 280, 292 from the camera along z and well past the
  // fog's end at 150.
  frame_.instances = {
      {ground, glm::mat4(1.0f), glm::vec4(1), 1},
      {road, glm::mat4(1.0f), glm::vec4(1), 1},
      {box, engine::Trs({-3, 1, 2}), {0.9f, 0.15f, 0.1f, 1}, 1},
      {box, engine::Trs({4, 1.5f, 8}, glm::angleAxis(0.6f, glm::vec3(0, 1, 0)), {1, 1.5f, 1}),
       {0.15f, 0.3f, 0.9f, 1}, 1},
      {box, engine::Trs({0, 10, 300}, glm::quat(1, 0, 0, 0), glm::vec3(20)), {1, 1, 0, 1}, 1},
  };
  const engine::PixelRect panel{40, 40, 640, 120};
  const glm::vec3 panelColor(0.1f, 0.1f, 0.2f);
  const std::string text = "CASH 1250";
  const float textSize = 64;
  // The panel is added before its text, and the white pixel count below depends on the text ending
  // up on top.
  frame_.overlay.AddRect(panel, glm::vec4(panelColor, 1));
  frame_.overlay.AddText({60, 68}, textSize, {1, 1, 1, 1}, text);
  frame_.overlay.AddRect({40, 1100, 640, 80}, {0, 0, 0, 0.5f});
  // The final digit is written as \x35 because a hex escape swallows every hex digit that follows
  // it: \xAB5 would be read as one value too large for a char.
  frame_.overlay.AddText({360, 1118}, 32, {1, 0.9f, 0.3f, 1}, "TAP TO PLAY \xE2\x80\x94 Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t \xE2\x82\xAB\x35", engine::TextAlign::Center);
  frame_.overlay.AddText({360, 1200}, 22, {1, 1, 1, 1}, "\xD0\xA3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C 5 \xC2\xB7 Caf\xC3\xA9 \xC2\xB7 small text, 22 px", engine::TextAlign::Center);

  renderer_->Draw(frame_);
  TempDir dir;
  // Takes the place of ReadPixels in this test, so it too has to come before the swap.
  ASSERT_TRUE(renderer_->SaveScreenshotPng(dir / "scene.png"));
  window_->SwapBuffers();
  // Keeps a copy for a person to look at when the variable is set. The folder must already exist,
  // otherwise copy_file throws and the test fails.
  if (const char* keep = std::getenv("CURBSIDE_SCREENSHOT_DIR")) {
    std::filesystem::copy_file(dir / "scene.png", std::filesystem::path(keep) / "render_scene.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  auto loaded = engine::ReadImageFile(dir / "scene.png");
  ASSERT_TRUE(loaded);
  const Bitmap& img = *loaded;
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);

  // Looks at every second pixel in both directions and keeps the top 4 bits of each channel, so
  // slight shading differences count as one colour. For example (255, 128, 0) becomes 15, 8, 0 and
  // is stored as 3968.
  std::set<int> colours;
  for (int y = 0; y < img.height; y += 2) {
    for (int x = 0; x < img.width; x += 2) {
      auto p = img.Pixel(x, y);
      colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
    }
  }
  EXPECT_GE(colours.size(), 12u) << "the picture is nearly blank";

  // Compared with the plain clear colour although fog is on: the fog tints geometry, not the empty
  // background.
  EXPECT_TRUE(Near(img.Pixel(10, 300), sky, 2)) << Show(img.Pixel(10, 300));
  glm::u8vec4 red = PixelAt(img, Project({-3, 1, 1}));  // the red box's near face
  EXPECT_GT(red.r, 100) << Show(red);
  // A ratio, because lighting and a little fog change the brightness by an amount this test does
  // not want to pin down.
  EXPECT_GT(red.r, 2 * red.g) << Show(red);
  glm::u8vec4 far = PixelAt(img, Project({0, 10, 290}));  // the far box, beyond the fog's end
  EXPECT_TRUE(Near(far, fog, 3)) << Show(far);
  glm::u8vec4 ground1 = PixelAt(img, Project({-10, 0, -2}));  // near ground, before the fog
  EXPECT_GT(ground1.g, ground1.r + 20) << Show(ground1);
  glm::u8vec4 asphalt = PixelAt(img, Project({0, 0, 0}));
  // The road colour is nearly grey, so red and blue must be close. Together with the next check
  // this shows that the ribbon covers the green plane.
  EXPECT_LT(std::abs(asphalt.r - asphalt.b), 20) << Show(asphalt);
  EXPECT_LT(asphalt.g, ground1.g) << Show(asphalt);

  // The panel shows through where there is no text, and the text is there, in white, where the
  // font says it is.
  EXPECT_TRUE(Near(img.Pixel(45, 45), panelColor, 2)) << Show(img.Pixel(45, 45));
  const glm::vec2 extent = renderer_->GetFont().Measure(text, textSize);
  // Keeps the text's end below x 660, so the strip searched for stray white further down, which
  // runs to 670, is never empty.
  ASSERT_LT(60 + extent.x, panel.x + panel.width - 20);
  // Counts near-white pixels in a rectangle whose right and bottom edges are excluded. The panel's
  // brightest channel is 0.2, about 51, so only text can pass 200.
  auto whiteIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        auto p = img.Pixel(x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
      }
    }
    return n;
  };
  const int textArea = static_cast<int>(extent.x * extent.y);
  const int inText = whiteIn(60, 68, 60 + static_cast<int>(extent.x), 68 + static_cast<int>(extent.y));
  EXPECT_GT(inText, textArea / 12) << "too few text pixels";
  // Starts 4 pixels after the measured end to leave room for softened glyph edges. White beyond
  // that would mean Measure and the drawn text disagree.
  EXPECT_EQ(whiteIn(60 + static_cast<int>(extent.x) + 4, 50, 670, 150), 0);
  EXPECT_EQ(whiteIn(40, 40, 680, 62), 0) << "text above its line box";
  // Half-transparent black over the scene darkens it, it does not hide it.
  glm::u8vec4 shaded = img.Pixel(360, 1140);
  EXPECT_GT(shaded.g, 10);
  EXPECT_LT(shaded.g, 200);
}

TEST_F(RenderWindowTest, GameCoordinatesAndWindingSurviveTheGlConversion) {
  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  MeshId box = Upload(FaceColoredBox());
  // From this corner the +X, +Y and -Z sides are visible, and the three probes below are the
  // centres of those sides.
  frame_.camera.position = {4, 3, -6};
  frame_.camera.rotation = engine::LookRotation(-frame_.camera.position);

  struct Case {
    const char* name;
    glm::mat4 world;
    Face seenOnRight;  // the face at world +X
  };
  // Scaling x by -1 has a negative determinant, which turns the winding of every triangle round. A
  // renderer that culls by winding and ignored this would drop the outsides and show the inner
  // walls. The mirror also moves the MinusX face to world +X, hence the different expected colour.
  const Case cases[] = {
      {"plain", glm::mat4(1.0f), PlusX},
      // A mirrored copy (left wheels made from right ones) still shows its outside.
      {"mirrored", glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), MinusX},
  };
  for (const auto& c : cases) {
    frame_.instances = {{box, c.world, glm::vec4(1), 1}};
    Bitmap img = DrawAndRead();
    EXPECT_TRUE(Near(PixelAt(img, Project({1, 0, 0})), kFaceColors[c.seenOnRight], 2))
        << c.name << " +X side " << Show(PixelAt(img, Project({1, 0, 0})));
    EXPECT_TRUE(Near(PixelAt(img, Project({0, 0, -1})), kFaceColors[MinusZ], 2))
        << c.name << " front " << Show(PixelAt(img, Project({0, 0, -1})));
    EXPECT_TRUE(Near(PixelAt(img, Project({0, 1, 0})), kFaceColors[PlusY], 2))
        << c.name << " top " << Show(PixelAt(img, Project({0, 1, 0})));
    // +X is on the right of the picture, as in the game.
    EXPECT_GT(Project({1, 0, 0}).x, Project({-1, 0, -1}).x);
  }
}

TEST_F(RenderWindowTest, InstancesAreGroupedIntoOneDrawPerMesh) {
  MeshId box = Upload(engine::MakeBox({0.8f, 0.8f, 0.8f}, {0.8f, 0.7f, 0.6f, 1}));
  MeshId tree = Upload(engine::MakeCone(0.5f, 2, 6, {0.1f, 0.5f, 0.1f, 1}));
  MeshId gone = Upload(engine::MakeBox({1, 1, 1}));
  renderer_->Release(gone);
  // Releasing makes the id stale at once. It is still put in the frame below, to be counted as
  // skipped.
  EXPECT_FALSE(renderer_->IsValid(gone));

  frame_.camera.projection = engine::Projection::Orthographic;
  // Half the height of the view, so 120 units are visible from bottom to top and 60 * 720 / 1280 =
  // 33.75 to either side. The boxes, x -30 to 29 and z -25 to 24, and the trees at z 30 all fit,
  // so none of them is culled by accident.
  frame_.camera.orthographicSize = 60;
  frame_.camera.position = {0, 50, 0};
  // Looking straight down, an up vector along y would be parallel to the view, so +Z is given as
  // the top of the picture.
  frame_.camera.rotation = engine::LookRotation({0, -1, 0}, {0, 0, 1});
  for (int i = 0; i < 3000; ++i) {
    // Interleaved with the trees so grouping, not list order, makes the batches.
    frame_.instances.push_back({box, engine::Trs({(i % 60) - 30.0f, 0, (i / 60) - 25.0f}), glm::vec4(1), 1});
    // Runs for i = 0, 600, 1200, 1800 and 2400: five trees, at x 0 to 24.
    if (i % 600 == 0) frame_.instances.push_back({tree, engine::Trs({i / 100.0f, 0, 30}), glm::vec4(1), 1});
  }
  frame_.instances.push_back({gone, glm::mat4(1.0f), glm::vec4(1), 1});
  frame_.instances.push_back({box, engine::Trs({0, 80, 0}), glm::vec4(1), 1});  // above the camera
  frame_.instances.push_back({box, glm::mat4(1.0f), glm::vec4(1), 4});          // layer not shown
  // The mask is 3, and 3 & 4 is 0, so the box on layer 4 is left out.
  frame_.camera.cullingMask = 1 | 2;

  // Has to exist before Draw to catch what Draw logs.
  engine::LogCapture log;
  renderer_->Draw(frame_);
  const auto& s = renderer_->LastStats();
  // One draw for boxes and one for trees. Drawn is 3000 boxes plus 5 trees; culled is the box
  // above the camera and the one on the hidden layer; skipped is the released mesh, which counts
  // as neither.
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_EQ(s.instancesDrawn, 3005);
  EXPECT_EQ(s.instancesCulled, 2);
  EXPECT_EQ(s.instancesSkipped, 1);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "GL error"));
  window_->SwapBuffers();
}

TEST_F(RenderWindowTest, SeeThroughTintIsDrawnAfterSolidsAndBlends) {
  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  frame_.camera.position = {0, 0, -5};
  MeshId quad = Upload(engine::MakeQuad({4, 4}));
  frame_.instances = {
      // Listed first, in front: must still blend over the solid one behind it.
      {quad, engine::Trs({0, 0, 0}), {0, 0, 1, 0.5f}, 1},
      // Behind the solid wall: hidden however it is listed.
      {quad, engine::Trs({0, 0, 4}, glm::quat(1, 0, 0, 0), glm::vec3(3)), {0, 1, 0, 0.5f}, 1},
      {quad, engine::Trs({0, 0, 2}, glm::quat(1, 0, 0, 0), glm::vec3(2)), {1, 0, 0, 1}, 1},
  };
  Bitmap img = DrawAndRead();
  glm::u8vec4 centre = PixelAt(img, Project({0, 0, 0}));
  // Half blue over the red wall gives (0.5, 0, 0.5). Any green would mean the pane behind the wall
  // got past the depth test.
  EXPECT_TRUE(Near(centre, {0.5f, 0, 0.5f}, 3)) << Show(centre);
  // Seen from z -5, the blue pane's edge at 2 covers the wall at z 2 only up to 2 * 7 / 5 = 2.8,
  // so a point 3 up shows the wall alone.
  glm::u8vec4 wallOnly = PixelAt(img, Project({3, 3, 2}));
  EXPECT_TRUE(Near(wallOnly, {1, 0, 0}, 2)) << Show(wallOnly);
  EXPECT_EQ(img.Pixel(0, 0).a, 255);
  // Far to near: a nearer see-through pane is blended last.
  frame_.instances = {
      {quad, engine::Trs({0, 0, -1}), {1, 1, 1, 0.5f}, 1},
      {quad, engine::Trs({0, 0, 1}), {0, 0, 1, 0.5f}, 1},
  };
  centre = PixelAt(DrawAndRead(), Project({0, 0, 0}));
  // Over black, blue first gives (0, 0, 0.5), then white gives (0.5, 0.5, 0.75). Blending in list
  // order would put blue on top and give (0.25, 0.25, 0.75).
  EXPECT_TRUE(Near(centre, {0.5f, 0.5f, 0.75f}, 3)) << Show(centre);
}

TEST_F(RenderWindowTest, SecondaryViewDrawsItsOwnLayersInItsCorner) {
  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  frame_.camera.position = {0, 2, -10};
  frame_.camera.cullingMask = 1;
  MeshId box = Upload(engine::MakeBox({2, 2, 2}));
  frame_.instances = {
      {box, glm::mat4(1.0f), {1, 1, 0, 1}, 2},                 // the map's marker only
      {box, engine::Trs({0, 0, 10}), {0, 1, 0, 1}, 1 | 2},    // both
  };
  engine::SecondaryView map;
  // Its centre is pixel (580, 140), where the marker at the world origin must appear because the
  // map's camera stands right above it.
  map.rect = {470, 30, 220, 220};
  map.background = {0.4f, 0.1f, 0.4f, 1};
  map.camera.projection = engine::Projection::Orthographic;
  // 40 units over 220 pixels is 5.5 pixels a unit, so the box at z 10 lies 55 pixels above the
  // centre, at y 85.
  map.camera.orthographicSize = 20;
  map.camera.position = {0, 50, 0};
  map.camera.rotation = engine::LookRotation({0, -1, 0}, {0, 0, 1});
  map.camera.cullingMask = 2;
  frame_.views.push_back(map);

  Bitmap img = DrawAndRead();
  EXPECT_TRUE(Near(img.Pixel(475, 35), {0.4f, 0.1f, 0.4f}, 2)) << Show(img.Pixel(475, 35));
  EXPECT_TRUE(Near(img.Pixel(580, 140), {1, 1, 0}, 2)) << Show(img.Pixel(580, 140));
  // 10 m ahead is a quarter of the map's height above its centre.
  EXPECT_TRUE(Near(img.Pixel(580, 85), {0, 1, 0}, 2)) << Show(img.Pixel(580, 85));
  // Outside the corner the map leaves nothing, and the main view does not show the marker.
  EXPECT_TRUE(Near(img.Pixel(465, 140), {0, 0, 0}, 2)) << Show(img.Pixel(465, 140));
  EXPECT_TRUE(Near(PixelAt(img, Project({0, 0, -1})), {0, 0, 0}, 2));
  // The line of sight to this face crosses z 0 at a height of about 0.95, inside the marker's box.
  // A marker drawn in the main view by mistake would hide the green.
  EXPECT_TRUE(Near(PixelAt(img, Project({0, 0, 9})), {0, 1, 0}, 2));
}

TEST_F(RenderWindowTest, BadMeshesAreRefusedAndUpdatesReplaceContents) {
  engine::LogCapture log;
  MeshData broken = engine::MakeBox({1, 1, 1});
  // Points far past the box's last vertex. The same broken mesh is used again below to test
  // Update.
  broken.indices.push_back(999);
  EXPECT_FALSE(renderer_->Upload(broken).IsValid());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Renderer: mesh rejected"));

  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  frame_.camera.position = {0, 0, -5};
  // An empty mesh is valid: it gets an id, draws nothing and can be filled later through Update.
  MeshId trail = Upload(MeshData{});  // a brake mark with no points yet
  frame_.instances = {{trail, glm::mat4(1.0f), glm::vec4(1), 1}};
  EXPECT_TRUE(Near(DrawAndRead().Pixel(360, 640), {0, 0, 0}, 1));
  ASSERT_TRUE(renderer_->Update(trail, engine::MakeQuad({3, 3}, {0, 1, 0, 1})));
  EXPECT_TRUE(Near(DrawAndRead().Pixel(360, 640), {0, 1, 0}, 2));
  // A refused update must leave the old contents whole, so the next picture is still green.
  EXPECT_FALSE(renderer_->Update(trail, broken));
  EXPECT_TRUE(Near(DrawAndRead().Pixel(360, 640), {0, 1, 0}, 2));

  // A released id stays dead even when its slot is reused.
  renderer_->Release(trail);
  MeshId reused = Upload(engine::MakeQuad({3, 3}, {1, 0, 0, 1}));
  EXPECT_EQ(reused.index, trail.index);
  EXPECT_FALSE(renderer_->IsValid(trail));
  EXPECT_FALSE(renderer_->Update(trail, engine::MakeQuad({1, 1})));
  // The frame still lists the old id, whose slot now holds the red quad. Black shows that the
  // renderer compares more than the index; otherwise red would appear.
  EXPECT_TRUE(Near(DrawAndRead().Pixel(360, 640), {0, 0, 0}, 1));
  EXPECT_EQ(renderer_->LastStats().instancesSkipped, 1);
}

TEST_F(RenderWindowTest, PointerEventsArriveAsFingerZeroInPixels) {
  engine::Input input;
  engine::InputRouter router(input);
  // Pointer positions are given in window units while Input reports drawable pixels. The two
  // differ on a high-density screen.
  const glm::vec2 scale = glm::vec2(window_->DrawableSize()) / glm::vec2(window_->Size());
  window_->SimulatePointer(engine::PointerEventKind::Move, {50, 60});
  // Simulated events wait in the queue; Input sees them only when PumpEvents runs.
  window_->SimulatePointer(engine::PointerEventKind::Press, {100, 200});
  EXPECT_FALSE(window_->PumpEvents(router));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.MousePosition(), glm::vec2(100, 200) * scale);
  window_->SimulatePointer(engine::PointerEventKind::Move, {120, 260});
  window_->PumpEvents(router);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Moved);
  window_->SimulatePointer(engine::PointerEventKind::Release, {130, 270});
  window_->PumpEvents(router);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.MousePosition(), glm::vec2(130, 270) * scale);
  // The release is visible for one pump only. The next one removes the touch, even with no new
  // events.
  window_->PumpEvents(router);
  EXPECT_EQ(input.TouchCount(), 0);

  window_->SetNeverSleep(true);
  EXPECT_TRUE(window_->NeverSleeps());
  // Switched off again because the window is shared with the other tests.
  window_->SetNeverSleep(false);
  EXPECT_FALSE(window_->NeverSleeps());
}

// Minimising, losing focus and the phone's background events each pause the application, but a
// pause comes once for overlapping reasons and the resume only when the last of them is gone.
TEST_F(RenderWindowTest, SystemEventsBecomeOnePauseAndOneResume) {
  using engine::AppSignal;
  using K = engine::SystemEventKind;
  engine::Input input;
  engine::InputRouter router(input);
  // The window may still hold events and signals from its creation or an earlier test. Both are
  // drained here so that step 0 sees only its own.
  window_->PumpEvents(router);
  window_->TakeSignals();
  // Pressed and never released, so that the first pause has a held finger to let go of.
  window_->SimulatePointer(engine::PointerEventKind::Press, {100, 200});
  window_->PumpEvents(router);
  ASSERT_TRUE(input.GetMouseButton(0));

  struct Step {
    std::vector<K> events;
    std::vector<AppSignal> signals;
    bool paused;
  };
  // The steps build on each other. Step 0 gives two reasons to pause but one signal; Restored
  // removes one reason and says nothing; FocusGained removes the last and resumes. The list ends
  // unpaused, which leaves the shared window ready for the next test.
  const std::vector<Step> steps = {
      {{K::Minimized, K::FocusLost}, {AppSignal::Pause}, true},
      {{K::Restored}, {}, true},
      {{K::FocusGained}, {AppSignal::Resume}, false},
      {{K::EnterBackground}, {AppSignal::Pause}, true},
      {{K::EnterForeground, K::LowMemory}, {AppSignal::Resume, AppSignal::LowMemory}, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    for (auto e : steps[i].events) window_->SimulateSystemEvent(e);
    window_->PumpEvents(router);
    EXPECT_EQ(window_->TakeSignals(), steps[i].signals) << "step " << i;
    EXPECT_EQ(window_->Paused(), steps[i].paused) << "step " << i;
    if (i == 0) {
      EXPECT_FALSE(input.GetMouseButton(0)) << "a finger held while leaving must not stay down";
    }
  }
}

TEST_F(RenderWindowTest, SkyRunsFromTheHorizonUpToTheZenith) {
  frame_.sky.enabled = true;
  frame_.sky.horizon = {0.8f, 0.87f, 0.94f};
  frame_.sky.zenith = {0.2f, 0.4f, 0.9f};
  frame_.light.intensity = 0;  // no glow round the sun
  frame_.clearColor = {1, 0, 0, 1};  // must not show anywhere: the sky or its horizon covers it
  // Half the field of view as a slope: forward plus up times this value is the ray through the
  // middle of the top edge.
  const float tanTop = std::tan(glm::radians(frame_.camera.fieldOfView * 0.5f));
  struct Case {
    const char* name;
    float pitchUp;  // radians
  };
  const Case cases[] = {{"level", 0.0f}, {"looking down past the horizon", -1.2f}, {"rolled", 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame_.camera.position = {0, 2, 0};
    frame_.camera.rotation = engine::LookRotation({0, std::sin(c.pitchUp), std::cos(c.pitchUp)});
    // Multiplied on the right, so the turn is about the camera's own forward axis: it tilts the
    // horizon without changing where the camera looks.
    if (std::string(c.name) == "rolled") frame_.camera.rotation *= glm::angleAxis(0.4f, glm::vec3(0, 0, 1));
    Bitmap img = DrawAndRead();
    const int w = img.width, h = img.height;
    for (auto [x, y] : {std::pair{0, h - 1}, {w / 2, h - 1}, {w - 1, h - 1}}) {
      EXPECT_TRUE(Near(img.Pixel(x, y), frame_.sky.horizon, 3)) << "below the horizon " << Show(img.Pixel(x, y));
    }
    glm::u8vec4 high = img.Pixel(w / 2, 0);
    // Even the top edge is below the horizon here. The formula further down must not run in this
    // case, since ray.y would be negative and its square root not a number.
    if (c.pitchUp < 0) {
      EXPECT_TRUE(Near(high, frame_.sky.horizon, 3)) << "no sky in view " << Show(high);
      continue;
    }
    // The gradient is mixed by the square root of the height of the ray through the pixel.
    const glm::vec3 ray = glm::normalize(frame_.camera.Forward() + frame_.camera.Up() * tanTop);
    // The ray has length 1, so ray.y runs from 0 at the horizon to 1 straight up. A height of 0.25
    // has the square root 0.5 and would give the halfway colour (0.5, 0.635, 0.92).
    const glm::vec3 want = glm::mix(frame_.sky.horizon, frame_.sky.zenith, std::sqrt(ray.y));
    EXPECT_TRUE(Near(high, want, 10)) << "top " << Show(high);
    EXPECT_GT(high.b - high.r, 100) << "a deep blue overhead " << Show(high);
    if (std::string(c.name) == "level") {
      EXPECT_TRUE(Near(img.Pixel(w / 2, h / 2 - 2), frame_.sky.horizon, 6)) << "at the horizon " << Show(img.Pixel(w / 2, h / 2 - 2));
    }
  }
}

TEST_F(RenderWindowTest, BlobShadowDarkensTheGroundUnderTheCarOnly) {
  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  const glm::vec3 ground(0.6f, 0.6f, 0.6f);
  MeshId plane = Upload(engine::MakePlane({60, 60}, glm::vec4(ground, 1)));
  MeshId box = Upload(engine::MakeBox({2, 1, 2}, {0.9f, 0.1f, 0.1f, 1}));
  frame_.camera.position = {0, 7, -9};
  frame_.camera.rotation = engine::LookRotation(-frame_.camera.position);
  // A car body standing off the ground on its wheels, its blob wider than itself.
  frame_.instances = {{plane, glm::mat4(1.0f), glm::vec4(1), 1}, {box, engine::Trs({0, 0.9f, 0}), glm::vec4(1), 1}};
  // The blob lies 0.03 above the plane so that it does not share its depth. Its second value, 0.6,
  // is the strength.
  frame_.shadows = {{engine::Trs({0, 0.03f, 0}, glm::quat(1, 0, 0, 0), {1.8f, 1, 1.8f}), 0.6f}};
  Bitmap img = DrawAndRead();
  // The probes move outwards along -Z, at 1.2, 1.75 and 4 from the centre. The body ends at 1 on
  // that side, where the camera stands, so it does not hide any of them.
  const glm::u8vec4 under = PixelAt(img, Project({0, 0, -1.2f}));  // just in front of the body
  const glm::u8vec4 beside = PixelAt(img, Project({0, 0, -4}));
  const glm::u8vec4 rim = PixelAt(img, Project({0, 0, -1.75f}));
  EXPECT_TRUE(Near(beside, ground, 2)) << "untouched ground " << Show(beside);
  // Plain ground is 0.6, or 153, so the shaded spot must fall below about 103.
  EXPECT_LT(under.r, beside.r - 50) << Show(under) << " against " << Show(beside);
  EXPECT_GT(rim.r, under.r) << "a soft edge " << Show(rim);
  EXPECT_TRUE(Near(PixelAt(img, Project({0, 1.4f, 0})), {0.9f, 0.1f, 0.1f}, 2)) << "the body itself is not shaded";
  // The same frame without its shadow leaves that ground as it is.
  frame_.shadows.clear();
  EXPECT_TRUE(Near(PixelAt(DrawAndRead(), Project({0, 0, -1.2f})), ground, 2));
}

TEST_F(RenderWindowTest, RenderScaleDrawsFewerPixelsAndScalesThemUp) {
  Unlit(frame_);
  frame_.clearColor = {0, 0, 0, 1};
  frame_.camera.position = {0, 0, -5};
  MeshId quad = Upload(engine::MakeQuad({2, 2}));
  // A white square whose edges fall across pixels: a full-resolution picture steps from black to
  // white at once; one drawn at half scale and scaled up blends over the rows in between.
  frame_.instances = {{quad, engine::Trs({0.013f, 0.017f, 0}), glm::vec4(1), 1}};
  // Walks one pixel row through the square's middle, from left of its left edge to the centre of
  // the picture, and counts pixels that are neither black nor white. Only the left edge is
  // crossed, so the count is the width of the blend there.
  auto blendedAcrossEdge = [&](const Bitmap& img) {
    const int y = static_cast<int>(Project({0, 0.017f, 0}).y), x0 = static_cast<int>(Project({-2, 0, 0}).x);
    int between = 0;
    for (int x = std::max(0, x0); x < img.width / 2; ++x) {
      const int r = img.Pixel(x, y).r;
      between += r > 20 && r < 235;
    }
    return between;
  };
  struct Case {
    float scale;
    bool smooth;
    int minBlended, maxBlended;
  };
  // At full scale without smoothing the edge must be sharp, so exactly 0 blended pixels are
  // allowed. The lower the scale, the more screen pixels each drawn pixel is spread over and the
  // wider the blend.
  const Case cases[] = {{1.0f, false, 0, 0}, {0.5f, false, 1, 3}, {0.25f, false, 2, 6}, {0.5f, true, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.smooth ? " smoothed" : ""));
    renderer_->SetRenderScale(c.scale);
    renderer_->SetSmoothEdges(c.smooth);
    Bitmap img = DrawAndRead();
    EXPECT_EQ(renderer_->RenderScale(), c.scale);
    EXPECT_EQ(img.width, frame_.targetSize.x) << "the picture fills the screen whatever its scale";
    EXPECT_EQ(img.height, frame_.targetSize.y);
    EXPECT_TRUE(Near(PixelAt(img, Project({0, 0, 0})), {1, 1, 1}, 1)) << "inside " << Show(PixelAt(img, Project({0, 0, 0})));
    const int blended = blendedAcrossEdge(img);
    EXPECT_GE(blended, c.minBlended);
    EXPECT_LE(blended, c.maxBlended);
  }
  // The renderer is shared, so both settings go back to what the other tests expect. The checks in
  // the loop are EXPECTs, not ASSERTs, so a failed one does not skip this.
  renderer_->SetRenderScale(1.0f);
  renderer_->SetSmoothEdges(false);
}

TEST_F(RenderWindowTest, AtMostTwoFramesWaitOnTheGpu) {
  MeshId ground = Upload(engine::MakePlane({400, 400}, {0.35f, 0.55f, 0.3f, 1}));
  MeshId box = Upload(engine::MakeBox({2, 2, 2}));
  frame_.sky.enabled = true;
  frame_.camera.position = {0, 6, -12};
  frame_.camera.rotation = engine::LookRotation(glm::vec3(0, 1, 10) - frame_.camera.position);
  frame_.instances = {{ground, glm::mat4(1.0f), glm::vec4(1), 1}};
  // The integer division comes first, so the boxes form rows of 20 spaced 3 apart: i = 45 gives x
  // -5 and z 6.
  for (int i = 0; i < 400; ++i) frame_.instances.push_back({box, engine::Trs({(i % 20) - 10.0f, 1, i / 20 * 3.0f}), glm::vec4(1), 1});
  for (int i = 0; i < 30; ++i) {
    renderer_->Draw(frame_);
    window_->SwapBuffers();
    // Called after the swap on each round, and it must hold the count at two however fast this
    // loop submits frames.
    renderer_->EndFrame();
    EXPECT_LE(renderer_->FramesInFlight(), 2) << "frame " << i;
  }
  // Waits until the GPU has done everything, so the EndFrame that follows can leave only its own
  // mark.
  renderer_->Finish();
  renderer_->EndFrame();
  EXPECT_LE(renderer_->FramesInFlight(), 1) << "a finished GPU leaves at most the frame just marked";
}

// The graphics settings in prefs.json reach the renderer; unset, a software GPU gets a lower
// resolution smoothed on a phone's screen and full resolution on a small one. One setting alone
// leaves the other to the GPU.
TEST(RenderSettings, PrefsAndTheGpuChooseTheScaleAndTheSmoothing) {
  struct Case {
    const char* prefs;
    int width, height;
    const char* want;
    bool gpuChooses = false;  // the wanted line holds for the software rasterizer only
  };
  // 0.4375 of 720 by 1280 is 315 by 560. Above the range the scale becomes 1, and 0.1 is raised to
  // 0.25, but a negative value counts as unset and leaves the choice to the GPU. The wanted text
  // is only searched for, so it may be part of a longer line.
  const Case cases[] = {
      {R"({"RenderScale": 0.75, "SmoothEdges": 0})", 720, 1280, "3D picture at 0.75 of the screen's resolution, edges not smoothed"},
      {R"({"RenderScale": 0.5, "SmoothEdges": 1})", 720, 1280, "3D picture at 0.5 of the screen's resolution, edges smoothed"},
      {R"({"SmoothEdges": 0})", 720, 1280, "3D picture at 0.4375 of the screen's resolution, edges not smoothed", true},
      {R"({"RenderScale": 0.5})", 720, 1280, "3D picture at 0.5 of the screen's resolution, edges smoothed"},
      {"{}", 720, 1280, "3D picture at 0.4375 of the screen's resolution, edges smoothed", true},
      {"{}", 180, 320, "3D picture at 1 of the screen's resolution, edges smoothed", true},
      // Out of range: said, and what is used instead.
      {R"({"RenderScale": 3, "SmoothEdges": 0})", 720, 1280, "\"RenderScale\" 3 is not from 0.25 to 1; using 1"},
      {R"({"RenderScale": 0.1, "SmoothEdges": 0})", 720, 1280, "3D picture at 0.25 of the screen's resolution"},
      {R"({"SmoothEdges": 7, "RenderScale": 0.5})", 720, 1280, "\"SmoothEdges\" 7 is not 0 or 1; using 1"},
      {R"({"RenderScale": -2})", 720, 1280, "\"RenderScale\" -2 is not from 0.25 to 1; the GPU's choice is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefs);
    // A new folder for each case, so no settings carry over from the one before.
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(dir / "prefs.json") << c.prefs;
    auto run = RunGame("--frames 2 --width " + std::to_string(c.width) + " --height " + std::to_string(c.height) +
                           " --data-dir " + dir.path().string(),
                       "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The run must still have exited with 0; only the check of the chosen values is skipped on
    // real hardware.
    if (c.gpuChooses && run.output.find("llvmpipe") == std::string::npos) continue;  // a GPU's own choice
    EXPECT_NE(run.output.find(c.want), std::string::npos) << run.output.substr(0, 3000);
  }
}

TEST(RenderWindowGles, GlesContextRunsTheSameShaders) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowOptions options;
  options.api = engine::GlApi::Es;
  options.width = 200;
  options.height = 300;
  std::string error;
  auto window = Window::Create(options, &error);
  ASSERT_TRUE(window) << "cannot open an offscreen GLES window: " << error;
  EXPECT_TRUE(window->IsGles());
  // Declared after the window and so destroyed before it, while the GL context still exists.
  Renderer renderer;
  ASSERT_TRUE(renderer.Init());
  engine::PinLoadedLibraries();
  EXPECT_TRUE(renderer.IsGles());
  RenderFrame f;
  f.targetSize = window->DrawableSize();
  Unlit(f);
  f.clearColor = {0, 0, 0, 1};
  f.camera.position = {0, 0, -5};
  MeshId box = renderer.Upload(engine::MakeBox({2, 2, 2}, {1, 0, 0, 1}));
  f.instances = {{box, glm::mat4(1.0f), glm::vec4(1), 1}};
  f.overlay.AddText({10, 10}, 40, {1, 1, 1, 1}, "GO");
  renderer.Draw(f);
  Bitmap img = renderer.ReadPixels();
  ASSERT_EQ(img.width, 200);
  EXPECT_TRUE(Near(img.Pixel(100, 150), {1, 0, 0}, 2)) << Show(img.Pixel(100, 150));
  int white = 0;
  for (int y = 10; y < 50; ++y) {
    // Green is tested along with red because the box is pure red: only the white text can pass
    // both.
    for (int x = 10; x < 60; ++x) white += img.Pixel(x, y).r > 200 && img.Pixel(x, y).g > 200;
  }
  EXPECT_GT(white, 50);
}

TEST(RenderWindowFailure, NoVideoDriverIsAClearError) {
  // In a fresh process: SDL keeps video running once any window in this one started it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test binary again for this statement. The child must exit with
  // 0, which it does only if no window opened, and its stderr must match the pattern, where the
  // doubled backslashes make the brackets literal.
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        std::string error;
        auto window = Window::Create({}, &error);
        std::fprintf(stderr, "error: %s\n", error.c_str());
        std::exit(window ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "cannot start video \\(SDL_VIDEODRIVER=no-such-driver\\)");
}

TEST(RendererWithoutContext, RefusesWorkAndSaysSo) {
  engine::LogCapture log;
  Renderer renderer;
  EXPECT_FALSE(renderer.IsReady());
  EXPECT_FALSE(renderer.Upload(engine::MakeBox({1, 1, 1})).IsValid());
  RenderFrame f;
  renderer.Draw(f);
  renderer.Draw(f);
  // Two draws but one message: the complaint is logged once, so a game loop without a context does
  // not flood the log.
  EXPECT_EQ(log.Count("Renderer: Draw before a successful Init"), 1);
  EXPECT_TRUE(renderer.ReadPixels().Empty());
  EXPECT_FALSE(renderer.SaveScreenshotPng("/tmp/never-written.png"));
}

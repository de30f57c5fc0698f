// Draws a canvas through the UI renderer in an offscreen window and reads the pixels back: a
// picture's sprite comes out tinted with its see-through parts showing what lies under them, the
// outline of text shows around its glyphs, and a screen of one picture is one draw call.
#include "engine/image/image.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widgets.h"
#include "test_support/pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

class UiRenderWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.title = "ui render test";
    options.vsync = false;
    window_ = Window::Create(options, &error_);
    if (!window_) return;
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init()) error_ = "the renderer did not start (see the log above)";
    ui_ = std::make_unique<UiRenderer>();
    if (!ui_->Init(renderer_->SharedFont(), renderer_->IsGles())) error_ = "the UI renderer did not start";
    PinLoadedLibraries();
  }
  static void TearDownTestSuite() {
    ui_.reset();
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(window_) << "cannot open an offscreen GL window: " << error_;
    ASSERT_TRUE(renderer_ && renderer_->IsReady()) << error_;
    ASSERT_EQ(window_->DrawableSize(), glm::ivec2(720, 1280));
    canvas_ = &world_.GetScene().CreateObject("Canvas").AddComponent<Canvas>();
  }
  GameObject& Element(const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 pos) {
    auto& o = world_.GetScene().CreateObject(name, parent ? parent : &canvas_->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    return o;
  }
  // A pale frame (a sunny wall) with the canvas over it.
  Bitmap Draw() {
    RenderFrame frame;
    frame.targetSize = window_->DrawableSize();
    frame.clearColor = glm::vec4(kPale, 1);
    renderer_->Draw(frame);
    canvas_->Layout();
    canvas_->BuildDrawList(ui_->GetFont(), list_);
    ui_->Draw(list_, frame.targetSize);
    Bitmap img = renderer_->ReadPixels();
    window_->SwapBuffers();
    return img;
  }

  static constexpr glm::vec3 kPale{0.92f, 0.9f, 0.85f};
  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::unique_ptr<UiRenderer> ui_;
  static inline std::string error_;
  World world_;
  Canvas* canvas_ = nullptr;
  UiDrawList list_;
};

TEST_F(UiRenderWindowTest, TheSettingsGearIsDrawnTintedWithItsHoleSeeThrough) {
  const glm::vec3 dark(0.06f, 0.08f, 0.12f), tint(1.0f, 0.5f, 0.0f);
  auto& button = Element("Setting", nullptr, {300, 300}, {0, 0});
  auto& disc = button.AddComponent<Image>();
  disc.shape = ImageShape::Ellipse;
  disc.color = glm::vec4(dark, 1);
  auto& icon = Element("Icon", &button.transform(), {248, 248}, {0, 0});
  auto& gear = icon.AddComponent<Image>();
  gear.picture = "images/ui/hud_icons.png";
  gear.sprite = "settings";
  gear.color = glm::vec4(tint, 1);
  Bitmap img = Draw();
  ASSERT_FALSE(img.Empty());
  // The icon is twice the sprite's size: its ring sits 30 to 80 pixels from the centre, its hole
  // within 30, its teeth out to about 114 (at the top: a gap).
  EXPECT_TRUE(Near(img.Pixel(360, 640), dark)) << "the hole shows the button: " << Show(img.Pixel(360, 640));
  EXPECT_TRUE(Near(img.Pixel(360, 640 - 60), tint)) << "the ring is the tint: " << Show(img.Pixel(360, 580));
  EXPECT_TRUE(Near(img.Pixel(360, 640 + 100), dark)) << Show(img.Pixel(360, 740));
  EXPECT_TRUE(Near(img.Pixel(10, 10), kPale));
  EXPECT_EQ(ui_->LastDrawCalls(), 1);
  // A second picture is a second batch, and a second call.
  Bitmap px;
  px.width = px.height = 2;
  px.rgba.assign(16, 255);
  canvas_->SetPicture("test/white.png", SpriteSheet::Make("white", std::move(px)));
  auto& flag = Element("Flag", nullptr, {100, 100}, {0, 400});
  auto& white = flag.AddComponent<Image>();
  white.picture = "test/white.png";
  white.color = {0, 0.6f, 0.2f, 1};
  img = Draw();
  EXPECT_TRUE(Near(img.Pixel(360, 240), {0, 0.6f, 0.2f})) << Show(img.Pixel(360, 240));
  EXPECT_EQ(ui_->LastDrawCalls(), 2);
}

TEST_F(UiRenderWindowTest, OutlinedTextStaysReadableOverAPaleWall) {
  auto& o = Element("CheckpointText", nullptr, {640, 120}, {0, 0});
  auto& text = o.AddComponent<Text>();
  text.text = "CHECKPOINT!";
  text.fontSize = 80;
  text.color = {1, 0.92f, 0.2f, 1};
  // Pixels inside the text's box that are far darker than the wall and the yellow glyphs alike.
  auto darkPixels = [](const Bitmap& img) {
    int n = 0;
    for (int y = 580; y < 700; ++y)
      for (int x = 40; x < 680; ++x) {
        glm::u8vec4 p = img.Pixel(x, y);
        n += p.r < 90 && p.g < 90 && p.b < 90;
      }
    return n;
  };
  Bitmap plain = Draw();
  EXPECT_EQ(darkPixels(plain), 0);
  text.outlineWidth = 4;
  text.outlineColor = {0.12f, 0.07f, 0.02f, 1};
  Bitmap outlined = Draw();
  EXPECT_GT(darkPixels(outlined), 2000) << "no outline around the glyphs";
  // The glyphs themselves are still yellow on top of it.
  int yellow = 0;
  for (int y = 580; y < 700; ++y)
    for (int x = 40; x < 680; ++x) yellow += Near(outlined.Pixel(x, y), {1, 0.92f, 0.2f}, 12);
  EXPECT_GT(yellow, 1000);
}

}  // namespace

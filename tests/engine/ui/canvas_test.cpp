/*
 * Checks how a UI canvas scales to the screen, places its elements, decides what a pointer hits
 * and emits draw vertices, along with the tweens and templates that drive widgets. The fixture
 * joins one World, one Input and one Canvas, so pointer events put into the Input reach buttons
 * when the world steps, and the Input's over-UI question is answered from the canvas. Tests build
 * elements under the canvas, then either step the world or call Layout before reading positions or
 * vertices. Unless a test sets a screen size, its numbers assume 720 x 1280 pixels at one pixel a
 * unit, with the centre at (360, 640).
 */
#include "engine/input/input.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct CanvasTest : ::testing::Test {
  World world;
  // Bound while the fixture is constructed, so `world` has to stay declared above it.
  Scene& scene = world.GetScene();
  Input input;
  // Not owned: the component belongs to the scene object made in SetUp and is null until then.
  Canvas* canvas = nullptr;

  void SetUp() override {
    RegisterUiComponents(world.Components());
    TweenManager::Of(scene);
    canvas = &scene.CreateObject("Canvas").AddComponent<Canvas>();
    canvas->SetInput(&input);
  }
  // Both anchors are set to the same point, so the rect does not stretch with its parent: `size`
  // is its real size and `pos` its offset from that point. A null parent means directly under the
  // canvas.
  GameObject& Element(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 size,
                      glm::vec2 pos = {0, 0}) {
    auto& o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    return o;
  }
  // The listener keeps a reference to `clicks`, so the counter must outlive any press of the
  // button. The Image gives the button a graphic for the pointer to hit.
  Button& MakeButton(GameObject& o, int& clicks) {
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    b.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // A tap takes two frames, because the press and the release each need a step of their own to be
  // seen. BeginFrame comes before the event in both, so the event belongs to the frame that is
  // then stepped.
  void Tap(glm::vec2 px) {
    input.BeginFrame();
    input.PressAt(px);
    world.Step(1.0 / 60);
    input.BeginFrame();
    input.Release();
    world.Step(1.0 / 60);
  }
};

TEST_F(CanvasTest, ScalerKeepsTheReferenceCanvasOnScreensOfOtherShapes) {
  struct Case {
    glm::ivec2 screen;
    float scale;
  };
  // Half width, half height on a log scale: a 1440 x 2560 screen doubles, a wide one compromises.
  for (auto c : {Case{{720, 1280}, 1.0f}, Case{{1440, 2560}, 2.0f}, Case{{360, 640}, 0.5f},
                 Case{{720, 2560}, std::sqrt(2.0f)}}) {
    // For 720 x 2560 the ratios to the 720 x 1280 reference are 1 and 2. Their base-2 logs, 0 and
    // 1, average 0.5, so the scale is 2^0.5, about 1.414.
    canvas->SetScreenSize(c.screen);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(CanvasTest, AnchorsAndPivotsPlaceElementsAndHitTestingPicksTheTopOne) {
  canvas->SetScreenSize({1440, 2560});  // two pixels a unit
  // Top-right corner, pivot at its own top-right: a 100 x 50 box flush with the corner.
  auto& corner = Element("Corner", nullptr, {1, 1}, {100, 50});
  corner.GetComponent<RectTransform>()->pivot = {1, 1};
  corner.AddComponent<Image>();
  // Stretched over the whole canvas with 10 units to spare, under the corner box in draw order.
  auto& back = scene.CreateObject("Back", &canvas->transform());
  // Back is created after Corner and would be drawn over it; index 0 puts it underneath.
  back.transform().SetSiblingIndex(0);
  back.AddComponent<RectTransform>().Stretch(10);
  back.AddComponent<Image>();
  canvas->Layout();
  // Canvas units grow upwards from the bottom left: 720 - 50 = 670 and 1280 - 25 = 1255. Pixels
  // grow downwards at two a unit, which gives 1340 and (1280 - 1255) * 2 = 50 on the next line.
  EXPECT_EQ(corner.GetComponent<RectTransform>()->CanvasCenter(), glm::vec2(670, 1255));
  EXPECT_EQ(canvas->PixelCenter(*corner.GetComponent<RectTransform>()), glm::vec2(1340, 50));
  EXPECT_EQ(back.GetComponent<RectTransform>()->Size(), glm::vec2(700, 1260));
  EXPECT_EQ(canvas->HitTest({1340, 50}), &corner);   // drawn last, asked first
  EXPECT_EQ(canvas->HitTest({720, 1280}), &back);
  EXPECT_EQ(canvas->HitTest({5, 5}), nullptr);       // in the 10-unit margin
  EXPECT_TRUE(input.IsPointerOverUi({720, 1280}));  // what the car asks
  back.transform().SetAsLastSibling();
  EXPECT_EQ(canvas->HitTest({1340, 50}), &back);
  back.SetActive(false);
  EXPECT_FALSE(input.IsPointerOverUi({720, 1280}));
}

TEST_F(CanvasTest, TapsPressOnlyVisibleInteractableUncoveredButtons) {
  int clicks = 0;
  auto& panel = Element("Panel", nullptr, {0.5f, 0.5f}, {400, 400});
  auto& group = panel.AddComponent<CanvasGroup>();
  auto& go = Element("Go", &panel.transform(), {0.5f, 0.5f}, {200, 100});
  auto& button = MakeButton(go, clicks);
  glm::vec2 center(360, 640);

  Tap(center);
  EXPECT_EQ(clicks, 1);
  // Click presses by path from the canvas without any pointer event, yet the loop below shows it
  // refuses under the same conditions as a tap.
  EXPECT_TRUE(canvas->Click("Panel/Go"));
  EXPECT_EQ(clicks, 2);

  struct Case {
    const char* what;
    std::function<void()> make, undo;
  };
  GameObject* cover = nullptr;
  std::vector<Case> cases = {
      {"not interactable", [&] { button.interactable = false; }, [&] { button.interactable = true; }},
      {"group not interactable", [&] { group.interactable = false; }, [&] { group.interactable = true; }},
      {"faded out", [&] { group.alpha = 0; }, [&] { group.alpha = 1; }},
      {"hidden", [&] { go.SetActive(false); }, [&] { go.SetActive(true); }},
      {"covered", [&] { cover = &Element("Cover", nullptr, {0.5f, 0.5f}, {720, 1280}); cover->AddComponent<Image>(); },
       [&] { cover->SetActive(false); }},
  };
  // Each case is undone before the next, so a refusal has one cause at a time. The count stays at
  // the 2 reached above.
  for (auto& c : cases) {
    c.make();
    Tap(center);
    EXPECT_FALSE(canvas->Click("Panel/Go")) << c.what;
    EXPECT_EQ(clicks, 2) << c.what;
    c.undo();
  }
  // A group that lets touches through: the tap reaches what lies below, not the button.
  group.blocksRaycasts = false;
  // Panel has no graphic and Cover is inactive by now, so Go's image is the sole candidate at the
  // centre; with its group ignored, nothing is left to hit.
  EXPECT_FALSE(input.IsPointerOverUi(center));
  group.blocksRaycasts = true;
  // Press on the button, release elsewhere: no click.
  input.BeginFrame();
  input.PressAt(center);
  world.Step(1.0 / 60);
  input.BeginFrame();
  input.MoveTo({10, 10});
  input.Release();
  world.Step(1.0 / 60);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(canvas->Click("Panel/Nope"));
}

TEST_F(CanvasTest, TheOverUiAnswerIsSharedWithinAFrameUntilTheHierarchyChanges) {
  auto& popup = Element("Popup", nullptr, {0.5f, 0.5f}, {400, 400});
  popup.AddComponent<Image>();
  const glm::vec2 center(360, 640);
  world.Step(1.0 / 60);
  EXPECT_TRUE(input.IsPointerOverUi(center));
  EXPECT_TRUE(input.IsPointerOverUi(center));  // the second asker in the frame
  EXPECT_FALSE(input.IsPointerOverUi({10, 10}));
  // Every change that can move the answer is seen at once, in the same frame.
  struct Case {
    const char* what;
    std::function<void()> make, undo;
  };
  GameObject* cover = nullptr;
  // The move shifts the 400-wide popup from x 160..560 to 460..860, clear of the centre at 360.
  std::vector<Case> cases = {
      {"hidden", [&] { popup.SetActive(false); }, [&] { popup.SetActive(true); }},
      {"moved away", [&] { popup.transform().SetLocalPosition({300, 0, 0}); },
       [&] { popup.transform().SetLocalPosition({0, 0, 0}); }},
      {"graphic off", [&] { popup.GetComponent<Image>()->SetEnabled(false); },
       [&] { popup.GetComponent<Image>()->SetEnabled(true); }},
  };
  for (auto& c : cases) {
    // Asking before the change puts an answer in place for this frame, so a stale one would show
    // up in the next check. From the second case on it also proves that the previous undo was
    // noticed.
    EXPECT_TRUE(input.IsPointerOverUi(center)) << c.what;
    c.make();
    EXPECT_FALSE(input.IsPointerOverUi(center)) << c.what;
    c.undo();
  }
  // With the popup hidden, Cover alone decides the answers that follow.
  popup.SetActive(false);
  world.Step(1.0 / 60);
  // A setting changed in place is seen by the next layout, at the latest in the next frame.
  cover = &Element("Cover", nullptr, {0.5f, 0.5f}, {720, 1280});
  cover->AddComponent<Image>();
  auto& coverGroup = cover->AddComponent<CanvasGroup>();
  EXPECT_TRUE(input.IsPointerOverUi(center));
  coverGroup.blocksRaycasts = false;
  canvas->Layout();
  EXPECT_FALSE(input.IsPointerOverUi(center));
  coverGroup.blocksRaycasts = true;
  world.Step(1.0 / 60);
  EXPECT_TRUE(input.IsPointerOverUi(center));
}

TEST_F(CanvasTest, FillsCutTheShapeAndTheDrawListFollowsDrawOrder) {
  auto font = Font::BuiltIn();
  auto& bar = Element("Bar", nullptr, {0.5f, 0.5f}, {200, 20});
  auto& img = bar.AddComponent<Image>();
  img.fillMethod = FillMethod::Horizontal;
  // Returns the rightmost pixel drawn, or -1 when there are no vertices, a value that no on-screen
  // vertex can have.
  auto maxX = [&] {
    UiDrawList list;
    canvas->Layout();
    canvas->BuildDrawList(*font, list);
    float m = -1;
    for (auto& v : list.vertices) m = std::max(m, v.x);
    return m;
  };
  img.fillAmount = 0.25f;
  // The bar is 200 wide around x 360, so it starts at 260, and a quarter of it adds 50.
  EXPECT_NEAR(maxX(), 260 + 50, 1e-3);
  img.fillAmount = 1;
  EXPECT_NEAR(maxX(), 460, 1e-3);
  img.fillAmount = 0;
  EXPECT_EQ(maxX(), -1);  // nothing drawn
  // A radial ring filled to a quarter reaches from the top clockwise to the right side only.
  img.shape = ImageShape::Ring;
  img.fillMethod = FillMethod::Radial360;
  img.fillAmount = 0.25f;
  bar.GetComponent<RectTransform>()->sizeDelta = {200, 200};
  UiDrawList list;
  canvas->Layout();
  canvas->BuildDrawList(*font, list);
  ASSERT_FALSE(list.Empty());
  for (auto& v : list.vertices) {
    EXPECT_GE(v.x, 360 - 1e-3);  // right half
    EXPECT_LE(v.y, 640 + 1e-3);  // upper half (pixels grow downwards)
  }
  // Text comes after its parent's image.
  auto& label = Element("Label", &bar.transform(), {0.5f, 0.5f}, {200, 50});
  auto& text = label.AddComponent<Text>();
  text.text = "Hi";
  text.color = {1, 0, 0, 1};
  canvas->BuildDrawList(*font, list);
  // The last vertex is checked because later drawing lies on top; full red with no green
  // identifies the label's text.
  EXPECT_EQ(list.vertices.back().color[0], 255);
  EXPECT_EQ(list.vertices.back().color[1], 0);
}

TEST_F(CanvasTest, UiTweensAnimateWidgetsAndStopWithThem) {
  auto& o = Element("Box", nullptr, {0.5f, 0.5f}, {100, 100});
  auto& rt = *o.GetComponent<RectTransform>();
  auto& img = o.AddComponent<Image>();
  auto& group = o.AddComponent<CanvasGroup>();
  auto& text = o.AddComponent<Text>();
  UiTweens::AnchorPos(rt, {180, 830}, 0.5f);
  UiTweens::Fade(group, 0, 0.5f);
  UiTweens::Fill(img, 0.5f, 0.5f);
  UiTweens::Color(img, {0, 1, 0, 1}, 0.5f);
  UiTweens::Counter(text, 0, 150, 1.0f, "+{0}");
  // The starting value is written when the tween is created, before any step, with {0} replaced by
  // the number.
  EXPECT_EQ(text.text, "+0");
  world.StepSeconds(0.5);
  // One frame beyond the half second makes sure the 0.5 s tweens have ended, so exact end values
  // can be compared.
  world.StepFrames(1);
  EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(180, 830));
  EXPECT_EQ(group.alpha, 0);
  EXPECT_EQ(img.fillAmount, 0.5f);
  EXPECT_EQ(img.color, glm::vec4(0, 1, 0, 1));
  world.StepSeconds(0.6);
  EXPECT_EQ(text.text, "+150");
  // This fade would last a second but two frames pass, so it can become inactive only because its
  // target was destroyed. The handle `t` stays usable after that, unlike the component references.
  auto t = UiTweens::Fade(group, 1, 1);
  scene.Destroy(o);
  world.StepFrames(2);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(CanvasTest, ScreenLayoutsComeFromTemplateFiles) {
  world.GetTemplates().Define("ui_test/Panel", nlohmann::json::parse(R"({
    "name": "Panel", "components": [{"type": "RectTransform", "stretch": true}, {"type": "CanvasGroup", "alpha": 0.5}],
    "children": [{"name": "Ok", "position": [0, -100, 0],
                  "components": [{"type": "RectTransform", "size": [200, 80]},
                                 {"type": "Image", "shape": "rounded", "color": "#3A86E2"},
                                 {"type": "Button"},
                                 {"type": "UiAnimator", "idle": {"from": 1, "to": 1.1, "seconds": 1},
                                  "triggers": {"fade": {"property": "alpha", "from": 1, "to": 0}}}]}]})"));
  auto* panel = world.GetTemplates().Instantiate(scene, "ui_test/Panel", &canvas->transform());
  ASSERT_NE(panel, nullptr);
  auto* ok = panel->transform().Find("Ok");
  ASSERT_NE(ok, nullptr);
  auto* img = ok->gameObject().GetComponent<Image>();
  // The red byte 0x3A is 58, so the parsed channel is 58 / 255, about 0.227.
  EXPECT_NEAR(img->color.r, 0x3A / 255.0f, 1e-6);
  EXPECT_EQ(img->shape, ImageShape::RoundedRect);
  int clicks = 0;
  ok->gameObject().GetComponent<Button>()->AddListener([&] { ++clicks; });
  // The panel's group alpha of 0.5 does not stop the click; the earlier tap test shows that 0
  // does.
  EXPECT_TRUE(canvas->Click("Panel/Ok"));
  EXPECT_EQ(clicks, 1);
  world.StepSeconds(0.5);
  // Half a second into a one-second move from 1 to 1.1, the scale must lie above its start.
  EXPECT_GT(ok->LocalScale().x, 1.0f);  // the idle pulse runs
  auto* anim = ok->gameObject().GetComponent<UiAnimator>();
  anim->SetEnabled(false);
  EXPECT_EQ(ok->LocalScale().x, 1.0f);  // disabled: at rest
}

}  // namespace

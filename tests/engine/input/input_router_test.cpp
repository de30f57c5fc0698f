// The input router: one hit test per press, top band first; the layer that takes a press owns the
// finger until it lifts; what no layer takes reaches the world's touch input (the accelerator).
#include "engine/input/canvas_press_layer.h"
#include "engine/input/input_router.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

namespace {

// A layer covering a rectangle (x0, y0)-(x1, y1) while `shown`, counting what it hears.
struct BoxLayer {
  glm::vec4 box;
  bool shown = true;
  int presses = 0, moves = 0, releases = 0, cancels = 0;
  engine::InputLayer Make(const std::string& name, engine::InputBand band, int order = 0) {
    engine::InputLayer l;
    l.name = name;
    l.band = band;
    l.order = order;
    l.takes = [this](glm::vec2 p) { return shown && p.x >= box.x && p.y >= box.y && p.x <= box.z && p.y <= box.w; };
    l.press = [this](glm::vec2, int) { ++presses; };
    l.move = [this](glm::vec2, int) { ++moves; };
    l.release = [this](glm::vec2, int, bool canceled) {
      (canceled ? cancels : releases)++;
      return !canceled;
    };
    return l;
  }
};

TEST(InputRouter, APressGoesToTheTopmostLayerThatTakesItAndNothingBelowHearsIt) {
  engine::Input input;
  engine::InputRouter router(input);
  BoxLayer screens{{0, 0, 720, 1280}}, banner{{0, 1180, 720, 1280}}, sdk{{0, 640, 720, 1280}, false},
      fullScreen{{0, 0, 720, 1280}, false};
  // Added out of order: the bands decide, not the order of adding.
  router.Add(fullScreen.Make("FullScreenAd", engine::InputBand::FullScreenAd));
  router.Add(screens.Make("Screens", engine::InputBand::GameScreens));
  router.Add(sdk.Make("Collapsible", engine::InputBand::SdkScreens));
  router.Add(banner.Make("Banner", engine::InputBand::AdViews));
  EXPECT_EQ(router.LayerNames(),
            (std::vector<std::string>{"FullScreenAd", "Banner", "Collapsible", "Screens", "Accelerator"}));

  struct Case {
    const char* what;
    bool sdkShown, fullShown;
    glm::vec2 at;
    const char* layer;
  };
  const Case cases[] = {
      {"over the banner", false, false, {360, 1200}, "Banner"},
      {"beside the banner, on the screens", false, false, {360, 900}, "Screens"},
      {"the collapsible's half, beside the banner", true, false, {360, 900}, "Collapsible"},
      {"the other half while the collapsible is up", true, false, {360, 300}, "Screens"},
      {"anywhere under a full-screen ad", true, true, {360, 300}, "FullScreenAd"},
      {"off every box", false, false, {-5, -5}, "Accelerator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sdk.shown = c.sdkShown;
    fullScreen.shown = c.fullShown;
    int heard = screens.presses + banner.presses + sdk.presses + fullScreen.presses;
    EXPECT_EQ(router.LayerAt(c.at), c.layer);
    input.BeginFrame();
    auto out = router.Tap(c.at);
    EXPECT_EQ(out.layer, c.layer);
    bool accelerator = std::string(c.layer) == "Accelerator";
    EXPECT_EQ(screens.presses + banner.presses + sdk.presses + fullScreen.presses - heard, accelerator ? 0 : 1);
    EXPECT_EQ(input.TouchCount(), accelerator ? 1 : 0) << "the touch input hears only what no layer took";
    input.BeginFrame();
    input.BeginFrame();
  }
}

TEST(InputRouter, TheLayerThatTookAPressKeepsTheFingerUntilItLiftsEvenIfAnotherComesOverIt) {
  engine::Input input;
  engine::InputRouter router(input);
  BoxLayer ad{{0, 0, 720, 1280}, false};
  int adId = router.Add(ad.Make("FullScreenAd", engine::InputBand::FullScreenAd));
  router.PressAt({360, 900});
  EXPECT_EQ(router.Holder(), "Accelerator");
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  ad.shown = true;  // an ad comes up while the finger is held
  router.MoveTo({370, 910});
  EXPECT_EQ(ad.moves, 0);
  EXPECT_EQ(router.Holder(), "Accelerator");
  // Cut off: the car must not keep accelerating under the ad.
  router.CancelAll();
  EXPECT_EQ(router.Holder(), "");
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Canceled);
  input.BeginFrame();
  router.PressAt({360, 900});
  EXPECT_EQ(router.Holder(), "FullScreenAd");
  router.PressAt({380, 900});  // a second press of a held finger is a move
  EXPECT_EQ(ad.presses, 1);
  EXPECT_EQ(ad.moves, 1);
  EXPECT_EQ(input.TouchCount(), 0);
  // The layer goes while holding the finger: its lift reaches no one.
  router.Remove(adId);
  EXPECT_EQ(router.Release().layer, "");
  EXPECT_EQ(ad.releases, 0);
}

// The game's screens as a layer: a tap runs a button only where the canvas draws it; a press that
// lifts off the button runs nothing; a covered button is a failed press.
TEST(InputRouter, TheCanvasLayerRunsAButtonOnATapAtItsDrawnCentreUnlessSomethingCoversIt) {
  engine::World world;
  auto& root = world.GetScene().CreateObject("UI");
  auto& canvas = root.AddComponent<engine::Canvas>();
  root.AddComponent<engine::CanvasPressLayer>();
  auto& buttonObject = world.GetScene().CreateObject("Next");
  buttonObject.transform().SetParent(&root.transform(), false);
  auto& rect = buttonObject.AddComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.5f, 0.2f};
  rect.sizeDelta = {200, 100};
  buttonObject.AddComponent<engine::Image>();
  int clicks = 0;
  buttonObject.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
  world.StepFrames(1);

  auto& router = world.Router();
  auto at = engine::AimAt(canvas, buttonObject);
  ASSERT_TRUE(at);
  EXPECT_EQ(router.LayerAt(*at), "UI");
  EXPECT_TRUE(world.GetInput().IsPointerOverUi(*at));
  EXPECT_TRUE(engine::TapElement(router, canvas, "Next"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.GetInput().TouchCount(), 0) << "the car heard a tap on a button";

  // Down on the button, up beside it: nothing runs.
  router.PressAt(*at);
  router.MoveTo({5, 5});
  EXPECT_FALSE(router.Release().acted);
  EXPECT_EQ(clicks, 1);

  // An ad over the button takes the tap; looking first, the tap is not made at all.
  BoxLayer ad{{at->x - 10, at->y - 10, at->x + 10, at->y + 10}};
  router.Add(ad.Make("AdViews", engine::InputBand::AdViews));
  EXPECT_FALSE(engine::TapElement(router, canvas, "Next", /*lookFirst=*/true));
  EXPECT_EQ(ad.presses, 0);
  EXPECT_FALSE(engine::TapElement(router, canvas, "Next"));
  EXPECT_EQ(ad.presses, 1);
  EXPECT_EQ(clicks, 1);

  // A hidden button is not there to press.
  ad.shown = false;
  buttonObject.SetActive(false);
  EXPECT_FALSE(engine::TapElement(router, canvas, "Next"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace

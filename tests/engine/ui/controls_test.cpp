// Toggles and their groups, the slider, the page view, the layout containers and how images,
// sliced panels and outlined text come out in the draw list.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;

namespace {

struct ControlsTest : ::testing::Test {
  World world;
  Scene& scene = world.GetScene();
  Input input;
  Canvas* canvas = nullptr;

  void SetUp() override {
    RegisterUiComponents(world.Components());
    canvas = &scene.CreateObject("Canvas").AddComponent<Canvas>();
    canvas->SetInput(&input);
  }
  // An element of `size` with its centre `pos` from its parent's centre.
  GameObject& Element(const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 pos = {0, 0}) {
    auto& o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    return o;
  }
  void Frame() {
    world.Step(1.0 / 60);
    input.BeginFrame();
  }
  void Tap(glm::vec2 px) {
    input.PressAt(px);
    Frame();
    input.Release();
    Frame();
  }
  // Presses at `from`, moves to `to` in `steps` frames and lets go there.
  void Swipe(glm::vec2 from, glm::vec2 to, int steps) {
    input.PressAt(from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      input.MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame();
    }
    input.Release();
    Frame();
  }
};

// The canvas is 720 x 1280 units on a 720 x 1280 screen: one pixel a unit, centre (360, 640).
constexpr glm::vec2 kCenter(360, 640);

TEST_F(ControlsTest, ToggleGroupsKeepAtMostOneOnAndSayWhetherNoneMayBe) {
  for (bool allowSwitchOff : {false, true}) {
    SCOPED_TRACE(allowSwitchOff ? "none on allowed" : "one always on");
    auto& row = Element("Tabs", nullptr, {600, 100});
    auto& group = row.AddComponent<ToggleGroup>();
    group.allowSwitchOff = allowSwitchOff;
    std::vector<Toggle*> tabs;
    std::vector<std::vector<bool>> heard(3);
    std::vector<GameObject*> ticks;
    for (int i = 0; i < 3; ++i) {
      auto& tab = Element("Tab" + std::to_string(i), &row.transform(), {200, 100}, {-200.0f + 200.0f * i, 0});
      tab.AddComponent<Image>();
      auto& t = tab.AddComponent<Toggle>();
      auto& tick = Element("Tick", &tab.transform(), {20, 20});
      t.SetGraphic(&tick);
      t.SetGroup(&group);
      t.AddListener([&heard, i](bool on) { heard[static_cast<size_t>(i)].push_back(on); });
      tabs.push_back(&t);
      ticks.push_back(&tick);
    }
    auto states = [&] { return std::vector<bool>{tabs[0]->IsOn(), tabs[1]->IsOn(), tabs[2]->IsOn()}; };
    Frame();
    EXPECT_FALSE(ticks[0]->ActiveSelf());
    Tap(kCenter + glm::vec2(-200, 0));
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(ticks[0]->ActiveSelf());
    Tap(kCenter + glm::vec2(200, 0));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(heard[0], (std::vector<bool>{true, false}));
    EXPECT_EQ(heard[2], (std::vector<bool>{true}));
    EXPECT_FALSE(ticks[0]->ActiveSelf());
    // A tap on the one that is on: off only where none on is allowed.
    Tap(kCenter + glm::vec2(200, 0));
    EXPECT_EQ(tabs[2]->IsOn(), !allowSwitchOff);
    EXPECT_EQ(heard[2].size(), allowSwitchOff ? 2u : 1u);
    // Set without notifying: the group still turns the other off, and nobody hears of it.
    for (auto& h : heard) h.clear();
    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(heard[0].empty() && heard[1].empty() && heard[2].empty());
    EXPECT_EQ(group.FirstOn(), tabs[1]);
    group.SetAllTogglesOff();
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(heard[1], (std::vector<bool>{false}));
    scene.Destroy(row);
    Frame();
  }
}

TEST_F(ControlsTest, ToggleListenerThatSetsItsOwnToggleIsNotCalledAgain) {
  auto& o = Element("Switch", nullptr, {100, 100});
  o.AddComponent<Image>();
  auto& t = o.AddComponent<Toggle>();
  int calls = 0;
  t.AddListener([&](bool on) {
    ++calls;
    t.SetIsOn(!on);  // a handler that refuses the change
  });
  Frame();
  Tap(kCenter);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.IsOn());
}

TEST_F(ControlsTest, SliderFollowsTheDragAndSetsWithoutNotifyingOrReentering) {
  auto& o = Element("Volume", nullptr, {400, 40});  // x 160..560 on screen
  o.AddComponent<Image>();
  auto& slider = o.AddComponent<Slider>();
  auto& fill = Element("Fill", &o.transform(), {0, 0});
  fill.GetComponent<RectTransform>()->Stretch();
  auto& handle = Element("Handle", &o.transform(), {30, 50});
  slider.SetFill(&fill);
  slider.SetHandle(&handle);
  std::vector<float> heard;
  slider.AddListener([&](float v) {
    heard.push_back(v);
    // As the settings screen does: it sets the slider it is the handler of.
    slider.SetValue(v);
  });
  Frame();
  // The press sets the value where it lands; the drag follows and stops at the ends.
  input.PressAt({260, 640});
  Frame();
  EXPECT_NEAR(slider.Value(), 0.25f, 1e-4f);
  input.MoveTo({460, 600});
  Frame();
  EXPECT_NEAR(slider.Value(), 0.75f, 1e-4f);
  input.MoveTo({900, 640});
  Frame();
  EXPECT_EQ(slider.Value(), 1.0f);
  input.Release();
  Frame();
  EXPECT_EQ(heard.size(), 3u);  // once a change, never from inside the handler
  EXPECT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 1.0f);
  EXPECT_EQ(handle.GetComponent<RectTransform>()->anchorMin.x, 1.0f);
  heard.clear();
  slider.SetValueWithoutNotify(0.5f);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(handle.GetComponent<RectTransform>()->anchorMax.x, 0.5f);
  canvas->Layout();
  EXPECT_NEAR(canvas->PixelCenter(*handle.GetComponent<RectTransform>()).x, 360, 1e-3);
  // A range of whole numbers, reversed: the left end is the maximum.
  slider.minValue = 1;
  slider.maxValue = 5;
  slider.wholeNumbers = true;
  slider.direction = Slider::Direction::RightToLeft;
  slider.SetValue(2.4f);
  EXPECT_EQ(slider.Value(), 2.0f);
  Tap({170, 640});
  EXPECT_EQ(slider.Value(), 5.0f);
  slider.SetValue(-3);
  EXPECT_EQ(slider.Value(), 1.0f);
  slider.interactable = false;
  Tap({170, 640});
  EXPECT_EQ(slider.Value(), 1.0f);
}

struct PageViewTest : ControlsTest {
  PageView* view = nullptr;
  std::vector<int> changes;
  int clicks = 0;
  void SetUp() override {
    ControlsTest::SetUp();
    // Narrower than the screen (x 210..510), so the pages beside it would show but for its mask.
    auto& o = Element("Pages", nullptr, {300, 600});
    o.AddComponent<Image>().color = {0, 0, 0, 0.2f};
    o.AddComponent<RectMask>();
    view = &o.AddComponent<PageView>();
    view->snapSeconds = 0.2f;
    auto& content = scene.CreateObject("Content", &o.transform());
    content.AddComponent<RectTransform>();
    view->SetContent(&content);
    view->AddPageChangedListener([this](int p) { changes.push_back(p); });
    for (int i = 0; i < 3; ++i) AddPage("Page" + std::to_string(i));
    Frame();
  }
  GameObject& AddPage(const std::string& name, int at = -1) {
    auto& page = scene.CreateObject(name);
    page.AddComponent<RectTransform>();
    auto& card = Element("Card", &page.transform(), {200, 200});
    card.AddComponent<Image>();
    card.AddComponent<Button>().AddListener([this] { ++clicks; });
    view->AddPage(page, at);
    return page;
  }
  void Settle() {
    for (int i = 0; i < 30; ++i) Frame();
  }
  std::string PageName(int i) const { return view->Page(i) ? view->Page(i)->Name() : "none"; }
};

TEST_F(PageViewTest, PagesAreAddedRemovedAndGoneToByIndex) {
  EXPECT_EQ(view->PageCount(), 3);
  EXPECT_EQ(view->CurrentPage(), 0);
  // The dots under the pages follow the current page without calling their own handlers.
  auto& dots = Element("Dots", nullptr, {100, 20}, {0, -400});
  auto& dotGroup = dots.AddComponent<ToggleGroup>();
  int dotCalls = 0;
  std::vector<Toggle*> dot;
  for (int i = 0; i < 3; ++i) {
    auto& t = Element("Dot", &dots.transform(), {20, 20}).AddComponent<Toggle>();
    t.SetGroup(&dotGroup);
    t.AddListener([&](bool) { ++dotCalls; });
    dot.push_back(&t);
  }
  view->SetIndicator(&dots);
  EXPECT_TRUE(dot[0]->IsOn());
  view->GoToPage(2);
  EXPECT_TRUE(dot[2]->IsOn());
  EXPECT_FALSE(dot[0]->IsOn() || dot[1]->IsOn());
  EXPECT_EQ(dotCalls, 0);
  view->SetIndicator(nullptr);
  view->GoToPage(0, true);
  Settle();
  // Each page fills the view, one view-width after the other.
  canvas->Layout();
  EXPECT_EQ(view->Page(1)->GetComponent<RectTransform>()->Size(), glm::vec2(300, 600));
  EXPECT_NEAR(view->Page(1)->GetComponent<RectTransform>()->CanvasCenter().x, 360 + 300, 1e-3);
  view->GoToPage(2);
  EXPECT_EQ(view->CurrentPage(), 2);
  Settle();
  EXPECT_FLOAT_EQ(view->Position(), 2.0f);
  canvas->Layout();
  EXPECT_NEAR(view->Page(2)->GetComponent<RectTransform>()->CanvasCenter().x, 360, 1e-3);
  // Adding before the page shown keeps it shown; its index moves on.
  AddPage("Early", 0);
  EXPECT_EQ(view->PageCount(), 4);
  EXPECT_EQ(PageName(0), "Early");
  EXPECT_EQ(view->CurrentPage(), 3);
  EXPECT_EQ(PageName(view->CurrentPage()), "Page2");
  AddPage("Late");
  EXPECT_EQ(PageName(4), "Late");
  EXPECT_EQ(view->CurrentPage(), 3);
  // Removing before it moves the index back; removing it shows the one that takes its place.
  view->RemovePage(0);
  EXPECT_EQ(view->CurrentPage(), 2);
  EXPECT_EQ(PageName(2), "Page2");
  view->RemovePage(2);
  EXPECT_EQ(view->PageCount(), 3);
  EXPECT_EQ(PageName(view->CurrentPage()), "Late");
  view->RemovePage(2);  // the last, and shown: the one before it
  EXPECT_EQ(PageName(view->CurrentPage()), "Page1");
  EXPECT_FLOAT_EQ(view->Position(), 1.0f);
  view->RemovePage(7);  // logged, nothing changes
  EXPECT_EQ(view->PageCount(), 2);
  view->GoToPage(-4, true);
  EXPECT_EQ(view->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(view->Position(), 0.0f);
  EXPECT_EQ(changes.back(), 0);
  Frame();  // the removed pages go at the end of the frame
  EXPECT_EQ(scene.Find("Early"), nullptr);
}

TEST_F(PageViewTest, ADragSwipesAndTheReleaseSnapsToTheNearestOrTheFlickedPage) {
  struct Case {
    const char* what;
    float dx;
    int frames;
    int page;
  };
  // From page 1. A slow drag a third of the way snaps back; past half it snaps on; a short quick
  // flick goes on to the next page in its direction.
  for (auto c : {Case{"slow third left", -100, 30, 1}, Case{"slow two thirds left", -200, 30, 2},
                 Case{"quick flick left", -50, 3, 2}, Case{"quick flick right", 50, 3, 0},
                 Case{"slow two thirds right", 200, 30, 0}}) {
    view->GoToPage(1, true);
    clicks = 0;
    Swipe(kCenter + glm::vec2(60, 0), kCenter + glm::vec2(60 + c.dx, 0), c.frames);
    EXPECT_EQ(view->CurrentPage(), c.page) << c.what;
    Settle();
    EXPECT_FLOAT_EQ(view->Position(), static_cast<float>(c.page)) << c.what;
    EXPECT_EQ(clicks, 0) << c.what << ": a swipe is no tap on the card under it";
  }
  // A tap on a page's card still presses it, and the last page stays the last.
  view->GoToPage(1, true);
  Tap(kCenter);
  EXPECT_EQ(clicks, 1);
  view->GoToPage(2, true);
  Swipe(kCenter, kCenter + glm::vec2(-600, 0), 3);
  Settle();
  EXPECT_EQ(view->CurrentPage(), 2);
  // The page before it lies beside the view, on screen: the view's mask keeps it from being hit
  // (its card spans x -40..160, the view begins at 210) or drawn.
  view->GoToPage(1, true);
  canvas->Layout();
  const glm::vec2 besideTheView(150, 640);
  EXPECT_EQ(canvas->HitTest(besideTheView), nullptr);
  EXPECT_EQ(canvas->HitTest(kCenter)->Name(), "Card");
  auto font = Font::BuiltIn();
  UiDrawList list;
  canvas->BuildDrawList(*font, list);
  size_t opaque = 0;  // the cards are opaque, the view's background is not
  for (auto& v : list.vertices) opaque += v.color[3] == 255;
  EXPECT_EQ(opaque, 12u) << "only the shown page's card is drawn (four triangles)";
  ASSERT_FALSE(list.batches.empty());
  EXPECT_TRUE(list.batches.back().clip.enabled);
  EXPECT_EQ(list.batches.back().clip.min, glm::vec2(210, 340));
  EXPECT_EQ(list.batches.back().clip.max, glm::vec2(510, 940));
  // Without the mask the neighbour's card takes the press: the check above is the mask's doing.
  view->gameObject().GetComponent<RectMask>()->SetEnabled(false);
  canvas->Layout();
  EXPECT_NE(canvas->HitTest(besideTheView), nullptr);
  view->gameObject().GetComponent<RectMask>()->SetEnabled(true);
}

TEST_F(ControlsTest, ContainersLayOutOnceAChangeAndNotOnEveryWalk) {
  // The shop's grid: three columns of 200 x 200 cells, 20 apart, aligned to the upper centre.
  auto& box = Element("Grid", nullptr, {720, 1000});
  auto& grid = box.AddComponent<GridLayoutGroup>();
  grid.SetCellSize({200, 200});
  grid.SetSpacing({20, 20});
  grid.SetColumns(3);
  grid.SetAlignment(ChildAlignment::UpperCenter);
  grid.SetPadding({0, 0, 10, 0});
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&Element("Cell" + std::to_string(i), &box.transform(), {50, 50}));
  canvas->Layout();
  const int64_t afterFirst = grid.LayoutRuns();
  auto center = [&](int i) { return cells[static_cast<size_t>(i)]->GetComponent<RectTransform>()->CanvasCenter(); };
  // The block is 640 wide, so it starts 40 in; the grid's top is at 1140.
  EXPECT_EQ(cells[0]->GetComponent<RectTransform>()->Size(), glm::vec2(200, 200));
  EXPECT_EQ(center(0), glm::vec2(140, 1030));
  EXPECT_EQ(center(2), glm::vec2(580, 1030));
  EXPECT_EQ(center(3), glm::vec2(140, 810));
  // Walks that change nothing lay nothing out: layout, hit test, drawing, frames.
  auto font = Font::BuiltIn();
  UiDrawList list;
  for (int i = 0; i < 3; ++i) {
    canvas->Layout();
    canvas->HitTest(kCenter);
    canvas->BuildDrawList(*font, list);
    Frame();
  }
  EXPECT_EQ(grid.LayoutRuns(), afterFirst);
  struct Change {
    const char* what;
    std::function<void()> make;
    glm::vec2 cell3;  // where the fourth cell ends up
  };
  std::vector<Change> changes = {
      {"a child hidden", [&] { cells[0]->SetActive(false); }, glm::vec2(580, 1030)},
      {"a child shown", [&] { cells[0]->SetActive(true); }, glm::vec2(140, 810)},
      {"a child added", [&] { Element("Extra", &box.transform(), {1, 1}).transform().SetSiblingIndex(0); },
       glm::vec2(360, 810)},
      {"a child removed", [&] { scene.Find("Extra")->transform().SetParent(nullptr); }, glm::vec2(140, 810)},
      {"the container resized", [&] { box.GetComponent<RectTransform>()->sizeDelta = {500, 1000}; },
       glm::vec2(140, 810)},  // the block overhangs both sides alike
      {"a setting", [&] { grid.SetColumns(2); }, glm::vec2(470, 810)},
      {"a child resized (the grid sizes it back)", [&] { cells[1]->GetComponent<RectTransform>()->sizeDelta = {5, 5}; },
       glm::vec2(470, 810)},
  };
  for (auto& c : changes) {
    const int64_t before = grid.LayoutRuns();
    c.make();
    canvas->Layout();
    canvas->Layout();
    Frame();
    EXPECT_EQ(grid.LayoutRuns(), before + 1) << c.what;
    EXPECT_EQ(center(3), c.cell3) << c.what;
  }
}

TEST_F(ControlsTest, RowsAndColumnsKeepChildSizesAndAlignTheBlock) {
  struct Case {
    const char* what;
    bool horizontal;
    ChildAlignment align;
    glm::vec2 first, second;  // centres, canvas units
  };
  // A 400 x 300 box at the centre: x 160..560, y 490..790; children 100 x 50 and 60 x 80, 10 apart.
  for (auto c : {Case{"row, upper left", true, ChildAlignment::UpperLeft, {210, 765}, {300, 750}},
                 Case{"row, middle centre", true, ChildAlignment::MiddleCenter, {325, 640}, {415, 640}},
                 Case{"column, lower right", false, ChildAlignment::LowerRight, {510, 605}, {530, 530}}}) {
    auto& box = Element("Box", nullptr, {400, 300});
    LineLayoutGroup* line = c.horizontal ? static_cast<LineLayoutGroup*>(&box.AddComponent<HorizontalLayoutGroup>())
                                         : &box.AddComponent<VerticalLayoutGroup>();
    line->SetSpacing(10);
    line->SetAlignment(c.align);
    auto& a = Element("A", &box.transform(), {100, 50});
    auto& b = Element("B", &box.transform(), {60, 80});
    canvas->Layout();
    EXPECT_EQ(a.GetComponent<RectTransform>()->CanvasCenter(), c.first) << c.what;
    EXPECT_EQ(b.GetComponent<RectTransform>()->CanvasCenter(), c.second) << c.what;
    EXPECT_EQ(b.GetComponent<RectTransform>()->Size(), glm::vec2(60, 80)) << c.what;
    // A child that grows is placed again, once, in the next walk.
    a.GetComponent<RectTransform>()->sizeDelta = {120, 70};
    canvas->Layout();
    canvas->Layout();
    EXPECT_EQ(line->LayoutRuns(), 2) << c.what;
    EXPECT_TRUE(a.GetComponent<RectTransform>()->CanvasCenter() != c.first ||
                b.GetComponent<RectTransform>()->CanvasCenter() != c.second)
        << c.what;
    scene.Destroy(box);
    Frame();
  }
}

// A 16 x 16 picture whose one sprite has a 4-pixel border all round.
std::shared_ptr<const SpriteSheet> PanelSheet() {
  Bitmap px;
  px.width = px.height = 16;
  px.rgba.assign(16 * 16 * 4, 255);
  SpriteSheet::Part part;
  part.rect = {0, 0, 16, 16};
  part.border = {4, 4, 4, 4};
  return SpriteSheet::Make("panel.png", std::move(px), {{"panel", part}});
}

TEST_F(ControlsTest, SlicedImagesKeepTheirCornersAndStretchTheRest) {
  canvas->SetPicture("test/panel.png", PanelSheet());
  auto& o = Element("Panel", nullptr, {200, 100});  // x 260..460, y 590..690 on screen
  auto& img = o.AddComponent<Image>();
  img.picture = "test/panel.png";
  img.sprite = "panel";
  img.type = ImageType::Sliced;
  img.color = {1, 0.5f, 0, 1};
  auto font = Font::BuiltIn();
  auto build = [&] {
    UiDrawList list;
    canvas->Layout();
    canvas->BuildDrawList(*font, list);
    return list;
  };
  struct Case {
    const char* what;
    glm::vec2 size;
    float borderScale;
    bool fillCenter;
    size_t quads;
    std::set<float> xs;  // the column edges on screen
  };
  for (auto c : {Case{"stretched", {200, 100}, 1, true, 9, {260, 264, 456, 460}},
                 Case{"borders scaled", {200, 100}, 5, true, 9, {260, 280, 440, 460}},
                 // The borders shrink to meet; the middle column is gone.
                 Case{"narrower than its borders", {6, 100}, 1, true, 6, {357, 360, 363}},
                 Case{"hollow", {200, 100}, 1, false, 8, {260, 264, 456, 460}}}) {
    o.GetComponent<RectTransform>()->sizeDelta = c.size;
    img.borderScale = c.borderScale;
    img.fillCenter = c.fillCenter;
    UiDrawList list = build();
    EXPECT_EQ(list.vertices.size(), c.quads * 6) << c.what;
    std::set<float> xs;
    for (auto& v : list.vertices) {
      xs.insert(v.x);
      EXPECT_EQ(v.fill, UiFill::Picture) << c.what;
      EXPECT_EQ(v.color[1], 128) << c.what << ": tinted";
      // Texture coordinates stay on the border lines of the picture: 0, 1/4, 3/4, 1.
      EXPECT_TRUE(v.u == 0 || v.u == 0.25f || v.u == 0.75f || v.u == 1) << c.what << " u " << v.u;
    }
    EXPECT_EQ(xs, c.xs) << c.what;
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].picture.get(), canvas->Picture("test/panel.png").get());
  }
}

TEST_F(ControlsTest, AWholeSpriteKeepsItsShapeOrIsCutByItsFill) {
  canvas->SetPicture("test/panel.png", PanelSheet());
  auto& o = Element("Icon", nullptr, {200, 100});  // x 260..460, y 590..690 on screen
  auto& img = o.AddComponent<Image>();
  img.picture = "test/panel.png";
  img.sprite = "panel";
  auto font = Font::BuiltIn();
  struct Case {
    const char* what;
    bool preserveAspect;
    float fill;
    int origin;
    glm::vec2 xRange, uRange;
  };
  for (auto c : {Case{"stretched", false, 1, 0, {260, 460}, {0, 1}},
                 Case{"square sprite in a wide rect", true, 1, 0, {310, 410}, {0, 1}},
                 Case{"filled to a quarter from the left", false, 0.25f, 0, {260, 310}, {0, 0.25f}},
                 Case{"filled to a quarter from the right", false, 0.25f, 1, {410, 460}, {0.75f, 1}}}) {
    img.preserveAspect = c.preserveAspect;
    img.fillMethod = c.fill < 1 ? FillMethod::Horizontal : FillMethod::None;
    img.fillAmount = c.fill;
    img.fillOrigin = c.origin;
    UiDrawList list;
    canvas->Layout();
    canvas->BuildDrawList(*font, list);
    ASSERT_EQ(list.vertices.size(), 6u) << c.what;
    glm::vec2 xs(1e9f, -1e9f), us(1e9f, -1e9f);
    for (auto& v : list.vertices) {
      xs = {std::min(xs.x, v.x), std::max(xs.y, v.x)};
      us = {std::min(us.x, v.u), std::max(us.y, v.u)};
    }
    EXPECT_EQ(xs, c.xRange) << c.what;
    EXPECT_EQ(us, c.uRange) << c.what;
  }
}

TEST_F(ControlsTest, AShippedPictureDrawsItsSpriteInOneBatchWithTheTextBesideIt) {
  auto sheet = canvas->Picture("images/ui/hud_icons.png");
  ASSERT_TRUE(sheet) << "the HUD's icons (tools/make_icons.py) are missing";
  const Sprite* gear = sheet->Find("settings");
  ASSERT_TRUE(gear);
  EXPECT_EQ(sheet->Pixels().width, 512);
  EXPECT_EQ(gear->size, glm::vec2(124, 124));
  // The gear's middle is a hole, its rim is white.
  glm::ivec2 at(gear->uv0 * glm::vec2(sheet->Pixels().width, sheet->Pixels().height));
  EXPECT_EQ(sheet->Pixels().Pixel(at.x + 62, at.y + 62).a, 0);
  EXPECT_EQ(sheet->Pixels().Pixel(at.x + 62, at.y + 62 - 30).a, 255);

  auto& button = Element("Settings", nullptr, {84, 84});
  button.AddComponent<Image>().shape = ImageShape::Ellipse;
  auto& icon = Element("Icon", &button.transform(), {58, 58});
  auto& img = icon.AddComponent<Image>();
  img.picture = "images/ui/hud_icons.png";
  img.sprite = "settings";
  auto& flag = Element("Flag", nullptr, {74, 74}, {0, 200});
  auto& flagImage = flag.AddComponent<Image>();
  flagImage.picture = img.picture;
  flagImage.sprite = "kyoto_flag";
  Element("Label", &flag.transform(), {74, 74}).AddComponent<Text>().text = "K";
  auto font = Font::BuiltIn();
  UiDrawList list;
  canvas->Layout();
  canvas->BuildDrawList(*font, list);
  // Shapes, pictures and text of one sheet: one batch, one draw call.
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].picture, sheet);
  EXPECT_EQ(list.batches[0].count, list.vertices.size());
  std::vector<UiVertex> gearQuad;
  for (auto& v : list.vertices)
    if (v.fill == UiFill::Picture && v.v >= gear->uv0.y - 1e-6f && v.v <= gear->uv1.y + 1e-6f &&
        v.u >= gear->uv0.x - 1e-6f && v.u <= gear->uv1.x + 1e-6f && v.y > 600)
      gearQuad.push_back(v);
  ASSERT_EQ(gearQuad.size(), 6u);
  for (auto& v : gearQuad) {
    EXPECT_TRUE(v.x == 331 || v.x == 389) << v.x;
    // The picture's top row at the rect's top.
    EXPECT_EQ(v.y == 611, v.v == gear->uv0.y);
  }
  // A second picture starts a second batch; a sprite the picture lacks draws the plain shape.
  canvas->SetPicture("test/panel.png", PanelSheet());
  flagImage.picture = "test/panel.png";
  flagImage.sprite = "panel";
  canvas->BuildDrawList(*font, list);
  EXPECT_EQ(list.batches.size(), 2u);
  flagImage.sprite = "no_such_sprite";
  canvas->BuildDrawList(*font, list);
  size_t pictures = 0;
  for (auto& v : list.vertices) pictures += v.fill == UiFill::Picture;
  EXPECT_EQ(pictures, 6u);  // only the gear
  EXPECT_EQ(list.batches.size(), 1u);
  EXPECT_FALSE(canvas->Picture("images/ui/not_there.png"));
}

TEST_F(ControlsTest, OutlinedTextDrawsEightOutlineCopiesUnderTheGlyphs) {
  auto font = Font::LoadDefault();
  auto& o = Element("Checkpoint", nullptr, {640, 90});
  auto& text = o.AddComponent<Text>();
  text.text = "CHECKPOINT!";
  text.fontSize = 64;
  text.color = {1, 0.92f, 0.2f, 0.5f};
  auto build = [&] {
    UiDrawList list;
    canvas->Layout();
    canvas->BuildDrawList(*font, list);
    return list;
  };
  const UiDrawList plain = build();
  ASSERT_FALSE(plain.Empty());
  text.outlineWidth = 4;
  text.outlineColor = {0, 0, 0.5f, 1};
  const UiDrawList outlined = build();
  ASSERT_EQ(outlined.vertices.size(), plain.vertices.size() * 9);
  const size_t n = plain.vertices.size();
  // The glyphs come last, as before; the copies under them are the outline's colour at the text's
  // alpha, each shifted by the width in one of eight directions.
  std::set<std::pair<int, int>> shifts;
  for (size_t copy = 0; copy < 8; ++copy) {
    const UiVertex& v = outlined.vertices[copy * n];
    EXPECT_EQ(v.color[2], 128);
    EXPECT_EQ(v.color[3], 128);
    glm::vec2 d(v.x - plain.vertices[0].x, v.y - plain.vertices[0].y);
    EXPECT_NEAR(glm::length(d), 4.0f, 1e-3f);
    shifts.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
  }
  EXPECT_EQ(shifts.size(), 8u);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(outlined.vertices[8 * n + i].x, plain.vertices[i].x);
    EXPECT_EQ(outlined.vertices[8 * n + i].color[0], 255);
  }
}

TEST_F(ControlsTest, TemplatesBuildTheControlsWithTheirFields) {
  auto tree = nlohmann::json::parse(R"({
    "name": "Settings", "components": [{"type": "RectTransform", "stretch": true}],
    "children": [
      {"name": "Tabs", "components": [{"type": "RectTransform"}, {"type": "ToggleGroup", "allowSwitchOff": true},
                                      {"type": "HorizontalLayoutGroup", "spacing": 12, "align": "upperCenter",
                                       "padding": [1, 2, 3, 4]}],
       "children": [
         {"name": "Cars", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                         {"type": "Toggle", "isOn": true, "group": "@Tabs", "graphic": "@Tabs/Cars/On"}],
          "children": [{"name": "On", "components": [{"type": "RectTransform"}]}]},
         {"name": "Rooms", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                          {"type": "Button", "interactable": false},
                                          {"type": "Toggle", "group": "@Tabs"}]}]},
      {"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                       {"type": "Slider", "min": 0, "max": 10, "value": 4, "wholeNumbers": true,
                                        "direction": "bottomToTop", "handle": "@Music/Knob"}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]},
      {"name": "Shop", "components": [{"type": "RectTransform"}, {"type": "RectMask"},
                                      {"type": "PageView", "content": "@Shop/Content", "snapSeconds": 0.5,
                                       "flickSpeed": 800, "startPage": 1}],
       "children": [{"name": "Content", "children": [
         {"name": "P0", "components": [{"type": "GridLayoutGroup", "cellSize": [200, 200], "spacing": [20, 20],
                                        "columns": 3, "align": "upperCenter"}]},
         {"name": "P1"}]}]},
      {"name": "Title", "components": [{"type": "RectTransform"},
                                       {"type": "Text", "text": "CHECKPOINT!", "outline": 4, "outlineColor": "#102030"},
                                       {"type": "Image", "picture": "images/ui/hud_icons.png", "sprite": "panel",
                                        "imageType": "sliced", "borderScale": 0.5, "fillCenter": false,
                                        "preserveAspect": true}]}]
  })");
  GameObject* root = world.GetTemplates().Instantiate(scene, tree, "test/Settings", &canvas->transform());
  ASSERT_TRUE(root);
  Frame();
  auto* group = root->transform().Find("Tabs")->gameObject().GetComponent<ToggleGroup>();
  auto* cars = root->transform().Find("Tabs/Cars")->gameObject().GetComponent<Toggle>();
  auto* rooms = root->transform().Find("Tabs/Rooms")->gameObject().GetComponent<Toggle>();
  ASSERT_TRUE(group && cars && rooms);
  EXPECT_TRUE(group->allowSwitchOff);
  EXPECT_EQ(cars->Group(), group);
  EXPECT_TRUE(cars->IsOn());
  EXPECT_TRUE(root->transform().Find("Tabs/Cars/On")->gameObject().ActiveSelf());
  EXPECT_FALSE(root->transform().Find("Tabs/Rooms")->gameObject().GetComponent<Button>()->interactable);
  rooms->SetIsOn(true);
  EXPECT_FALSE(cars->IsOn());
  EXPECT_FALSE(root->transform().Find("Tabs/Cars/On")->gameObject().ActiveSelf());
  auto* row = root->transform().Find("Tabs")->gameObject().GetComponent<HorizontalLayoutGroup>();
  EXPECT_EQ(row->Spacing(), 12);
  EXPECT_EQ(row->Alignment(), ChildAlignment::UpperCenter);
  EXPECT_EQ(row->GetPadding(), (Padding{1, 2, 3, 4}));
  auto* slider = root->transform().Find("Music")->gameObject().GetComponent<Slider>();
  EXPECT_EQ(slider->Value(), 4);
  EXPECT_EQ(slider->maxValue, 10);
  EXPECT_TRUE(slider->wholeNumbers);
  EXPECT_EQ(slider->direction, Slider::Direction::BottomToTop);
  EXPECT_FLOAT_EQ(root->transform().Find("Music/Knob")->gameObject().GetComponent<RectTransform>()->anchorMin.y, 0.4f);
  auto* pages = root->transform().Find("Shop")->gameObject().GetComponent<PageView>();
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->CurrentPage(), 1);
  EXPECT_EQ(pages->snapSeconds, 0.5f);
  EXPECT_EQ(pages->flickSpeed, 800);
  auto* grid = root->transform().Find("Shop/Content/P0")->gameObject().GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->CellSize(), glm::vec2(200, 200));
  EXPECT_EQ(grid->Columns(), 3);
  auto& title = root->transform().Find("Title")->gameObject();
  EXPECT_EQ(title.GetComponent<Text>()->outlineWidth, 4);
  EXPECT_NEAR(title.GetComponent<Text>()->outlineColor.b, 0x30 / 255.0f, 1e-6f);
  auto* img = title.GetComponent<Image>();
  EXPECT_EQ(img->type, ImageType::Sliced);
  EXPECT_EQ(img->sprite, "panel");
  EXPECT_EQ(img->borderScale, 0.5f);
  EXPECT_FALSE(img->fillCenter);
  EXPECT_TRUE(img->preserveAspect);
  // A bad field names itself and the component is left out.
  auto bad = nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "Slider", "direction": "sideways"},
                                                                    {"type": "GridLayoutGroup", "align": "top"}]})");
  GameObject* made = world.GetTemplates().Instantiate(scene, bad, "test/Bad", &canvas->transform());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetComponent<Slider>(), nullptr);
  EXPECT_EQ(made->GetComponent<GridLayoutGroup>(), nullptr);
}

}  // namespace

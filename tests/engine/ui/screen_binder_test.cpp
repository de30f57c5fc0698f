// The screen binder: a template's parts reach the class's fields, buttons reach the operations
// they name, and every mismatch is one error naming the screen and the part.
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/screen_binder.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using nlohmann::json;

// A component of the game's own that a screen may take as a part.
struct ScreenPartMarker : Component {};
namespace engine {
// Gives ScreenPartMarker the type name that a template entry must use. The name works where the
// class declares a part of this type, as it does for marker; the same name on the undeclared part
// ghost is still reported as no known type.
template <>
struct PartType<ScreenPartMarker> {
  static constexpr const char* kName = "Marker";
};
}  // namespace engine

namespace {

// The class's side of a small screen: a text, a plain object, a list, an optional image, an
// optional component of its own and two operations its buttons may call.
struct FakeScreen {
  // The fields start null, so a part that was never bound can be told from one that was.
  Text* money = nullptr;
  GameObject* panel = nullptr;
  std::vector<GameObject*> rows;
  Image* badge = nullptr;
  ScreenPartMarker* marker = nullptr;
  int closes = 0, plays = 0;

  // Only registers the fields and operations; Bind fills them later through the same fields. The
  // operations capture this, so the screen must stay where it is and outlive any press of a button
  // bound to it.
  void DeclareParts(ScreenBinder& b) {
    b.Part("money", money);
    b.Part("panel", panel);
    // A vector field makes this a list part, so the template has to give "paths" instead of a
    // single "path".
    b.Part("rows", rows);
    b.Part("badge", badge, ScreenBinder::Need::Optional);
    b.Part("marker", marker, ScreenBinder::Need::Optional);
    b.Operation("Close", [this] { ++closes; });
    b.Operation("Play", [this] { ++plays; });
  }
};

// Builds Screen > Holder > Money, Panel, Close, Row0 and Row1. Bind gets Screen as its root, and
// the template paths start at "@Holder".
struct ScreenBinderTest : ::testing::Test {
  World world;
  GameObject* root = nullptr;
  GameObject *moneyObject = nullptr, *panelObject = nullptr, *closeObject = nullptr, *row0 = nullptr;

  void SetUp() override {
    auto& scene = world.GetScene();
    root = &scene.CreateObject("Screen");
    auto& holder = scene.CreateObject("Holder", &root->transform());
    moneyObject = &scene.CreateObject("Money", &holder.transform());
    moneyObject->AddComponent<Text>();
    panelObject = &scene.CreateObject("Panel", &holder.transform());
    // Panel carries the marker but no Text and no Button, which is what the missing-component,
    // click and way-back cases rely on.
    panelObject->AddComponent<ScreenPartMarker>();
    closeObject = &scene.CreateObject("Close", &holder.transform());
    // Close has both an Image and a Button, so it can be bound as the badge and be pressed as
    // well.
    closeObject->AddComponent<Image>();
    closeObject->AddComponent<Button>();
    row0 = &scene.CreateObject("Row0", &holder.transform());
    scene.CreateObject("Row1", &holder.transform());
  }

  // Every part the screen takes, each where it is.
  static json AllParts() {
    // The part close has no field in FakeScreen, yet as a Button with an onClick it binds without
    // error. An undeclared part of type Object, like ghost in one case below, is an error.
    return json::parse(R"({
      "money": {"path": "@Holder/Money", "type": "Text"},
      "panel": {"path": "@Holder/Panel", "type": "Object"},
      "rows": {"paths": ["@Holder/Row0", "@Holder/Row1"], "type": "Object"},
      "close": {"path": "@Holder/Close", "type": "Button", "onClick": "Close"}
    })");
  }
};

TEST_F(ScreenBinderTest, EachMismatchIsOneErrorNamingThePartAndTheRestStillBinds) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    // Holds only the start of the message, without the screen's name, because the check below
    // compares prefixes.
    const char* error;  // the one error expected; nullptr: none
  };
  const Case cases[] = {
      {"every part present", [](json&) {}, nullptr},
      {"the optional parts given", [](json& p) {
         p["badge"] = {{"path", "@Holder/Close"}, {"type", "Image"}};
         p["marker"] = {{"path", "@Holder/Panel"}, {"type", "Marker"}};
       }, nullptr},
      {"a screen's own type on a part the class does not take",
       [](json& p) { p["ghost"] = {{"path", "@Holder/Close"}, {"type", "Marker"}, {"onClick", "Play"}}; },
       "part ghost has no known \"type\""},
      {"a path that names nothing", [](json& p) { p["money"]["path"] = "@Holder/Nope"; },
       "part money (path @Holder/Nope) is missing"},
      {"a part the template lacks", [](json& p) { p.erase("money"); }, "part money is not in the template"},
      {"a type the class does not take", [](json& p) { p["money"]["type"] = "Image"; },
       "part money: the template says Image, the screen takes Text"},
      {"an object without the part's component", [](json& p) { p["money"]["path"] = "@Holder/Panel"; },
       "part money (path @Holder/Panel) has no Text"},
      {"a type no part can have", [](json& p) { p["money"]["type"] = "Txet"; }, "part money has no known \"type\""},
      {"a button naming an unknown operation", [](json& p) { p["close"]["onClick"] = "Explode"; },
       "part close (path @Holder/Close) calls Explode, which the screen does not have"},
      {"a click on an object with no Button", [](json& p) { p["panel"]["onClick"] = "Play"; },
       "part panel (path @Holder/Panel) calls Play but has no Button"},
      {"a part the class does not take", [](json& p) { p["ghost"] = {{"path", "@Holder/Panel"}, {"type", "Object"}}; },
       "the template's part ghost is not one the screen takes"},
      {"a list entry that names nothing", [](json& p) { p["rows"]["paths"][1] = "@Holder/Row9"; },
       "part rows[1] (path @Holder/Row9) is missing"},
      {"one path for a list", [](json& p) { p["rows"] = {{"path", "@Holder/Row0"}, {"type", "Object"}}; },
       "part rows has a \"path\" but the screen takes a list (\"paths\")"},
      {"a way back that is not a flag", [](json& p) { p["close"]["back"] = "yes"; },
       "part close: \"back\" is not true or false"},
      {"a way back with no Button", [](json& p) { p["panel"]["back"] = true; },
       "part panel (path @Holder/Panel) is the way back but has no Button"},
      {"two ways back", [](json& p) {
         // Both parts lead to the same button. The JSON object keeps its keys sorted, so badge
         // comes before close whatever order they are set in here, and the error falls on close.
         p["close"]["back"] = true;
         p["badge"] = {{"path", "@Holder/Close"}, {"type", "Image"}, {"back", true}};
       }, "part close is a second way back; the first stands"},
  };
  // Each case gets its own parts, screen, binder and log, so one error cannot carry over into the
  // next count. The object tree is shared by all of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json parts = AllParts();
    c.edit(parts);
    FakeScreen screen;
    ScreenBinder binder("GameUI/Fake");
    screen.DeclareParts(binder);
    LogCapture log;
    int errors = binder.Bind(parts, *root);
    if (!c.error) {
      EXPECT_EQ(errors, 0);
      EXPECT_TRUE(binder.Errors().empty()) << binder.Errors().front();
    } else {
      // A wrong count ends the whole test here, before front() could be called on an empty list.
      ASSERT_EQ(errors, 1);
      // rfind with position 0 can match only at the start, so a result of 0 means the message
      // begins with the expected text.
      EXPECT_EQ(binder.Errors().front().rfind(c.error, 0), 0u) << binder.Errors().front();
      // Logged once, as an error, with the screen's name in front.
      EXPECT_EQ(log.Count(c.error), 1);
      EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("GameUI/Fake: ") + c.error));
    }
    // A failed part is left null; every other part still arrives.
    const std::string failed = c.error ? std::string(c.error) : "";
    // For a case without an error, failed is empty and find returns npos, not 0, so the bound Text
    // is expected.
    EXPECT_EQ(screen.money, failed.find("part money") == 0 ? nullptr : moneyObject->GetComponent<Text>());
    // Holds even when the click or the way back on panel is refused: the error concerns the
    // button, and the object is still bound.
    EXPECT_EQ(screen.panel, panelObject);
    if (std::string(c.what) == "the optional parts given") {
      EXPECT_EQ(screen.marker, panelObject->GetComponent<ScreenPartMarker>());
    }
    // The longer prefix must be tested first, since "part rows[1]" also begins with "part rows". A
    // missing entry keeps its place as null, so the indexes of the others do not shift.
    if (failed.find("part rows[1]") == 0) {
      EXPECT_EQ(screen.rows, (std::vector<GameObject*>{row0, nullptr}));
    } else if (failed.find("part rows") == 0) {
      EXPECT_TRUE(screen.rows.empty());
    } else {
      EXPECT_EQ(screen.rows.size(), 2u);
    }
  }
}

TEST_F(ScreenBinderTest, AButtonCallsTheOperationItNamesOncePerPress) {
  FakeScreen screen;
  ScreenBinder binder("GameUI/Fake");
  screen.DeclareParts(binder);
  json parts = AllParts();
  // A button may also be a part the class keeps: it is bound and connected.
  parts["badge"] = {{"path", "@Holder/Close"}, {"type", "Image"}, {"onClick", "Play"}};
  ASSERT_EQ(binder.Bind(parts, *root), 0);
  auto* button = closeObject->GetComponent<Button>();
  // Binding connects the operations without running them.
  EXPECT_EQ(screen.closes, 0);
  button->Invoke();
  EXPECT_EQ(screen.closes, 1);
  // Parts close and badge each added a listener to the one button, so a single press raises both
  // counters by one.
  EXPECT_EQ(screen.plays, 1);
  EXPECT_EQ(screen.badge, closeObject->GetComponent<Image>());
  button->Invoke();
  EXPECT_EQ(screen.closes, 2);
  // Still two after two presses: pressing adds no listeners.
  EXPECT_EQ(button->ListenerCount(), 2);
  EXPECT_EQ(binder.BackButton(), nullptr) << "no part is marked as the way back";
}

TEST_F(ScreenBinderTest, ThePartMarkedBackIsTheScreensWayBack) {
  FakeScreen screen;
  ScreenBinder binder("GameUI/Fake");
  screen.DeclareParts(binder);
  json parts = AllParts();
  parts["close"]["back"] = true;
  ASSERT_EQ(binder.Bind(parts, *root), 0);
  EXPECT_EQ(binder.BackButton(), closeObject->GetComponent<Button>());
}

TEST_F(ScreenBinderTest, ATemplateWithoutPartsLeavesEveryRequiredPartMissingAndBindsOnce) {
  FakeScreen screen;
  ScreenBinder binder("GameUI/Fake");
  screen.DeclareParts(binder);
  LogCapture log;
  // money, panel and rows are required; the optional badge is not asked for.
  EXPECT_EQ(binder.Bind(json(), *root), 3);
  EXPECT_FALSE(log.Contains("part badge"));
  // A second binding would connect every button twice.
  EXPECT_EQ(binder.Bind(AllParts(), *root), 1);
  EXPECT_EQ(screen.money, nullptr);
  EXPECT_EQ(closeObject->GetComponent<Button>()->ListenerCount(), 0);

  ScreenBinder notAnObject("GameUI/Fake");
  FakeScreen other;
  other.DeclareParts(notAnObject);
  // An array is the wrong shape, which is one error on top of the three missing required parts: 1
  // + 3 = 4.
  EXPECT_EQ(notAnObject.Bind(json::array(), *root), 4);
  EXPECT_TRUE(log.Contains("GameUI/Fake: \"parts\" is not an object of named parts"));
}

}  // namespace

// The store-rating popup on the shipped game scene with the SDK's local analytics: each answer's
// events, what it stores for the next ask, and the store page it opens.
#include "app/lib/game_scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/data/game_user_data.h"
#include "game/ui/game_ui.h"
#include "game/ui/rate_ui.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/services/popup_rating.h"
#include "sdk/services/services_components.h"
#include "test_support/sdk_fixture.h"

#include <typeindex>

using namespace curbside;
using Tavrix::PopupRating;

namespace {

// Both pointers are borrowed from the scene that Open builds. Once the popup has closed they must
// not be followed, which is why the tests check a handle instead.
struct RateUITest : SdkFixture {
  RateUI* rate = nullptr;
  PopupRating* popup = nullptr;

  // CountPlay has to be stored before Show, because the levels expected for the next ask are
  // counted from it. A failed ASSERT in here leaves just this helper; the calling test runs on.
  void Open(int countPlay = 10) {
    CreateLocal();
    world->EnablePhysics();
    BuildGameScene(scene(), {false, 1});
    ASSERT_TRUE(StepUntil([] { return Tavrix::AnalyticsManager::IsInitialized.value_or(false); }));
    GameUserData prefs(*world);
    prefs.SetCountPlay(countPlay);
    rate = GameUI::Of(*world).Get<RateUI>();
    ASSERT_NE(rate, nullptr);
    rate->Show();
    popup = rate->Popup();
    ASSERT_NE(popup, nullptr);
    world->StepSeconds(1.1);  // the panel pops in after 0.5 s, over 0.5 s
  }
  engine::Button* ButtonAt(const std::string& path) {
    auto* t = popup->transform().Find(path);
    return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
  }
  // A missing button fails the test, but one that is not interactable is skipped silently, as a
  // tap on it would be. Callers therefore have to check the effect of the press.
  void Press(const std::string& path) {
    auto* b = ButtonAt(path);
    ASSERT_NE(b, nullptr) << path;
    if (b->interactable) b->Invoke();
  }
  std::vector<nlohmann::ordered_json> Events(const std::string& name) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& l : EventLog())
      if (l["service"] == "analytics" && l["record"] == "event" && l["name"] == name) out.push_back(l);
    return out;
  }
  // A popup of its own from a template tree: the type, the preselection and the parts it needs.
  PopupRating* Standalone(const std::string& type, int preselected) {
    // The UI components are registered just when the world has no Button yet, so this works with
    // or without a game scene built before it.
    if (!world->Components().Has("Button")) engine::RegisterUiComponents(world->Components());
    Tavrix::RegisterServiceComponents(world->Components());
    auto button = [](const std::string& name) {
      return nlohmann::json{{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Button"}}}}};
    };
    nlohmann::json stars = {{"name", "Stars"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 5; ++i) {
      auto star = button("Star" + std::to_string(i));
      // The braces matter: three levels make an array holding one object, while two would make the
      // object itself.
      star["children"] = {{{"name", "Fill"}}};
      stars["children"].push_back(star);
    }
    // The tests look these parts up by path, such as Panel/Button4Star, so a renamed node breaks
    // the lookup.
    nlohmann::json tree = {
        {"name", "Rating"},
        {"components", {{{"type", "PopupRating"}, {"typePopup", type}, {"currentNumStar", preselected}}}},
        {"children",
         {{{"name", "Panel"},
           {"components", {{{"type", "RectTransform"}, {"size", {600, 400}}}}},
           {"children", {button("Close"), button("Submit"), button("Button4Star"), button("Button5Star"), stars}}}}}};
    auto* object = world->GetTemplates().Instantiate(scene(), tree, "test rating");
    return object ? object->GetComponent<PopupRating>() : nullptr;
  }
};

}  // namespace

TEST_F(RateUITest, EachAnswerIsLoggedStoredAndClosesThePopupOnce) {
  struct Case {
    const char* name;
    int stars;               // 0: closed unrated
    const char* comment;
    bool closeDuringThanks;
    const char* status;      // "" no submit event
    const char* message;     // "" none
    int showRateCount;       // after, from 0
    // With 0 the level is not compared at all.
    int showRateLevel;       // after, with CountPlay 10 (0: unchanged)
    bool store;
  };
  // With CountPlay 10, closing unrated puts the next ask at level 14, 4 further on, and a low
  // rating at 18, 8 further on. The comment "  Bad GAME " is expected in the log trimmed and in
  // lower case, as "bad game".
  const Case cases[] = {
      {"closed", 0, "", false, "", "", 1, 14, false},
      {"2 stars with a comment", 2, "  Bad GAME ", false, "star_2", "bad game", 1, 18, false},
      {"5 stars", 5, "", false, "star_5", "", 3, 0, true},
      {"a close while the thanks show keeps the 5 stars", 5, "", true, "star_5", "", 3, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once and will run TearDown after the last case. Tearing
    // down first and setting up again keeps the two paired, and the files are removed while no
    // world is up.
    TearDown();
    // Each case is a fresh installation.
    for (const char* file : {"analytics.jsonl", "prefs.json", "analytics_names.json"}) std::filesystem::remove(dir / file);
    SetUp();
    device->openedUrls.clear();
    Open();
    EXPECT_EQ(Events("app_review_show").size(), 1u);
    EXPECT_EQ(popup->StarsShown(), 5) << "five stars preselected";
    EXPECT_FALSE(popup->IsCommentShown());
    // Measured before a star is pressed, since choosing fewer than four stars is what makes the
    // panel grow.
    const float panelHeight = popup->Panel()->sizeDelta.y;
    // The handle turns false when the popup is destroyed, which the raw pointer could not show.
    auto life = popup->GetHandle();
    if (c.stars == 0) {
      Press("Panel/Close");
    } else {
      // The star objects count from 0: a rating of 2 presses Star1, and 5 presses Star4.
      Press("Panel/Stars/Star" + std::to_string(c.stars - 1));
      EXPECT_EQ(popup->StarsShown(), c.stars);
      EXPECT_EQ(popup->IsCommentShown(), c.stars < 4);
      EXPECT_EQ(popup->ShownMessage(), c.stars < 4 ? "Bad" : "Good");
      if (c.stars < 4) {
        EXPECT_GT(popup->Panel()->sizeDelta.y, panelHeight) << "the panel grows by the comment field";
        popup->Feedback()->SetText(c.comment);
      }
      Press("Panel/Submit");
      EXPECT_EQ(popup->ShownMessage(), "Thanks");
      EXPECT_TRUE(popup->IsWaitingThanks());
      // Closing here cuts the thanks short. The answer is already given, so the checks below still
      // expect one submit event with star_5 and the store page opened.
      if (c.closeDuringThanks) Press("Panel/Close");
      else world->StepSeconds(0.6);
    }
    world->StepFrames(2);
    EXPECT_FALSE(life) << "the popup is gone";
    EXPECT_EQ(GameUI::Of(*world).Elements.count(std::type_index(typeid(RateUI))), 0u) << "the screen is gone";
    world->StepSeconds(0.5);  // the events reach the log
    auto submits = Events("app_review_submit");
    if (*c.status) {
      ASSERT_EQ(submits.size(), 1u) << "one answer per showing";
      EXPECT_EQ(submits[0]["params"]["status"], c.status);
      if (*c.message) {
        EXPECT_EQ(submits[0]["params"]["message"], c.message);
      } else {
        // Without a comment the key is absent, not an empty string.
        EXPECT_FALSE(submits[0]["params"].contains("message"));
      }
    } else {
      EXPECT_TRUE(submits.empty());
    }
    GameUserData prefs(*world);
    EXPECT_EQ(prefs.ShowRateCount(), c.showRateCount);
    if (c.showRateLevel) {
      EXPECT_EQ(prefs.ShowRateLevel(), c.showRateLevel);
    }
    if (c.store) {
      EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://store.curbside.example/apps/details?id=com.curbside.test"});
    } else {
      EXPECT_TRUE(device->openedUrls.empty());
    }
  }
}

TEST_F(RateUITest, TheTwoButtonTypeSendsOneAndFiveAndAPreselectionIsClamped) {
  CreateLocal();
  ASSERT_TRUE(StepUntil([] { return Tavrix::AnalyticsManager::IsInitialized.value_or(false); }));
  // The left-over names hide the values: Button4Star answers 1 and Button5Star answers 5.
  for (int button : {4, 5}) {
    auto* popup = Standalone("TwoButtons", 5);
    ASSERT_NE(popup, nullptr);
    int answer = 0;
    // The callback writes to a local of this pass, so the popup has to hide before the pass ends;
    // the 0.6 s step below sees to that. An answer still at 0 means it was not called.
    popup->OnPopupHide.push_back([&](int star) { answer = star; });
    popup->Show(nullptr);
    auto* b = popup->transform().Find("Panel/Button" + std::to_string(button) + "Star")->gameObject().GetComponent<engine::Button>();
    b->Invoke();
    EXPECT_FALSE(b->interactable) << "answered once";
    world->StepSeconds(0.6);
    EXPECT_EQ(answer, button == 4 ? 1 : 5);
  }
  auto* star = Standalone("Star", 7);
  ASSERT_NE(star, nullptr);
  star->Show(nullptr);
  EXPECT_EQ(star->RateValue(), 5);
  EXPECT_EQ(star->StarsShown(), 5) << "a preselected 7 shows as 5";
  world->StepSeconds(0.5);
  // The third popup is shown but not answered, so star_1 and star_5 have to come from the two
  // button presses. The flags accept them in either order.
  bool sawStatus1 = false, sawStatus5 = false;
  for (auto& l : EventLog())
    if (l["name"] == "app_review_submit") {
      sawStatus1 |= l["params"]["status"] == "star_1";
      sawStatus5 |= l["params"]["status"] == "star_5";
    }
  EXPECT_TRUE(sawStatus1 && sawStatus5);
}

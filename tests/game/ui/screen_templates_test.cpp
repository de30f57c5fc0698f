// Every shipped screen template binds to its screen class without an error, and a template that
// lost a part says which.
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ui/game_ui.h"
#include "game/ui/screen_components.h"
#include "game/ui/ui_element.h"
#include "game/ui/ui_manager.h"
#include "test_support/game_fixture.h"

#include <filesystem>

using namespace curbside;

namespace {

struct ScreenTemplatesTest : GameFixture {
  GameUI* ui = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    engine::RegisterUiComponents(world->Components());
    RegisterScreenComponents(world->Components());
    engine::TweenManager::Of(scene());
    auto& root = scene().CreateObject("GameUI");
    root.AddComponent<engine::Canvas>();
    ui = &root.AddComponent<GameUI>();
  }
  // The screen an instance of `name` carries on its root.
  UIElement* Instantiate(const std::string& name) {
    auto* made = world->GetTemplates().Instantiate(scene(), name, &ui->transform());
    return made ? made->GetComponent<UIElement>() : nullptr;
  }
};

TEST_F(ScreenTemplatesTest, EveryShippedScreenBindsWithNoErrorLogged) {
  const auto folder = engine::Resources::Root() / "templates" / "GameUI";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int screens = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".json") continue;
    const std::string name = "GameUI/" + file.path().stem().string();
    SCOPED_TRACE(name);
    engine::LogCapture log;
    UIElement* screen = Instantiate(name);
    for (const auto& r : log.Records()) EXPECT_NE(r.level, engine::LogLevel::Error) << r.text;
    if (!screen) continue;  // a part template, such as the level bar's cell
    ++screens;
    EXPECT_TRUE(screen->BindErrors().empty()) << screen->BindErrors().front();
    // Each screen is made for the class its template is named after.
    EXPECT_EQ(name, std::string("GameUI/") + screen->ClassName());
  }
  EXPECT_GE(screens, 1);  // the folder was read
}

TEST_F(ScreenTemplatesTest, AScreenWhosePartWentMissingNamesTheTemplateAndThePart) {
  auto tree = engine::Resources::LoadJson("templates/GameUI/UIManager");
  ASSERT_TRUE(tree);
  // The mini-map frame's object is gone from the HUD, as it once was.
  auto& hud = (*tree)["children"][0]["children"][0]["children"];
  auto before = hud.size();
  hud.erase(std::remove_if(hud.begin(), hud.end(), [](const nlohmann::json& n) { return n.value("name", "") == "MiniMap"; }),
            hud.end());
  ASSERT_EQ(hud.size(), before - 1);
  world->GetTemplates().Define("GameUI/LostMiniMap", *tree);
  engine::LogCapture log;
  auto* screen = dynamic_cast<UIManager*>(Instantiate("GameUI/LostMiniMap"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(log.Count("GameUI/LostMiniMap: part objMiniMap (path @Holder/Hud/MiniMap) is missing"), 1);
  ASSERT_EQ(screen->BindErrors().size(), 1u);
  EXPECT_EQ(screen->objMiniMap, nullptr);
  // The rest of the screen is bound: its buttons still answer.
  EXPECT_NE(screen->money, nullptr);
  EXPECT_GT(screen->skinMenu->GetComponent<engine::Button>()->ListenerCount(), 0);
}

}  // namespace

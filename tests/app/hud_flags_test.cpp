// The level bar's flags on the shipped game screen show the drawn flag of the level's city and of
// the next one, and the settings button its gear, as pictures in the draw list (no GL needed).
#include "app/lib/game_scene.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widgets.h"
#include "test_support/game_fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace curbside;

namespace {

struct HudFlagsTest : GameFixture {
  engine::Canvas* canvas = nullptr;
  void Build(int level) {
    world->EnablePhysics();
    BuildGameScene(scene(), {false, level});
    canvas = world->Get<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    world->StepSeconds(1.0);  // the level is built and the start screen's bar filled
  }
  engine::GameObject& At(const std::string& path) {
    engine::Transform* t = canvas->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
};

TEST_F(HudFlagsTest, TheLevelBarShowsTheFlagsOfThisCityAndTheNext) {
  struct Case {
    int level;
    const char* current;
    const char* next;
  };
  // Levels 1 to 5 are in Kyoto, 6 to 10 in Cairo (assets/levels/cities.json).
  for (auto c : {Case{1, "kyoto_flag", "cairo_flag"}, Case{6, "cairo_flag", "london_flag"}}) {
    SCOPED_TRACE(c.level);
    Relaunch();
    Build(c.level);
    const std::string bar = "UIManager/Holder/Start/LevelProgress/";
    auto* current = At(bar + "CurrentFlag").GetComponent<engine::Image>();
    auto* next = At(bar + "NextFlag").GetComponent<engine::Image>();
    ASSERT_TRUE(current && next);
    EXPECT_EQ(current->sprite, c.current);
    EXPECT_EQ(next->sprite, c.next);
    EXPECT_EQ(current->color, glm::vec4(1)) << "a drawn flag is not tinted";
    EXPECT_EQ(At(bar + "CurrentFlag/Initial").GetComponent<engine::Text>()->text, "") << "no initial over the flag";
    // The sprites exist on the picture the images name, and come out of the draw list from it.
    auto sheet = canvas->Picture(current->picture);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->Find(c.current) && sheet->Find(c.next));
    At("UIManager/Holder/Hud/Setting").SetActive(true);
    engine::UiDrawList list;
    canvas->Layout();
    canvas->BuildDrawList(*engine::Font::BuiltIn(), list);
    std::set<std::string> drawn;
    for (const auto& v : list.vertices) {
      if (v.fill != engine::UiFill::Picture) continue;
      for (const auto& [name, s] : sheet->Sprites())
        if (v.u >= s.uv0.x && v.u <= s.uv1.x && v.v >= s.uv0.y && v.v <= s.uv1.y) drawn.insert(name);
    }
    EXPECT_TRUE(drawn.count(c.current) && drawn.count(c.next) && drawn.count("settings"))
        << "drawn: " << drawn.size() << " sprites";
    for (const auto& b : list.batches) {
      if (b.picture) {
        EXPECT_EQ(b.picture, sheet) << "the HUD draws from its one picture";
      }
    }
  }
}

}  // namespace

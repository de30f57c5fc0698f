// The chest on the shipped game scene: three keys at a win open it in place of the win screen;
// the open button deals nine boxes, one box opens and pays, and no thanks goes on to the win
// screen, which pays nothing more. Every press is a tap through the world's input router.
#include "app/lib/game_scene.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/level/level_controller.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_chest.h"
#include "game/ui/ui_manager.h"
#include "game/ui/win_screen.h"
#include "test_support/game_fixture.h"
#include "test_support/press.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace curbside;

namespace {

constexpr const char* kOpen = "UIChest/Holder/Panel/ChestOpen/Open";
constexpr const char* kNoThanks = "UIChest/Holder/Panel/ChestMachine/NoThanks";

struct ChestTest : GameFixture {
  GameSceneObjects objects;
  UIChest* chest = nullptr;
  int moneyNotices = 0;

  void Build(int keys) {
    world->EnablePhysics();
    objects = BuildGameScene(scene(), {false, 1});
    world->Service<Observer>().AddObserver("MoneyChanged", [this](const std::any&) { ++moneyNotices; });
    Seconds(0.5);
    Data().keys = keys;
    chest = objects.ui->Get<UIChest>();
    ASSERT_NE(chest, nullptr);
  }
  PlayerData& Data() { return objects.gameManager->GetPlayerData(); }
  void Seconds(double s) { world->StepSeconds(s); }
  void Win(int total) {
    objects.gameManager->ChangeStateRun();
    Seconds(0.1);
    auto& rules = objects.level->Rules();
    rules.AddReward(total - rules.TotalReward());
    objects.gameManager->ChangeStateEnd();
    Seconds(1.0);
  }
  nlohmann::json Saved() {
    world->Data().Flush();
    return nlohmann::json::parse(std::ifstream(dir / "save.json"))["UserDataSave"];
  }
  // Opens the closed chest and waits for the deal.
  void Deal() {
    Seconds(0.6);  // the open button grows in
    ASSERT_TRUE(PressElement(*world, kOpen));
    Seconds(0.75 + 0.25 + 0.5 + 0.1);  // the lid, then the best prize's display, then the deal
    ASSERT_EQ(chest->Boxes().size(), 9u);
  }
  bool Tap(UICoinBox& box) {
    return engine::TapElement(world->Router(), *world->Get<engine::Canvas>(), box.gameObject());
  }
};

TEST_F(ChestTest, ThreeKeysOpenTheChestInPlaceOfTheWinScreenAndNoThanksGoesOnToItPayingOnce) {
  Build(3);
  Data().money = 100;
  Win(50);
  EXPECT_TRUE(chest->IsShown()) << "three keys did not bring the chest";
  EXPECT_EQ(Data().keys, 0);
  EXPECT_EQ(Saved()["keys"], 0);
  EXPECT_EQ(Data().money, 150);  // the level paid before the chest
  Deal();
  auto boxes = chest->Boxes();
  ASSERT_TRUE(Tap(*boxes[0]));
  Seconds(4.5);  // the box opens, then no thanks grows in after three seconds
  int afterBox = Data().money;
  EXPECT_GT(afterBox, 150);
  ASSERT_TRUE(PressElement(*world, kNoThanks));
  Seconds(1.0);
  EXPECT_FALSE(chest->IsShown());
  Seconds(3.0);
  EXPECT_EQ(Data().money, afterBox) << "the win screen paid the level a second time";
  // The win screen came: its next button goes on.
  ASSERT_TRUE(PressElement(*world, kNextButtonPath));
  EXPECT_EQ(Data().currentLevel, 2);
  Seconds(0.5);
  Data().keys = 2;
  Win(10);
  EXPECT_FALSE(chest->IsShown());
  EXPECT_EQ(Data().keys, 2);
}

// Seeded deals: one best prize of 1000, the rest 75 or 25; one box a deal; its cash is saved at
// once with one notification; the decorative chest opens once however often it is pressed; the
// chest stops only its own tweens.
TEST_F(ChestTest, EachDealHasOneBestPrizeAndOneBoxPaysOnceSavedAtOnce) {
  Build(0);
  // A tween of the HUD's that runs forever, as its pulses do.
  auto& pulse = scene().CreateObject("HudPulse");
  engine::Tweens::Scale(pulse, 1.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    world->GetRandom().Seed(seed);
    Data().money = 100;
    chest->Show();
    Seconds(0.6);  // the open button grows in
    ASSERT_TRUE(PressElement(*world, kOpen));
    ASSERT_TRUE(PressElement(*world, kOpen));  // a second press opens nothing more
    Seconds(1.6);
    EXPECT_EQ(chest->ChestOpenings(), 1);
    auto boxes = chest->Boxes();
    ASSERT_EQ(boxes.size(), 9u);
    int best = 0;
    UICoinBox* small = nullptr;
    for (auto* b : boxes) {
      if (b->Reward == 1000) ++best;
      else EXPECT_TRUE(b->Reward == 75 || b->Reward == 25) << b->Reward;
      if (b->Reward == 75 || (b->Reward == 25 && !small)) small = b;
    }
    EXPECT_EQ(best, 1);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(engine::Tweens::IsTweening(pulse));
    int notices = moneyNotices;
    ASSERT_TRUE(Tap(*small));
    for (auto* b : boxes) Tap(*b);  // every later tap is ignored
    Seconds(1.0);
    EXPECT_EQ(Data().money, 100 + small->Reward);
    EXPECT_EQ(moneyNotices - notices, 1);
    EXPECT_EQ(Saved()["money"], 100 + small->Reward);
    int opened = 0;
    for (auto* b : boxes) opened += b->Opened();
    EXPECT_EQ(opened, 1);
    Seconds(2.0);
    EXPECT_EQ(chest->money->text, std::to_string(100 + small->Reward));  // counted up over 2 s
    chest->Hide();
    EXPECT_TRUE(engine::Tweens::IsTweening(pulse)) << "the chest stopped a tween that is not its own";
  }
  EXPECT_EQ(world->Service<Observer>().CountFor("MoneyChanged"), 3);  // the HUD's, this test's, the chest's
}

}  // namespace

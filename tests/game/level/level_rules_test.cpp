// The level's rules with no screen in the world (the world's stand-in LevelScreens answers): what a
// win, a bonus win, triple cash, a continue, the next level and a retry pay, keep and save, and
// that each pays once.
#include "engine/store/data_folder.h"
#include "engine/tween/tween_manager.h"
#include "game/core/observer.h"
#include "game/level/level_rules.h"
#include "level_fixture.h"

#include <fstream>

using namespace curbside;

namespace {
enum class Step { Win, WinAgain, Triple, Continue, Next, Restart, Revive };

struct LevelRulesTest : LevelFixture {
  std::vector<int> notices;  // the balances "MoneyChanged" announced
  void SetUp() override {
    LevelFixture::SetUp();
    engine::TweenManager::Of(scene());
    MakeShippedDirector();
    world->Service<Observer>().AddObserver("MoneyChanged", [this](const std::any& v) {
      notices.push_back(std::any_cast<int>(v));
    });
  }
  LevelRules& Rules() { return level->Rules(); }
  // The record on disk, or null when nothing was saved.
  nlohmann::json Saved() {
    world->Data().Flush();  // saves reach the disk on the writer's thread
    std::ifstream in(dir / "save.json");
    if (!in) return nullptr;
    return nlohmann::json::parse(in)["UserDataSave"];
  }
  void Run(Step step) {
    switch (step) {
      case Step::Win: gm->ChangeStateEnd(); break;  // the state's entry action pays
      case Step::WinAgain: Rules().Win(level->IsBonusMap()); break;
      case Step::Triple: Rules().TripleCash(); break;
      case Step::Continue: Rules().Continue(); break;
      case Step::Next: Rules().NextLevel(); break;
      case Step::Restart: Rules().Restart(); break;
      case Step::Revive: gm->ChangeStateRevive(); break;
    }
  }
};
}  // namespace

TEST_F(LevelRulesTest, EachOutcomePaysKeepsAndSavesAsTheLevelsRulesSay) {
  struct Case {
    const char* what;
    int level;  // 1-based; 10 is a bonus level
    std::vector<Step> steps;
    int money;       // the balance afterwards, from 1000
    int total;       // the level total afterwards, from 50
    int saved;       // the balance on disk, -1: nothing saved
    int unlock;      // unlockCarProgress afterwards, from 3 of 8
    GameStates state;
    int notices;     // "MoneyChanged" announcements
  };
  using S = Step;
  const Case cases[] = {
      {"a win pays the total and counts a win", 1, {S::Win}, 1050, 50, 1050, 4, GameStates::End, 1},
      {"a bonus win pays and leaves the bar", 10, {S::Win}, 1050, 50, 1050, 3, GameStates::End, 1},
      {"a level pays once", 1, {S::Win, S::WinAgain}, 1050, 50, 1050, 4, GameStates::End, 1},
      {"triple cash after a win", 1, {S::Win, S::Triple}, 1150, 150, 1150, 4, GameStates::End, 2},
      {"triple cash once", 1, {S::Win, S::Triple, S::Triple}, 1150, 150, 1150, 4, GameStates::End, 2},
      {"triple cash after a bonus win", 10, {S::Win, S::Triple}, 1150, 150, 1150, 3, GameStates::End, 2},
      {"no triple cash without a win", 1, {S::Triple}, 1000, 50, -1, 3, GameStates::Start, 0},
      {"next clears the total and saves", 1, {S::Win, S::Triple, S::Next}, 1150, 0, 1150, 4, GameStates::Start, 2},
      {"the next level pays its own total", 1, {S::Win, S::Next, S::Win}, 1050, 0, 1050, 5, GameStates::End, 2},
      {"a continue runs the level on", 1, {S::Revive, S::Continue}, 1000, 50, -1, 3, GameStates::Run, 0},
      {"no continue unless one is offered", 1, {S::Continue}, 1000, 50, -1, 3, GameStates::Start, 0},
      {"a continue after a win pays nothing", 1, {S::Win, S::Continue}, 1050, 50, 1050, 4, GameStates::End, 1},
      {"a retry keeps the total and saves nothing", 1, {S::Revive, S::Restart}, 1000, 50, -1, 3, GameStates::Start, 0},
      {"a retried level pays its total when won", 1, {S::Revive, S::Restart, S::Win}, 1050, 50, 1050, 4, GameStates::End, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& d = gm->GetPlayerData();
    d.money = 1000;
    d.unlockCarProgress = 3;
    d.unlockCarProgressMax = 8;
    d.currentLevel = c.level;
    gm->ChangeStateStart();
    Rules().Restart();  // a fresh attempt at the level, which keeps the total ...
    Rules().AddReward(50 - Rules().TotalReward());  // ... set to 50
    world->StepSeconds(0.15);
    ASSERT_EQ(level->BuiltLevel(), c.level - 1);
    std::filesystem::remove(dir / "save.json");
    notices.clear();
    for (Step s : c.steps) Run(s);
    EXPECT_EQ(d.money, c.money);
    EXPECT_EQ(Rules().TotalReward(), c.total);
    EXPECT_EQ(d.unlockCarProgress, c.unlock);
    EXPECT_EQ(gm->GetCurrentGameState(), c.state);
    auto saved = Saved();
    EXPECT_EQ(saved.is_null() ? -1 : saved.value("money", -2), c.saved);
    // Each pay-out is announced with the new balance.
    EXPECT_EQ(static_cast<int>(notices.size()), c.notices);
    if (!notices.empty()) {
      EXPECT_EQ(notices.back(), c.money);
    }
    world->StepSeconds(0.15);
  }
}

// A win with the free-car bar already full starts it again at 1 of a target drawn from the list,
// and says so to the screen.
TEST_F(LevelRulesTest, AWinOnAFullBarStartsItAgainWithANewTarget) {
  ASSERT_TRUE(Build(0));
  auto& d = gm->GetPlayerData();
  d.unlockCarProgress = 8;
  d.unlockCarProgressMax = 8;
  gm->ChangeStateEnd();
  const auto& won = Rules().LastWin();
  EXPECT_TRUE(won.barRestarted);
  EXPECT_EQ(d.unlockCarProgress, 1);
  EXPECT_EQ(won.unlockCarProgress, 1);
  const auto& valid = Rules().GetValidNumber();
  EXPECT_NE(std::find(valid.begin(), valid.end(), d.unlockCarProgressMax), valid.end());
  EXPECT_EQ(won.unlockCarProgressMax, d.unlockCarProgressMax);
}

// The bonus route's pick-ups pay through the rules: the car counts their values and adds them to
// the level total at the route's end, and the win pays them. Nothing here has a screen.
TEST_F(LevelRulesTest, BonusPickUpsPayTheirValueWithoutAScreen) {
  level->LinkCar(*car);
  auto& d = gm->GetPlayerData();
  d.money = 0;
  ASSERT_TRUE(Build(9));
  world->StepSeconds(0.2);
  ASSERT_GE(car->listCash.size(), 2u);
  int values = 0;
  for (int i = 0; i < 2; ++i) {
    auto* cash = car->listCash[static_cast<size_t>(i)].Get();
    ASSERT_NE(cash, nullptr);
    int value = car->delivery.collectCash(*cash);
    EXPECT_GE(value, 3);
    EXPECT_LE(value, 9);
    values += value;
    EXPECT_FALSE(cash->ActiveSelf()) << "a collected pick-up goes back to its pool";
  }
  car->addToTotalReward(values);  // the route's end
  gm->ChangeStateEnd();
  EXPECT_EQ(d.money, values);
  EXPECT_TRUE(Rules().LastWin().bonus);
}

// What a level pays does not depend on its screens: a seeded autoplayed game scene with the game
// screen shown (the bot taps its buttons through the input router), the same scene without any game screen
// (the world's stand-in answers; the bot's taps go straight to the level's rules, in the same
// frames) and the same scene with the game screen never shown trace the same events, cash and
// saves, frame for frame. What the screens rightly do decide, which touches reach the car (a
// level-end layer still fading out takes the first press of the next level), is replayed from
// the run with the screens shown, as a layer of the router's screens band.
#include "app/lib/game_scene.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/input/input_router.h"
#include "engine/store/data_folder.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/game_user_data.h"
#include "game/level/level_controller.h"
#include "game/level/level_rules.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/auto_pilot.h"
#include "game/vehicle/car_controller.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <set>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

using namespace curbside;

namespace {
enum class Screens { Shown, None, NeverShown };

// The frames in which the bot's taps took in the run with the screens shown, and those in which
// the screens had a touch over them.
struct Taps {
  std::vector<int64_t> next, resume, dismissed;
  int noticesPlayed = 0;
  std::set<int64_t> overUi;
  std::set<std::tuple<int64_t, float, float>> screensTake;  // frame and point of a press they took
};

// A layer of the game's screens' band that takes a press only where `takes` says; it does
// nothing with it.
engine::InputLayer ScreensBandLayer(std::function<bool(glm::vec2)> takes) {
  engine::InputLayer layer;
  layer.name = "ReplayedScreens";
  layer.band = engine::InputBand::GameScreens;
  layer.order = 1000;
  layer.takes = std::move(takes);
  layer.press = [](glm::vec2, int) {};
  layer.move = [](glm::vec2, int) {};
  layer.release = [](glm::vec2, int, bool) { return false; };
  return layer;
}

struct PlayedWorld {
  TempDir dir;
  engine::World world;
  std::vector<std::string> trace;
  GameSceneObjects objects;
  int wins = 0, paid = 0;

  PlayedWorld(uint64_t seed, int level, bool reckless, Screens screens, Taps& taps) {
    world.OpenData(dir.path());
    world.GetRandom().Seed(seed);
    world.EnablePhysics();
    // The game screen of a fresh install switches to the driver's seat a second in; every run here
    // keeps the chase view, so the screens are the one difference between the runs.
    GameUserData(world).SetIsPerspectiveModeActive(false);
    auto line = [this](const std::string& what) {
      trace.push_back(std::to_string(world.GetClock().FrameCount()) + " " + what);
    };
    world.Bus().SetTracer([line](std::string_view name, const nlohmann::json& fields) {
      line(std::string(name) + " " + fields.dump());
    });
    world.Service<Observer>().SetTracer([line](const std::string& topic, const std::any& data) {
      auto* balance = std::any_cast<int>(&data);
      line(topic + " " + (balance ? std::to_string(*balance) : "?"));
    });
    world.Data().Save().SetObserver([line](const std::string& key, const nlohmann::json& value, bool) {
      line("Save " + key + " " + value.dump());
    });
    objects = BuildGameScene(world.GetScene(), {true, level, reckless});
    auto* botObject = world.GetScene().Find("AutoPilot");
    auto* bot = botObject ? botObject->GetComponent<AutoPilot>() : nullptr;
    EXPECT_NE(bot, nullptr);
    EXPECT_NE(objects.hud, nullptr);
    if (!bot || !objects.hud) return;
    auto frame = [this] { return world.GetClock().FrameCount(); };
    auto& input = world.GetInput();
    if (screens == Screens::Shown) {
      auto* canvas = world.Get<engine::Canvas>();
      EXPECT_NE(canvas, nullptr);
      input.SetOverUiQuery([canvas, frame, &taps](glm::vec2 p) {
        bool over = canvas && canvas->IsOverUi(p);
        if (over) taps.overUi.insert(frame());
        return over;
      });
      // Asked before the screens' own layer, it notes where they would take a press and takes none.
      world.Router().Add(ScreensBandLayer([canvas, frame, &taps](glm::vec2 p) {
        if (canvas && canvas->IsOverUi(p)) taps.screensTake.insert({frame(), p.x, p.y});
        return false;
      }));
      // The bot taps the buttons where they are; note when a tap took.
      auto pressNext = bot->pressNext, pressContinue = bot->pressContinue, pressDismiss = bot->pressDismiss;
      // Playing the bonus level from its notice only hides the notice: the level is built and
      // its rules hear nothing, so there is nothing to replay. Any other popup closed is.
      bot->pressDismiss = [this, pressDismiss, frame, &taps] {
        auto* notice = GameUI::Of(world).Get<UIBoxNoticeBonusLevel>();
        bool bonusNotice = notice && notice->IsShown();
        bool took = pressDismiss();
        if (took && !bonusNotice) taps.dismissed.push_back(frame());
        if (took && bonusNotice) ++taps.noticesPlayed;
        return took;
      };
      bot->pressNext = [pressNext, frame, &taps] {
        bool took = pressNext();
        if (took) taps.next.push_back(frame());
        return took;
      };
      bot->pressContinue = [pressContinue, frame, &taps] {
        bool took = pressContinue();
        if (took) taps.resume.push_back(frame());
        return took;
      };
      return;
    }
    if (screens == Screens::None) {
      objects.car->getExtraPassenger = {};
      world.GetScene().Destroy(objects.hud->gameObject());
      world.GetScene().FlushDestroyed();
      objects.hud = nullptr;
    } else {
      objects.hud->Hide();
    }
    input.SetOverUiQuery([frame, &taps](glm::vec2) { return taps.overUi.count(frame()) > 0; });
    // A screen still shown here (a popup over the hidden game screen) takes its own presses.
    auto* canvas = world.Get<engine::Canvas>();
    world.Router().Add(ScreensBandLayer([frame, &taps, canvas](glm::vec2 p) {
      return taps.screensTake.count({frame(), p.x, p.y}) > 0 && !(canvas && canvas->IsOverUi(p));
    }));
    // No screen to tap: the same choices go to the level's rules, in the frames they were made.
    auto* rules = world.Get<LevelRules>();
    EXPECT_NE(rules, nullptr);
    auto replay = [frame](const std::vector<int64_t>& at, size_t& done, auto choose) {
      if (done >= at.size() || frame() < at[done]) return false;
      ++done;
      choose();
      return true;
    };
    bot->pressNext = [replay, &taps, rules, n = size_t(0)]() mutable {
      return replay(taps.next, n, [rules] { rules->NextLevel(); });
    };
    // What the continue wheel does once its rewarded ad was watched to the end.
    bot->pressContinue = [replay, &taps, rules, n = size_t(0)]() mutable {
      return replay(taps.resume, n, [rules] { rules->Continue(); });
    };
    // With the game screen hidden the other screens still open over it (the bonus level's
    // notice): the bot closes them with their own buttons, as in the run with everything shown.
    if (screens == Screens::None) bot->pressDismiss = [] { return false; };
  }
  void Play(int frames) {
    auto* gm = objects.gameManager;
    int before = gm ? gm->GetPlayerData().money : 0;
    for (int i = 0; i < frames; ++i) {
      world.GetInput().BeginFrame();
      world.Step(1.0 / 60.0);
    }
    paid = gm ? gm->GetPlayerData().money - before : 0;
  }
};
}  // namespace

TEST(LevelPayWithoutScreens, ASeededRunPaysTheSameWithTheScreensShownAbsentOrNeverShown) {
  struct Run {
    const char* what;
    uint64_t seed;
    int level;
    bool reckless;
    int frames;
    bool continues;  // the run crashes and takes the continue
  };
  const Run runs[] = {
      {"a careful run from level 1", 7, 1, false, 2400, false},
      {"a reckless run that crashes and continues", 2, 21, true, 3600, true},
      {"a bonus level and the next", 5, 10, false, 2400, false},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    Taps taps;
    PlayedWorld shown(r.seed, r.level, r.reckless, Screens::Shown, taps);
    shown.Play(r.frames);
    // The run did what it is here for: it won and moved on (and crashed and continued).
    ASSERT_FALSE(taps.next.empty()) << "no level was won and left";
    EXPECT_GT(shown.paid, 0);
    EXPECT_TRUE(taps.dismissed.empty()) << "a popup was closed, which this test cannot replay";
    // A run that starts on a bonus level meets its notice first.
    EXPECT_EQ(taps.noticesPlayed, r.level % 10 == 0 ? 1 : 0);
    if (r.continues) {
      EXPECT_FALSE(taps.resume.empty()) << "no continue was taken";
    }
    for (Screens s : {Screens::None, Screens::NeverShown}) {
      SCOPED_TRACE(s == Screens::None ? "no screens" : "screens never shown");
      PlayedWorld other(r.seed, r.level, r.reckless, s, taps);
      other.Play(r.frames);
      EXPECT_EQ(other.paid, shown.paid);
      for (size_t i = 0; i < std::min(shown.trace.size(), other.trace.size()); ++i)
        ASSERT_EQ(other.trace[i], shown.trace[i]) << "line " << i;
      ASSERT_EQ(other.trace.size(), shown.trace.size());
    }
  }
}

// The game screen on the shipped game scene: what the win, continue and lose screens pay and save,
// how they answer each ad outcome, the unlock-car bar, the checkpoint dots, the level events, and
// a run pressed through by button names: each press is a tap at the button's drawn centre through
// the world's input router, the way a player's finger taps it.
#include "app/lib/game_scene.h"
#include "engine/core/log.h"
#include "engine/scene/camera_view.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/data/game_user_data.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/delivery/cash_item.h"
#include "game/level/level_controller.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_ui.h"
#include "game/ui/plain_screen.h"
#include "game/ui/rate_ui.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_garage.h"
#include "game/ui/ui_map.h"
#include "game/ui/ui_setting.h"
#include "game/ui/ui_manager.h"
#include "game/ui/win_screen.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"
#include "test_support/press.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

using namespace curbside;

namespace {

struct LoggedEvent {
  std::string name;
  std::map<std::string, std::string> params;
};

// A screen class the game ships no template for.
struct ScreenWithoutTemplate : PlainScreen<true, false> {
  static constexpr const char* kClassName = "ScreenWithoutTemplate";
  const char* ClassName() const override { return kClassName; }
};

struct ScreensTest : GameFixture {
  GameSceneObjects objects;
  engine::Canvas* canvas = nullptr;
  UIManager* hud = nullptr;
  GameAds* ads = nullptr;
  std::vector<LoggedEvent> events;
  int moneyNotices = 0;

  void Build(int level = 1) {
    world->EnablePhysics();
    // These screens are played through level after level: the player has answered the rating
    // question before, so it stays away (tests/app/rate_ui_test.cpp is about it).
    GameUserData(*world).SetShowRateCount(2);
    objects = BuildGameScene(scene(), {false, level});
    canvas = world->Get<engine::Canvas>();
    hud = objects.hud;
    ASSERT_NE(hud, nullptr);
    ads = &world->Service<GameAds>();
    hud->logEvent = [this](const std::string& name, const EventParams& params) {
      LoggedEvent e{name, {}};
      for (auto& [k, v] : params)
        e.params[k] = std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v)) : std::get<std::string>(v);
      events.push_back(e);
    };
    world->Service<Observer>().AddObserver("MoneyChanged", [this](const std::any&) { ++moneyNotices; });
    Seconds(0.5);  // the level is built and handed to the car
  }
  PlayerData& Data() { return objects.gameManager->GetPlayerData(); }
  GameStates State() { return objects.gameManager->GetCurrentGameState(); }
  void Seconds(double s) { world->StepSeconds(s); }
  int SavedMoney() {
    world->Data().Flush();  // saves reach the disk on the writer's thread
    auto j = nlohmann::json::parse(std::ifstream(dir / "save.json"));
    return j["UserDataSave"].value("money", -1);
  }
  std::string Notice() {
    auto* note = objects.ui->Get<UINotification>();
    return note && note->IsShown() ? note->LastMessage() : "";
  }
  // The level is played: the first touch, as PlayLevel runs on entering Run.
  void Play() {
    objects.gameManager->ChangeStateRun();
    Seconds(0.1);
  }
  void Win(int total) {
    Play();
    SetTotal(total);
    objects.gameManager->ChangeStateEnd();
    Seconds(1.0);
  }
  // The level total the level has earned so far, as its deliveries would have added it.
  void SetTotal(int total) {
    auto& rules = objects.level->Rules();
    rules.AddReward(total - rules.TotalReward());
  }
  const LoggedEvent* Last(const std::string& name) {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
};

TEST_F(ScreensTest, AWinPaysTheLevelTotalIntoTheBalanceSavesAndNotifies) {
  Build();
  Data().money = 1000;
  Win(50);
  EXPECT_EQ(Data().money, 1050);
  EXPECT_EQ(SavedMoney(), 1050);
  EXPECT_GE(moneyNotices, 1);
  EXPECT_EQ(hud->money->text, "1050");
  EXPECT_EQ(hud->cashEarn->text, "+50");
  EXPECT_EQ(hud->cashOffer->text, "+150");
  EXPECT_EQ(hud->levelEndText->text, "LEVEL 1");
  // The next button shows up only three and a half seconds after the win.
  EXPECT_FALSE(PressElement(*world, kNextButtonPath));
  Seconds(2.0);
  EXPECT_FALSE(PressElement(*world, kNextButtonPath));
  Seconds(1.2);
  EXPECT_TRUE(PressElement(*world, kNextButtonPath));
  EXPECT_EQ(Data().currentLevel, 2);
  EXPECT_EQ(objects.level->Rules().TotalReward(), 0);
  // The interstitial is asked for, and the win screen's MREC put away for the next level.
  auto interstitial = std::find(ads->calls.begin(), ads->calls.end(), "ShowInterstitial ingame_win");
  ASSERT_NE(interstitial, ads->calls.end());
  EXPECT_NE(std::find(interstitial, ads->calls.end(), "HideMRec"), ads->calls.end());
  // A win screen opened by anything but a win shows nothing paid and pays nothing.
  int notices = moneyNotices;
  hud->WinLevel();
  Seconds(1.0);
  EXPECT_EQ(Data().money, 1050);
  EXPECT_EQ(moneyNotices, notices);
  EXPECT_EQ(hud->cashEarn->text, "+0");
}

// One table: each rewarded offer by each answer the ads can give.
TEST_F(ScreensTest, EveryRewardedOfferAnswersEveryAdOutcome) {
  struct Answer {
    const char* what;
    GameAds::Answer answer;
    bool pays;
    const char* notice;
  };
  const Answer answers[] = {
      {"shown and earned", {AdShowStatus::ShowOk, true}, true, ""},
      {"shown, not earned", {AdShowStatus::ShowOk, false}, false, "Please watch the entire video to receive your reward."},
      {"no internet", {AdShowStatus::NoInternet, false}, false, "You're offline! Connect to the internet to receive your reward."},
      {"not available", {AdShowStatus::AdNotAvailable, false}, false,
       "No ads at the moment. Please wait a few seconds and try again!"},
  };
  Build();
  for (const auto& a : answers) {
    SCOPED_TRACE(a.what);
    ads->answer = a.answer;

    // Triple cash on the win screen: a second tap while the ad is out does nothing.
    Data().money = 1000;
    Win(50);
    ads->holdRewarded = true;
    ads->calls.clear();
    int notices = moneyNotices;
    EXPECT_TRUE(PressElement(*world, kEarn2XPath));
    EXPECT_FALSE(PressElement(*world, kEarn2XPath));  // not while its ad is out
    Seconds(3.0);
    EXPECT_FALSE(PressElement(*world, kNextButtonPath)) << "next while the triple-cash ad is out";
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "ShowRewarded ingame_accept_passenger"), 1);
    ads->Finish();
    Seconds(1.2);
    EXPECT_EQ(Data().money, a.pays ? 1150 : 1050);
    EXPECT_EQ(objects.level->Rules().TotalReward(), a.pays ? 150 : 50);
    EXPECT_EQ(moneyNotices - notices, a.pays ? 1 : 0);
    EXPECT_EQ(SavedMoney(), a.pays ? 1150 : 1050);  // saved at once, not at the next level
    EXPECT_EQ(hud->cashEarn->text, a.pays ? "+150" : "+50");
    EXPECT_EQ(Notice(), a.notice);
    ads->holdRewarded = false;
    EXPECT_TRUE(PressElement(*world, kNextButtonPath));
    Seconds(0.5);

    // The continue offer after a crash.
    Play();
    SetTotal(30);
    objects.gameManager->ChangeStateRevive();
    Seconds(1.0);
    events.clear();
    ads->holdRewarded = true;
    EXPECT_TRUE(PressElement(*world, kContinueWheelPath));
    EXPECT_FALSE(PressElement(*world, kContinueWheelPath));  // busy while its ad is out
    EXPECT_FALSE(PressElement(*world, kCancelContinuePath)); // and the decline waits for it
    ads->Finish();
    Seconds(0.5);
    EXPECT_EQ(State(), a.pays ? GameStates::Run : GameStates::Revive);
    EXPECT_EQ(Last("level_continue") != nullptr, a.pays);
    EXPECT_EQ(objects.level->Rules().TotalReward(), 30);
    EXPECT_EQ(Notice(), a.notice);
    if (a.pays) {
      // The fading screen takes no more taps.
      EXPECT_FALSE(PressElement(*world, kCancelContinuePath));
      EXPECT_FALSE(PressElement(*world, kContinueWheelPath));
      EXPECT_EQ(State(), GameStates::Run);
    } else {
      // The offer stays open and the decline works now.
      Seconds(2.5);
      EXPECT_TRUE(PressElement(*world, kCancelContinuePath));
      EXPECT_NE(Last("level_lose"), nullptr);
      EXPECT_EQ(State(), GameStates::Revive);
      Seconds(1);  // the retry button pops in
      EXPECT_TRUE(PressElement(*world, kRetryButtonPath));
    }
    ads->holdRewarded = false;
    Seconds(0.5);

    // The extra passenger offer during play.
    Play();
    bool confirmed = false, picked = false;
    auto sub = world->Bus().Subscribe<OnConfirmPickUpVipPassengerEvent>([&](const OnConfirmPickUpVipPassengerEvent& e) {
      confirmed = true;
      picked = e.pickUpVipGuest;
    });
    hud->GetExtraPassenger();
    Seconds(0.6);
    ads->holdRewarded = true;
    EXPECT_TRUE(PressElement(*world, "UIManager/Holder/ExtraPassenger/Card/Accept"));
    EXPECT_FALSE(PressElement(*world, "UIManager/Holder/ExtraPassenger/Card/Accept"));  // not while its ad is out
    Seconds(1.5);
    EXPECT_FALSE(PressElement(*world, "UIManager/Holder/ExtraPassenger/Card/Deny"));
    EXPECT_FALSE(confirmed);
    ads->Finish();
    EXPECT_EQ(confirmed, a.pays);
    EXPECT_EQ(picked, a.pays);
    EXPECT_EQ(Notice(), a.notice);
    ads->holdRewarded = false;
    if (!a.pays) {
      EXPECT_TRUE(PressElement(*world, "UIManager/Holder/ExtraPassenger/Card/Deny"));
      EXPECT_TRUE(confirmed);
      EXPECT_FALSE(picked);
    }
    Seconds(1.0);
    EXPECT_FALSE(hud->extraPassenger->ActiveSelf());
    objects.gameManager->ChangeStateStart();
    Seconds(2.0);  // the notice goes
  }
}

TEST_F(ScreensTest, TheUnlockBarCountsEightWinsRoundingHalfToEvenAndOffersTheCarOnTheEighth) {
  Build();
  Data().unlockCarProgress = 0;
  Data().unlockCarProgressMax = 8;
  const char* expected[] = {"12%", "25%", "38%", "50%", "62%", "75%", "88%", "100%"};
  auto* unlock = objects.ui->Get<UIUnlockCar>();
  ASSERT_NE(unlock, nullptr);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    Win(10);
    Seconds(2.5);
    EXPECT_EQ(hud->percentageCarUnlock->text, expected[i]);
    EXPECT_NEAR(hud->progressCarUnlock->fillAmount, (i + 1) / 8.0f, 1e-4);
    EXPECT_EQ(unlock->IsShown(), i == 7);
    EXPECT_EQ(unlock->unlockRequests, i == 7 ? 1 : 0);
    if (i < 7) hud->NextLevel();
  }
  // The next win restarts the bar at 1 of a newly drawn target.
  unlock->Hide();
  hud->NextLevel();
  Win(10);
  EXPECT_EQ(Data().unlockCarProgress, 1);
  EXPECT_NE(std::find(objects.level->Rules().GetValidNumber().begin(), objects.level->Rules().GetValidNumber().end(), Data().unlockCarProgressMax),
            objects.level->Rules().GetValidNumber().end());
  EXPECT_EQ(WinScreen::UnlockPercent(1, 8), 12);
  EXPECT_EQ(WinScreen::UnlockPercent(3, 8), 38);
  EXPECT_EQ(WinScreen::UnlockPercent(5, 8), 62);
}

// A save with an unlock target of 0 (or below) or with progress past its target: the win logs it,
// draws a target or starts the bar again, and shows a percentage of a real target.
TEST_F(ScreensTest, AnUnlockTargetOfZeroOrProgressPastItIsLoggedAndMended) {
  struct Case {
    const char* what;
    int progress, max;
    bool targetDrawn;  // a new target from the valid numbers
    int progressAfter;
    const char* logged;
  };
  const Case cases[] = {
      {"target 0", 0, 0, true, 1, "unlockCarProgressMax 0"},
      {"target 0 with progress", 5, 0, true, 6, "unlockCarProgressMax 0"},
      {"negative target", 2, -3, true, 3, "unlockCarProgressMax -3"},
      {"progress past the target", 20, 8, true, 1, "is past its target"},
      {"progress at the target", 8, 8, true, 1, nullptr},
      {"a sound save", 3, 8, false, 4, nullptr},
  };
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    Data().unlockCarProgress = c.progress;
    Data().unlockCarProgressMax = c.max;
    Win(10);
    Seconds(2.5);
    const auto& valid = objects.level->Rules().GetValidNumber();
    int max = Data().unlockCarProgressMax;
    if (c.targetDrawn) EXPECT_NE(std::find(valid.begin(), valid.end(), max), valid.end()) << max;
    else EXPECT_EQ(max, c.max);
    EXPECT_EQ(Data().unlockCarProgress, c.progressAfter);
    EXPECT_EQ(hud->percentageCarUnlock->text, std::to_string(WinScreen::UnlockPercent(c.progressAfter, max)) + "%");
    EXPECT_NEAR(hud->progressCarUnlock->fillAmount, static_cast<float>(c.progressAfter) / static_cast<float>(max), 1e-4);
    if (c.logged) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    else EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "LevelRules"));
    if (auto* unlock = objects.ui->Get<UIUnlockCar>()) unlock->Hide();
    hud->NextLevel();
  }
  EXPECT_EQ(WinScreen::UnlockPercent(3, 0), 0);  // no division by a zero target
}

TEST_F(ScreensTest, ABonusWinPaysItsCashOnceAndLeavesTheUnlockBarAlone) {
  Build(10);
  // The level opens with its notice; the player chooses to play it.
  Seconds(0.2);
  EXPECT_TRUE(PressElement(*world, "UIBoxNoticeBonusLevel/Holder/Panel/Play"));
  Data().money = 100;
  Data().unlockCarProgress = 3;
  Data().unlockCarProgressMax = 9;
  auto* car = objects.car;
  EXPECT_FALSE(car->listCash.empty());  // the bonus route carries pick-ups
  Play();
  // The car drives through two of the route's pick-ups.
  int collected = 0;
  std::vector<engine::Handle<engine::GameObject>> met(car->listCash.begin(), car->listCash.begin() + 2);
  for (auto& h : met) {
    ASSERT_TRUE(h.Valid());
    ASSERT_EQ(h->Tag(), "Cash");
    collected += h->GetComponent<CashItem>()->GetCashValue();
    car->OnTriggerEnter(*h);
  }
  EXPECT_GT(collected, 0);
  EXPECT_EQ(car->GetTotalRewardBonus(), collected);
  SetTotal(car->GetTotalRewardBonus());
  events.clear();
  objects.gameManager->ChangeStateEnd();
  Seconds(3);
  EXPECT_EQ(Data().money, 100 + collected);
  EXPECT_EQ(hud->levelEndText->text, "LEVEL BONUS");
  EXPECT_FALSE(hud->videoCarUnlockPanel->ActiveSelf());
  EXPECT_EQ(Data().unlockCarProgress, 3);
  EXPECT_EQ(Data().unlockCarProgressMax, 9);
  EXPECT_EQ(Last("level_win"), nullptr);
  EXPECT_EQ(Last("level_end"), nullptr);
  EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "ShowMRec level_bonus"), ads->calls.end());
  // The next route starts its own count: a later bonus level pays only its own pick-ups.
  Seconds(1);
  EXPECT_TRUE(PressElement(*world, kNextButtonPath));
  Seconds(0.5);
  EXPECT_EQ(car->GetTotalRewardBonus(), 0);
  EXPECT_TRUE(car->listCash.empty());  // the bonus pick-ups went back to the pool
}

TEST_F(ScreensTest, SkippingABonusLevelFromItsNoticeRefreshesTheTopBar) {
  Build(10);
  ASSERT_TRUE(objects.ui->Get<UIBoxNoticeBonusLevel>()->IsShown());
  ASSERT_NE(hud->currentLevel, nullptr);
  ASSERT_NE(hud->nextLevel, nullptr);
  EXPECT_EQ(hud->currentLevel->text, "10");
  EXPECT_TRUE(PressElement(*world, "UIBoxNoticeBonusLevel/Holder/Panel/Skip"));
  Seconds(0.5);
  EXPECT_EQ(Data().currentLevel, 11);
  // The skipped level never started, so nothing else rebuilt the bar: it names the new level and
  // shows the new route's checkpoint dots.
  EXPECT_EQ(hud->currentLevel->text, "11");
  EXPECT_EQ(hud->nextLevel->text, "12");
  EXPECT_EQ(hud->currentCheckpointHolder, hud->checkpointHolders[static_cast<size_t>(objects.level->countCheckPoint)]);
}

TEST_F(ScreensTest, CheckpointDotsShowTheCountAndUnsafeCountsAreRefused) {
  Build();
  Seconds(0.3);
  ASSERT_NE(hud->currentCheckpointHolder, nullptr);
  objects.level->countCheckPoint = 5;
  hud->checkpointHolders[5]->SetActive(true);
  hud->currentCheckpointHolder = hud->checkpointHolders[5];
  auto dots = [&] {
    std::vector<engine::Image*> out;
    for (auto* d : hud->currentCheckpointHolder->transform().GetChild(0)->Children())
      out.push_back(d->gameObject().GetComponent<engine::Image>());
    return out;
  };
  ASSERT_EQ(dots().size(), 5u);
  Data().currentCheckpoint = 2;
  hud->UpdateCheckpoint();
  const glm::vec4 blue(0x3A / 255.0f, 0x86 / 255.0f, 0xE2 / 255.0f, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dots()[static_cast<size_t>(i)]->color, i <= 2 ? blue : glm::vec4(1)) << i;
  Data().currentCheckpoint = -1;
  hud->UpdateCheckpoint();
  for (auto* d : dots()) EXPECT_EQ(d->color, glm::vec4(1));
  // A level with more checkpoints than dot rows shows no dots instead of reading past the rows.
  objects.level->countCheckPoint = 40;
  hud->InitTopMenu();
  Seconds(0.3);
  EXPECT_EQ(hud->currentCheckpointHolder, nullptr);
  hud->CheckpointReached();
  hud->UpdateCheckpoint();
  // A level no city holds: the start screen keeps going without a bar.
  Data().currentLevel = 400;
  hud->InitLevelBar();
  hud->InitLevelPanel();
  EXPECT_EQ(hud->CurrentCity(), nullptr);
}

TEST_F(ScreensTest, TheLevelEventsCarryModeLevelAndDuration) {
  Build(7);
  auto& clock = world->GetClock();
  double now = 100;
  clock.SetRealTimeSource([&now] { return now; });
  Play();
  ASSERT_NE(Last("level_start"), nullptr);
  EXPECT_EQ(Last("level_start")->params, (std::map<std::string, std::string>{{"game_mode", "normal"}, {"level_id", "007"}}));
  now = 112.7;
  // A fresh install switches to the driver's seat a second after the game screen shows.
  Seconds(1);
  objects.gameManager->ChangeStateRevive();
  Seconds(1);
  ads->answer = {AdShowStatus::ShowOk, true};
  ASSERT_TRUE(PressElement(*world, kContinueWheelPath));
  Seconds(0.2);
  ASSERT_NE(Last("level_continue"), nullptr);
  EXPECT_EQ(Last("level_continue")->params.at("duration"), "12");
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.name == "level_start"; }), 1);
  now = 130.2;  // the duration counts from the continue
  SetTotal(5);
  objects.gameManager->ChangeStateEnd();
  Seconds(0.2);
  ASSERT_NE(Last("level_win"), nullptr);
  EXPECT_EQ(Last("level_win")->params,
            (std::map<std::string, std::string>{{"game_mode", "perspective"}, {"level_id", "007"}, {"duration", "17"}}));
  EXPECT_EQ(Last("level_end")->params.at("status"), "win");
  // A loss, still in the driver's seat.
  Seconds(4);
  ASSERT_TRUE(PressElement(*world, kNextButtonPath));
  Seconds(0.5);
  Play();
  EXPECT_EQ(Last("level_start")->params.at("level_id"), "008");
  now = 140;
  objects.gameManager->ChangeStateLose();
  Seconds(0.2);
  ASSERT_NE(Last("level_lose"), nullptr);
  EXPECT_EQ(Last("level_lose")->params,
            (std::map<std::string, std::string>{{"game_mode", "perspective"}, {"level_id", "008"}, {"duration", "9"}}));
  EXPECT_EQ(Last("level_end")->params.at("status"), "lose");
  // The side buttons.
  events.clear();
  hud->OpenMap();
  hud->ChangePerspective();
  hud->OpenGarage();
  std::vector<std::string> names;
  for (auto& e : events) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"btn_map_click", "btn_perspective_click", "btn_garage_click"}));
}

TEST_F(ScreensTest, ACountdownThatRunsOutDeclinesAndTheNextOfferStartsAfresh) {
  Build();
  Play();
  objects.level->continueTimer = 2;
  objects.gameManager->ChangeStateRevive();
  Seconds(0.5);
  // A second crash offer while the first ring runs: the old ring must not decline the new offer.
  hud->ContinueLevel();
  Seconds(1.5);
  EXPECT_TRUE(hud->continueWheel->gameObject().ActiveSelf());
  EXPECT_EQ(Last("level_lose"), nullptr);
  Seconds(1.5);  // 0.8 s of pop-in and 2 s of ring
  EXPECT_NE(Last("level_lose"), nullptr) << "a full ring declines the continue";
  EXPECT_FALSE(hud->continueWheel->gameObject().ActiveSelf());
  EXPECT_EQ(hud->cashEarn->text, "+0");
}

TEST_F(ScreensTest, ADestroyedScreenIsNeverCalledBackAndUnknownScreensAreRefused) {
  Build();
  auto& observer = world->Service<Observer>();
  int before = observer.CountFor("MoneyChanged");
  scene().Destroy(hud->gameObject());
  Seconds(0.1);
  EXPECT_EQ(observer.CountFor("MoneyChanged"), before - 1);
  observer.Notify("MoneyChanged", 5);  // reaches no dead screen
  EXPECT_EQ(objects.ui->Get<ScreenWithoutTemplate>(), nullptr);  // no template: refused, logged
}

// The start screen's buttons call what their template names: each opens its screen, and that
// screen's own button closes it again.
TEST_F(ScreensTest, TheStartScreensButtonsOpenWhatTheirTemplateNames) {
  Build();
  struct Case {
    const char* button;
    std::function<UIElement*()> opens;
    const char* close;
    bool hidesHud;
  };
  const Case cases[] = {
      {kGaragePath, [&] { return objects.ui->Get<UIGarage>(); }, "UIGarage/Holder/Panel/Back", true},
      {kMapPath, [&] { return objects.ui->Get<UIMap>(); }, "UIMap/Holder/Panel/Close", false},
      {"UIManager/Holder/Hud/Setting", [&] { return objects.ui->Get<UISetting>(); }, "UISetting/Holder/Panel/Close", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(PressElement(*world, c.button));
    UIElement* opened = c.opens();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsShown());
    EXPECT_EQ(hud->IsShown(), !c.hidesHud);
    ASSERT_TRUE(PressElement(*world, c.close));
    EXPECT_FALSE(opened->IsShown());
    EXPECT_TRUE(hud->IsShown());
  }
}

// The HUD's mini-map frame comes and goes with the mini-map camera and frames its picture on
// screens of every shape.
TEST_F(ScreensTest, TheMiniMapFrameShowsWithTheMiniMapAndSurroundsItsPicture) {
  Build();
  ASSERT_NE(hud->objMiniMap, nullptr);
  ASSERT_NE(objects.miniMapCamera, nullptr);
  EXPECT_FALSE(hud->objMiniMap->ActiveSelf());
  ASSERT_TRUE(PressElement(*world, kPerspectivePath));  // the driver's seat brings the mini-map
  EXPECT_TRUE(objects.miniMapCamera->ActiveSelf());
  EXPECT_TRUE(hud->objMiniMap->ActiveInHierarchy());
  auto* camera = objects.miniMapCamera->GetComponent<engine::CameraView>();
  auto* frame = engine::RectOf(hud->objMiniMap);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(frame, nullptr);
  for (glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(720, 1560), glm::ivec2(960, 1280)}) {
    SCOPED_TRACE(screen.x * 10000 + screen.y);
    canvas->SetScreenSize(screen);
    canvas->Layout();
    // The frame's corners in pixels (y down), against the camera's viewport (from the top-left).
    glm::vec3 lo = frame->ToCanvas() * glm::vec3(frame->LocalMin(), 1);
    glm::vec3 hi = frame->ToCanvas() * glm::vec3(frame->LocalMax(), 1);
    glm::vec2 topLeft = canvas->CanvasToPixel({lo.x, hi.y});
    glm::vec2 bottomRight = canvas->CanvasToPixel({hi.x, lo.y});
    glm::vec2 size(screen);
    const glm::vec4 v = camera->viewport;
    EXPECT_NEAR(topLeft.x, v.x * size.x, 1.0f);
    EXPECT_NEAR(topLeft.y, v.y * size.y, 1.0f);
    EXPECT_NEAR(bottomRight.x, (v.x + v.z) * size.x, 1.0f);
    EXPECT_NEAR(bottomRight.y, (v.y + v.w) * size.y, 1.0f);
  }
  ASSERT_TRUE(PressElement(*world, kPerspectivePath));  // back to the chase view: both go
  EXPECT_FALSE(objects.miniMapCamera->ActiveSelf());
  EXPECT_FALSE(hud->objMiniMap->ActiveSelf());
}

// How much of the "HOLD TO DRIVE" hint a player sees: its text's alpha under every group above it,
// 0 when it or a parent is inactive.
float HintAlpha(const UIManager& hud) {
  auto* hint = hud.instructionText;
  if (!hint || !hint->ActiveInHierarchy()) return 0;
  auto* text = hint->GetComponent<engine::Text>();
  float alpha = text ? text->color.a : 1;
  for (const engine::Transform* t = &hint->transform(); t; t = t->Parent()) {
    if (auto* g = t->gameObject().GetComponent<engine::CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
    if (t->gameObject().GetComponent<engine::Canvas>()) break;
  }
  return alpha;
}

// The hint is up on the start screen of every level, goes with the first press and stays away
// while the level is played (halts, crashes and continues included).
TEST_F(ScreensTest, TheDriveHintGoesWithTheFirstPressAndComesBackWithEachLevelStart) {
  Build();
  auto& input = world->GetInput();
  // Frames as the app runs them: the input's frame starts before the touches of the frame come
  // in, so a press is new for one frame only.
  auto Seconds = [&](double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      world->Step(1.0 / 60.0);
      input.BeginFrame();
    }
  };
  input.BeginFrame();
  auto press = [&] {
    input.PressAt({360, 900});
    Seconds(0.1);
  };
  auto lift = [&] {
    input.Release();
    Seconds(0.1);
  };
  Seconds(1);
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "the start screen shows the hint";
  press();
  EXPECT_EQ(State(), GameStates::Run);
  Seconds(0.5);
  EXPECT_EQ(HintAlpha(*hud), 0) << "the first press hides the hint";
  lift();
  Seconds(0.5);
  ASSERT_GT(world->Get<CarController>()->GetSpeed(), 0);
  EXPECT_EQ(HintAlpha(*hud), 0) << "the hint stays away while the car rolls";
  // A crash and a continue: the car waits for a fresh press again, and the hint says so.
  objects.gameManager->ChangeStateRevive();
  Seconds(1.5);
  ASSERT_TRUE(PressElement(*world, kContinueWheelPath));
  Seconds(1);
  EXPECT_EQ(State(), GameStates::Run);
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "after a continue the car waits for a press and the hint does not say so";
  // Won: the next level's start screen has it again, until its first press.
  SetTotal(5);
  objects.gameManager->ChangeStateEnd();
  Seconds(4);
  ASSERT_TRUE(PressElement(*world, kNextButtonPath));
  Seconds(1);
  EXPECT_EQ(State(), GameStates::Start);
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "the next level's start screen shows the hint";
  press();
  Seconds(0.5);
  EXPECT_EQ(HintAlpha(*hud), 0);
  // A retry shows it again; a press that comes before it has finished fading in hides it too.
  lift();
  objects.gameManager->ChangeStateRevive();
  Seconds(2.5);
  ASSERT_TRUE(PressElement(*world, kCancelContinuePath));
  Seconds(1);
  ASSERT_TRUE(PressElement(*world, kRetryButtonPath));
  Seconds(0.4);  // the lose screen fades out, taking touches meanwhile
  EXPECT_GT(HintAlpha(*hud), 0);
  press();
  Seconds(1);
  EXPECT_EQ(State(), GameStates::Run);
  EXPECT_EQ(HintAlpha(*hud), 0) << "a quick press after a retry hides the hint for good";
  lift();
}

// The top bar comes up 0.2 s after a level is shown; a level started before that keeps its
// settings button hidden and its checkpoint panel in view.
// Whenever the car stands waiting for a fresh press the hint says so, until that press: at the
// start, after a station's halt with the finger held all through it (the held finger does not move
// the car), and after a continue. It stays away while the car drives and while it halts.
TEST_F(ScreensTest, TheDriveHintShowsWheneverTheCarWaitsForAFreshPress) {
  Build();
  auto& input = world->GetInput();
  auto* car = world->Get<CarController>();
  ASSERT_NE(car, nullptr);
  auto frame = [&] {
    world->Step(1.0 / 60.0);
    input.BeginFrame();
  };
  auto Frames = [&](double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frame();
  };
  const glm::vec2 pedal(360, 900);
  auto freshPress = [&] {
    input.Release();
    Frames(0.1);
    input.PressAt(pedal);
    Frames(0.5);
  };
  input.BeginFrame();
  Frames(1);
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "at the start";
  input.PressAt(pedal);
  Frames(0.5);
  ASSERT_EQ(State(), GameStates::Run);
  EXPECT_EQ(HintAlpha(*hud), 0) << "the press that starts the level";

  // Held down through the first station: the car rolls in and halts, the guest gets in, and then
  // the car stands still under the held finger.
  bool halted = false, shownWhileBusy = false;
  for (int i = 0; i < 60 * 60 && !(halted && car->WaitsForPress()); ++i) {
    frame();
    halted = halted || car->GetIsPause();
    shownWhileBusy = shownWhileBusy || (!car->WaitsForPress() && HintAlpha(*hud) > 0);
  }
  ASSERT_TRUE(halted && car->WaitsForPress()) << "the car never halted at a station and was let go";
  EXPECT_FALSE(shownWhileBusy) << "the hint showed while the car drove or halted";
  Frames(1);
  ASSERT_TRUE(car->WaitsForPress()) << "the finger held through the stop moved the car";
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "after a stop, held through";
  freshPress();
  EXPECT_GT(car->GetSpeed(), 0);
  EXPECT_EQ(HintAlpha(*hud), 0) << "the fresh press after a stop";

  // A crash and its continue, the finger still held: the car waits again.
  objects.gameManager->ChangeStateRevive();
  Frames(1.5);
  EXPECT_EQ(HintAlpha(*hud), 0) << "over the continue offer";
  ASSERT_TRUE(PressElement(*world, kContinueWheelPath));
  Frames(1);
  ASSERT_EQ(State(), GameStates::Run);
  EXPECT_GT(HintAlpha(*hud), 0.2f) << "after a continue";
  freshPress();
  EXPECT_GT(car->GetSpeed(), 0);
  EXPECT_EQ(HintAlpha(*hud), 0) << "the fresh press after a continue";
}

TEST_F(ScreensTest, AFirstPressBeforeTheTopBarIsUpStillHidesTheSettingsButton) {
  Build();
  Play();
  hud->NextLevel();
  Play();  // 0.1 s after the level was shown
  Seconds(2);
  EXPECT_TRUE(hud->topMenu->ActiveSelf());
  EXPECT_FALSE(hud->setting->ActiveSelf()) << "the settings button stays out of play";
  EXPECT_NEAR(hud->checkpoint->transform().LocalPosition().y, hud->tfPosDown->transform().LocalPosition().y, 1e-3);
  EXPECT_EQ(hud->currentCheckpointHolder, hud->checkpointHolders[static_cast<size_t>(objects.level->countCheckPoint)]);
}

// What the level end shows reads cleanly: the money counter the win pays into is drawn over the
// layer's shade, not greyed under it, and a won level's "COMPLETE!" (or a lose's "CRASHED!") does
// not stay on the layer over a later crash's continue offer.
TEST_F(ScreensTest, TheLevelEndLeavesTheMoneyCounterUndimmedAndTheContinueOfferWithoutAnEarlierTitle) {
  Build();
  auto topAtCounter = [&] {
    auto at = ElementCentre(*world, "UIManager/Holder/CashHolder");
    auto* hit = at ? canvas->HitTest(*at) : nullptr;
    for (auto* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
      if (&t->gameObject() == hud->cashHolder) return true;
    return false;
  };
  ASSERT_NE(hud->cashHolder, nullptr);
  EXPECT_TRUE(topAtCounter()) << "something of the start screen lies over the money counter";
  Win(20);
  ASSERT_TRUE(hud->bgTextComplete->ActiveInHierarchy());
  EXPECT_TRUE(topAtCounter()) << "the win screen's shade lies over the money counter";
  Seconds(3);
  ASSERT_TRUE(PressElement(*world, kNextButtonPath));
  Seconds(0.5);
  Play();
  objects.gameManager->ChangeStateRevive();
  Seconds(1);
  ASSERT_TRUE(hud->gameOverCanvas->ActiveInHierarchy());
  EXPECT_FALSE(hud->bgTextComplete->ActiveInHierarchy()) << "the last win's COMPLETE! stands over the continue offer";
  EXPECT_TRUE(topAtCounter()) << "the continue offer's shade lies over the money counter";
  Seconds(2.5);
  ASSERT_TRUE(PressElement(*world, kCancelContinuePath));
  Seconds(1);
  ASSERT_TRUE(hud->bgTextLose->ActiveInHierarchy());
  ASSERT_TRUE(PressElement(*world, kRetryButtonPath));
  Seconds(0.5);
  Play();
  objects.gameManager->ChangeStateRevive();
  Seconds(1);
  EXPECT_FALSE(hud->bgTextLose->ActiveInHierarchy()) << "the last lose's CRASHED! stands over the continue offer";
}

// A player's run, headless, pressed through by button names: win, next, crash, decline, retry.
TEST_F(ScreensTest, AHeadlessRunPressesThroughWinNextCrashDeclineAndRetry) {
  Build();
  Win(20);
  Seconds(3);
  ASSERT_TRUE(PressElement(*world, kNextButtonPath));
  EXPECT_EQ(Data().currentLevel, 2);
  Seconds(0.5);
  EXPECT_FALSE(hud->gameOverCanvas->ActiveSelf());
  Play();
  SetTotal(12);
  objects.gameManager->ChangeStateRevive();
  Seconds(2.5);  // the decline button fades in
  ASSERT_TRUE(PressElement(*world, kCancelContinuePath));
  EXPECT_FALSE(PressElement(*world, kContinueWheelPath));
  Seconds(1);
  EXPECT_EQ(hud->cashEarn->text, "+0");  // the lose screen after a decline shows what the offer said
  ASSERT_TRUE(PressElement(*world, kRetryButtonPath));
  EXPECT_EQ(Data().currentLevel, 2);
  EXPECT_EQ(State(), GameStates::Start);
  EXPECT_EQ(objects.level->Rules().TotalReward(), 12);  // a retry keeps the level total
  EXPECT_EQ(Data().currentCheckpoint, -1);
  Seconds(0.5);
  EXPECT_FALSE(hud->gameOverCanvas->ActiveSelf());
  auto interstitial = std::find(ads->calls.begin(), ads->calls.end(), "ShowInterstitial ingame_lose");
  ASSERT_NE(interstitial, ads->calls.end());
  EXPECT_NE(std::find(interstitial, ads->calls.end(), "HideMRec"), ads->calls.end()) << "the lose screen's MREC goes";
}

}  // namespace

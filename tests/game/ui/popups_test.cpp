// The popups the HUD opens: the notice, the settings, the world map, the driver's-seat warnings
// and the bonus-level notice, from their shipped templates, pressed through the world's router.
#include "engine/input/canvas_press_layer.h"
#include "engine/scene/game_object.h"
#include "engine/store/data_folder.h"
#include "engine/store/file_ops.h"
#include "engine/store/file_writer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_output.h"
#include "game/core/game_manager.h"
#include "game/core/store_page.h"
#include "game/level/city_data.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/object_pool.h"
#include "game/ui/screen_components.h"
#include "game/ui/ui_box_notice_bonus_level.h"
#include "game/ui/ui_map.h"
#include "game/ui/ui_minimal_popups.h"
#include "game/ui/ui_popup_setting.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_setting.h"
#include "game/ui/ui_warning.h"
#include "game/vehicle/camera_transparency.h"
#include "game/vehicle/car_view_mode.h"
#include "sdk/core/device.h"
#include "test_support/game_fixture.h"

#include <cstring>

using namespace curbside;

namespace {

// Puts a canvas with a GameUI on top of the game fixture. Both pointers belong to the scene and
// are set again by MakeScreens, so a screen fetched before Relaunch must be fetched again after
// it.
struct PopupsTest : GameFixture {
  GameUI* ui = nullptr;
  engine::Canvas* canvas = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    MakeScreens();
  }
  // The component types are registered before any test calls ui->Get, because the screens are
  // built from templates that name those types.
  void MakeScreens() {
    engine::RegisterUiComponents(world->Components());
    RegisterScreenComponents(world->Components());
    engine::TweenManager::Of(scene());
    auto& root = scene().CreateObject("GameUI");
    canvas = &root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasPressLayer>();
    ui = &root.AddComponent<GameUI>();
  }
  void Relaunch() {
    GameFixture::Relaunch();
    MakeScreens();
  }
  // The path starts at the screen's own object, as in "Holder/Panel/Close", and must exist: the
  // result is a reference, so there is no way to hand back nothing.
  engine::GameObject& Find(engine::Component& screen, const std::string& path) {
    auto* t = screen.transform().Find(path);
    EXPECT_TRUE(t) << path;
    return t->gameObject();
  }
  // A finger's tap at the drawn centre of the object.
  bool Tap(engine::GameObject& o) { return engine::TapElement(world->Router(), *canvas, o); }
  // Returns the live list, not a copy, so a test that wants to compare before and after has to
  // store the size first.
  const std::vector<std::string>& Played() { return world->Service<GameSounds>().played; }
};

// ---- the notice

TEST_F(PopupsTest, ASecondNoticeRestartsTheWaitAndOneWithoutATimeStays) {
  auto* note = ui->Get<UINotification>();
  ASSERT_TRUE(note);
  note->Show();
  note->Setup("first", 1.5f);
  world->StepSeconds(1.0);
  note->Setup("second", 1.5f);
  world->StepSeconds(1.0);  // 2 s after the first: the first's wait would have closed it
  EXPECT_TRUE(note->IsShown());
  EXPECT_EQ(note->message->text, "second");
  // Now 1.6 s after the second Setup, just past its own 1.5 s.
  world->StepSeconds(0.6);
  EXPECT_FALSE(note->IsShown());
  note->Show();
  // A time of 0 means no wait is started, so the notice is still up after 5 s.
  note->Setup("stays", 0);
  world->StepSeconds(5.0);
  EXPECT_TRUE(note->IsShown());
  EXPECT_EQ(note->LastMessage(), "stays");
}

// ---- the settings

// Counts the save file's writes: every hand-over of the file reaches the disk once while an
// observer waits for each.
struct CountingOps : engine::FileOps {
  // Goes up once for each rename onto a path containing "save.json". The rename is then passed on
  // to the real one, so the file still lands on disk and can be read back.
  int saves = 0;
  int Rename(const char* from, const char* to) override {
    if (std::strstr(to, "save.json")) ++saves;
    return engine::FileOps::Rename(from, to);
  }
};

// Adds an AudioManager that plays into a recording output. The fixture keeps its own share of the
// output, so a test can read a track's volume while the world uses the same object. Relaunch does
// not make the manager or the output again, so neither should be used after it.
struct SettingsTest : PopupsTest {
  std::shared_ptr<RecordingAudioOutput> output = std::make_shared<RecordingAudioOutput>();
  AudioManager* audio = nullptr;
  void SetUp() override {
    PopupsTest::SetUp();
    // Published before the AudioManager is added, so the output is already there when the manager
    // comes to need it.
    world->Publish<AudioOutput>(output);
    audio = &scene().CreateObject("AudioManager").AddComponent<AudioManager>();
    world->StepFrames(1);
  }
  // Goes through ui->Get each time, so it serves both for the first opening and for opening the
  // screen again after it was closed.
  UISetting& Open() {
    auto* s = ui->Get<UISetting>();
    EXPECT_TRUE(s);
    s->Show();
    world->StepSeconds(0.3);  // the pop
    return *s;
  }
};

TEST(SettingsText, PercentsAreWholeAndCutAndZeroShowsZero) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.456 is 45.6 and is cut to 45, and 0.999 gives 99, not 100. 0.29f is the touchy one: it is
  // stored slightly below 0.29, so times 100 in double it is 28.9999992 and would be cut to 28,
  // while the product rounded to float is 29. A negative value shows as zero.
  for (const auto& c : {Case{0.456f, "45%"}, Case{0.0f, "0%"}, Case{1.0f, "100%"}, Case{0.29f, "29%"},
                        Case{0.999f, "99%"}, Case{-0.2f, "0%"}})
    EXPECT_EQ(UISetting::PercentText(c.value), c.text) << c.value;
}

TEST_F(SettingsTest, AFreshInstallOpeningSettingsFirstStoresTheDefaultsAndAppliesThem) {
  auto& s = Open();
  EXPECT_EQ(s.musicPercentText->text, "100%");
  EXPECT_EQ(s.effectPercentText->text, "100%");
  EXPECT_FLOAT_EQ(s.musicSlider->Value(), 1.0f);
  // Full volume of 1.0 times the track's tenth gives 0.1.
  EXPECT_NEAR(output->State(*audio->MusicPlay())->volume, 0.1f, 1e-6);  // the track plays at a tenth
  EXPECT_TRUE(s.toggleVibration->IsOn());
  // Reading after a relaunch shows that the defaults were stored, not just shown. The save is
  // fetched afresh afterwards, and the old screen is not touched again.
  Relaunch();
  auto& save = world->Data().Save();
  // The fallback of -2 can't be a volume, so a key that was never written fails here instead of
  // passing for a default.
  for (const char* key : {"BGM_VOLUME", "SFX_VOLUME", "VOICE_VOLUME"}) EXPECT_FLOAT_EQ(save.Get<float>(key, -2), 1.0f) << key;
}

TEST_F(SettingsTest, EachSliderChangeSavesOnceAndTheDragAndSwitchWork) {
  // Stored before the screen opens, so the 50% below has to come from the save and not from a
  // default.
  world->Data().Save().Save("SFX_VOLUME", 0.5f);
  auto& s = Open();
  EXPECT_EQ(s.effectPercentText->text, "50%");
  // Declared before the writer that refers to it, so it is destroyed after that writer.
  CountingOps ops;
  engine::FileWriter writer(ops);
  auto& save = world->Data().Save();
  save.Flush();  // the folder's own writer is done before this one takes over
  save.UseWriter(&writer);
  // The observer does nothing; it is set because having one makes each change reach the disk by
  // itself. Without it the counts below would not follow the changes one for one.
  save.SetObserver([](const std::string&, const nlohmann::json&, bool) {});
  s.musicSlider->SetValue(0.456f);
  EXPECT_EQ(ops.saves, 1);
  EXPECT_EQ(s.musicPercentText->text, "45%");
  // 0.456 times the track's tenth. The label is cut to 45%, but the volume keeps the full value.
  EXPECT_NEAR(output->State(*audio->MusicPlay())->volume, 0.0456f, 1e-6);
  s.effectSlider->SetValue(0.0f);
  EXPECT_EQ(ops.saves, 2);
  EXPECT_EQ(s.effectPercentText->text, "0%");
  EXPECT_FLOAT_EQ(save.Get<float>("SFX_VOLUME", -2), 0.0f);
  // A finger on the music track's left end drags it there: one more save, and no click below it.
  auto* track = s.musicSlider->gameObject().GetComponent<engine::RectTransform>();
  // The track's centre and size are read next, so the layout has to be up to date.
  canvas->Layout();
  // The centre is at 0.5 of the track, so going 0.4 of the width to the left lands at 0.1, the
  // value expected below.
  glm::vec2 left = canvas->CanvasToPixel(track->CanvasCenter() - glm::vec2(track->Size().x * 0.4f, 0));
  world->Router().PressAt(left);
  world->Router().Release();
  EXPECT_NEAR(s.musicSlider->Value(), 0.1f, 0.02f);
  // Press and release together add one save to the two before.
  EXPECT_EQ(ops.saves, 3);
  EXPECT_FLOAT_EQ(save.Get<float>("BGM_VOLUME", -2), s.musicSlider->Value());
  // The switch: a click and "Vibration" stored off; opened again it shows off without a save.
  ASSERT_TRUE(Tap(s.toggleVibration->gameObject()));
  EXPECT_FALSE(s.toggleVibration->IsOn());
  // The fallback is true, so false can only come from a stored value.
  EXPECT_FALSE(save.Get<bool>("Vibration", true));
  EXPECT_EQ(Played().back(), "ui_click");
  // Taken after the switch's own save, so that only closing and opening are measured. Opening sets
  // the controls from the stored values, and that must not count as a change by the player.
  const int before = ops.saves;
  s.ClosePanel();
  Open();
  EXPECT_FALSE(s.toggleVibration->IsOn());
  EXPECT_EQ(ops.saves, before);
  // The writer and its ops are locals and the save outlives them. The observer goes first, then
  // pending writes are finished, and only then is the writer taken away; leaving it in place would
  // have the save point at a destroyed object.
  save.SetObserver({});
  save.Flush();
  save.UseWriter(nullptr);
}

TEST_F(SettingsTest, TheRateControlOpensTheStorePageAndAFailureIsIgnored) {
  auto& s = Open();
  struct Phone : Tavrix::DesktopDevice {
    std::vector<std::string> urls;
    bool OpenUrl(const std::string& url) override {
      urls.push_back(url);
      return false;  // no store on this phone: ignored
    }
  };
  // The test keeps its own share, so the recorded addresses can still be read after the device has
  // been reset.
  auto phone = std::make_shared<Phone>();
  phone->SetPackageIdentifier("app.curbside.test");
  Tavrix::Device::Set(phone);
  // The result is kept and asserted only after the device is reset. A failing ASSERT returns at
  // once and would leave this phone set for the tests that follow.
  const bool tapped = Tap(Find(s, "Holder/Panel/Box/RateUs"));
  Tavrix::Device::Set(nullptr);
  ASSERT_TRUE(tapped);
  EXPECT_EQ(phone->urls, std::vector<std::string>{StorePageUrl("app.curbside.test")});
  // The check above compares StorePageUrl with itself, so this one makes sure the package id is
  // really in the address.
  EXPECT_NE(StorePageUrl("app.curbside.test").find("?id=app.curbside.test"), std::string::npos);
  EXPECT_EQ(Played().back(), "ui_click");
  EXPECT_TRUE(s.IsShown());
  ASSERT_TRUE(Tap(Find(s, "Holder/Panel/Close")));
  EXPECT_FALSE(s.IsShown());
}

// ---- the map

struct MapTest : PopupsTest {
  // MapProgress points at this vector, so it has to live as long as the map can ask for progress.
  std::vector<City> cities;
  UIMap* map = nullptr;
  // Read by the progress callback at each call, so a test can set them after Make and before Show.
  int current = 0, level = 1;
  void Make(int count) {
    cities.clear();
    for (int i = 0; i < count; ++i) {
      City c;
      c.cityId = i;
      c.city = "City" + std::to_string(i);
      c.flag = "images/cities/kyoto_flag.png";
      // Five levels to a city, counted from 0: City4 has 20 to 24, so level 23 belongs to the
      // fifth city.
      c.startLevel = i * 5;
      c.endLevel = i * 5 + 4;
      cities.push_back(c);
    }
    map = ui->Get<UIMap>();
    ASSERT_TRUE(map);
    map->progress = [this] { return MapProgress{&cities, current, level}; };
  }
  // Gives null for a slot with no city in it; an index beyond the slots throws instead.
  MapLandmark* Mark(MapSection& s, int i) {
    auto* o = s.Landmarks().at(static_cast<size_t>(i));
    return o ? o->GetComponent<MapLandmark>() : nullptr;
  }
  float ContentY() { return map->mapContent->GetComponent<engine::RectTransform>()->AnchoredPosition().y; }
};

// Three cities go to a section, so City4 is in section 1 at slot 1, which makes section 0 passed
// and section 2 still ahead.
TEST_F(MapTest, NineCountriesAtTheFifthFillThreeSectionsAndScrollToTheMiddle) {
  Make(9);
  current = 4;
  level = 23;
  map->Show();
  world->StepSeconds(0.6);  // the road tweens
  auto sections = map->Sections();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0]->gameObject().Name(), "MapSectionBegin");
  EXPECT_EQ(sections[1]->gameObject().Name(), "MapSectionLoop");
  EXPECT_EQ(sections[2]->gameObject().Name(), "MapSectionLoop");
  EXPECT_FALSE(sections[0]->player->ActiveSelf());
  EXPECT_TRUE(sections[1]->player->ActiveSelf());
  EXPECT_FALSE(sections[2]->player->ActiveSelf());
  EXPECT_FLOAT_EQ(sections[0]->road->fillAmount, 1.0f);
  // 30 is the startLevel of City6, the first city after this section. A section already passed is
  // full, and one not yet reached is empty.
  EXPECT_FLOAT_EQ(sections[1]->road->fillAmount, 23.0f / 30.0f);
  EXPECT_FLOAT_EQ(sections[2]->road->fillAmount, 0.0f);
  const float h = sections[0]->Height();
  ASSERT_GT(h, 0.0f);
  // Three sections, less one, less the current section's index 1, leaves one section height. With
  // the current section at index 2 the same sum gives 0, as the next test expects.
  EXPECT_FLOAT_EQ(ContentY(), (3 - 1 - 1) * h);
  // The section on screen is the middle one: laid out at the top of the content, moved up by it.
  canvas->Layout();
  auto* view = map->mapContent->transform().Parent()->gameObject().GetComponent<engine::RectTransform>();
  EXPECT_NEAR(sections[1]->rectTransform->CanvasCenter().y, view->CanvasCenter().y, 1.0f);
  // A passed country and a future one.
  auto* passed = Mark(*sections[0], 1);
  auto* here = Mark(*sections[1], 1);
  auto* ahead = Mark(*sections[2], 0);
  ASSERT_TRUE(passed && here && ahead);
  EXPECT_FALSE(passed->lockIcon->gameObject().ActiveSelf());
  EXPECT_FALSE(passed->hint->gameObject().ActiveSelf());
  EXPECT_EQ(passed->tick->color, passed->tickUnLock.color);
  EXPECT_EQ(passed->backGroundLandMark->color, passed->unLockLocation.color);
  EXPECT_EQ(here->tick->color, here->currentTick.color);
  EXPECT_FALSE(here->lockIcon->gameObject().ActiveSelf());
  EXPECT_TRUE(ahead->lockIcon->gameObject().ActiveSelf());
  EXPECT_TRUE(ahead->hint->gameObject().ActiveSelf());
  // Levels are counted from 0 inside and from 1 on screen.
  EXPECT_EQ(ahead->hint->text, "lv.31");  // City6 starts at level index 30
  EXPECT_EQ(ahead->tick->color, ahead->tickLock.color);
  EXPECT_EQ(ahead->cityName->text, "<color=#9ECAFF><size=85%>Access</size></color>\nCity6");
  EXPECT_TRUE(ahead->cityName->richText);
}

TEST_F(MapTest, SevenCountriesAtTheLastShowTheTopSectionAndTheLandmarksGoBackToThePool) {
  Make(7);
  current = 6;
  level = 31;
  // Opened three times because one round would not show a leak: landmarks that were not returned,
  // or were listed twice, would push the count past seven on a later round.
  for (int open = 0; open < 3; ++open) {
    map->Show();
    world->StepFrames(1);
    auto sections = map->Sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_FLOAT_EQ(ContentY(), 0.0f);  // the top section is the one on screen
    // City6 is the seventh city, so it sits alone in slot 0 of the third section.
    EXPECT_TRUE(sections[2]->player->ActiveSelf());
    EXPECT_TRUE(Mark(*sections[2], 0));
    EXPECT_FALSE(Mark(*sections[2], 1));  // past the last country: empty
    EXPECT_FALSE(Mark(*sections[2], 2));
    map->Hide();
    world->StepFrames(1);
    EXPECT_TRUE(map->Sections().empty());
    // Every landmark is back, idle, and the pool lists no freed copy: it does not grow.
    const Pool* pool = ObjectPool::Of(*world).GetPool("GameUI/MapLandmark");
    ASSERT_TRUE(pool);
    EXPECT_TRUE(pool->Active.empty());
    // One for each of the seven cities; the two empty slots take none.
    EXPECT_EQ(pool->Inactive.size(), 7u);
  }
  EXPECT_EQ(Played().back(), "ui_click");
}

// ---- the warnings

struct WarningTest : PopupsTest {
  // The warning asks for this through its callback, so a test changes the view just by setting the
  // field.
  bool firstPerson = true;
  UIWarning* warning = nullptr;
  engine::GameObject* traffic = nullptr;
  void SetUp() override {
    PopupsTest::SetUp();
    warning = ui->Get<UIWarning>();
    ASSERT_TRUE(warning);
    warning->firstPerson = [this] { return firstPerson; };
    traffic = &scene().CreateObject("EnemyCar");
  }
  // The list belongs to the world and holds handles, not pointers, so an entry can outlast the car
  // it stands for.
  auto& Right() { return CheckNotification::Lists(*world).rightCars; }
  // How often the right halo flipped over `seconds`.
  int Flips(double seconds) {
    auto& halo = warning->rightWarning->transform().GetChild(0)->gameObject();
    int flips = 0;
    bool was = halo.ActiveSelf();
    // Counts on 60 frames to a second. The halo is looked at after each frame, so two flips within
    // one frame would go unseen.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      world->StepFrames(1);
      if (halo.ActiveSelf() != was) ++flips;
      was = halo.ActiveSelf();
    }
    return flips;
  }
};

TEST_F(WarningTest, NothingShowsInTheChaseViewAndOneRoutineBlinksASideThatComesBack) {
  warning->Show();
  // The car is already listed while the chase view is on, so it is the view alone that keeps the
  // side dark, and no routine may be started either: Routine gives 0 when none runs.
  Right().push_back(traffic->GetHandle());
  firstPerson = false;
  world->StepSeconds(0.5);
  EXPECT_FALSE(warning->rightWarning->ActiveSelf());
  EXPECT_EQ(warning->Routine(0), 0u);
  firstPerson = true;
  // 0.6 s is 36 frames, and a flip every 9 frames makes about 4; asking for 3 leaves room for the
  // start.
  EXPECT_GE(Flips(0.6), 3);
  EXPECT_TRUE(warning->rightWarning->ActiveSelf());
  EXPECT_FALSE(warning->leftWarning->ActiveSelf());
  // The side clears: its routine stops with it. Back again, one routine blinks at 0.15 s.
  Right().clear();
  world->StepFrames(2);
  EXPECT_FALSE(warning->rightWarning->ActiveSelf());
  EXPECT_EQ(warning->Routine(0), 0u);
  Right().push_back(traffic->GetHandle());
  // 1.2 s is 72 frames, or 8 flips at 9 frames each, with one either way allowed for the start. A
  // second routine left on the same halo would double the flips or cancel them out, and both fall
  // outside the range.
  const int flips = Flips(1.2);
  EXPECT_GE(flips, 7);
  EXPECT_LE(flips, 9);
  // A car that leaves the level clears its side too.
  scene().Destroy(*traffic);
  // The handle is still in the list, so the side can clear only if the warning notices that its
  // car is gone.
  world->StepFrames(2);
  EXPECT_FALSE(warning->rightWarning->ActiveSelf());
}

TEST_F(WarningTest, TheViewSwitchShowsAndHidesTheWarnings) {
  auto& audio = scene().CreateObject("AudioManager").AddComponent<AudioManager>();
  // Joins the view to the warning, so the checks below cover the whole way from the car's view
  // switch to the screen being shown or hidden.
  audio.showWarning = [this](bool shown) { ShowTrafficWarning(*world, shown); };
  auto& view = scene().CreateObject("Car").AddComponent<CarPerspective>();
  world->StepFrames(1);
  view.TogglePerspective();  // to the driver's seat
  EXPECT_TRUE(warning->IsShown());
  view.TogglePerspective();
  EXPECT_FALSE(warning->IsShown());
  view.AutoTogglePerspective(true);  // the next level puts the driver back in the seat
  EXPECT_TRUE(warning->IsShown());
  view.CheckCameraMode(true);  // the deliveries are done: the chase view
  EXPECT_FALSE(warning->IsShown());
}

// ---- the bonus-level notice

TEST_F(PopupsTest, TheFirstBonusNoticeIsFreeAndAfterARestartItOffersTheAd) {
  // Fetches the notice through ui each time, since the screens are made anew by Relaunch and an
  // earlier pointer would be stale.
  auto showNotice = [&] {
    auto* notice = ui->Get<UIBoxNoticeBonusLevel>();
    EXPECT_TRUE(notice);
    notice->Show();
    world->StepFrames(1);
    return notice;
  };
  auto& gm = scene().CreateObject("GameManager").AddComponent<GameManager>();
  world->StepFrames(1);
  auto* notice = showNotice();
  EXPECT_TRUE(notice->objButtonFreeTime->ActiveSelf());
  EXPECT_FALSE(notice->objButtonWatchAds->ActiveSelf());
  ASSERT_TRUE(Tap(*notice->objButtonFreeTime));
  EXPECT_FALSE(notice->IsShown());
  // The level rules mark the record as the notice shows (LevelRules::MeetBonusLevel); the notice
  // decided once a run, so the next one of this run is free too.
  gm.GetPlayerData().isFirstTimePlayBonusLevel = true;
  // Needed for the second half: the flag has to be in the save before Relaunch, or the new run
  // would offer the free button again.
  gm.SaveData();
  notice = showNotice();
  EXPECT_TRUE(notice->objButtonFreeTime->ActiveSelf());
  Relaunch();
  // The relaunch brings back the screens but no GameManager, so a new one is added and given a
  // frame before the notice asks about the record.
  scene().CreateObject("GameManager").AddComponent<GameManager>();
  world->StepFrames(1);
  notice = showNotice();
  EXPECT_FALSE(notice->objButtonFreeTime->ActiveSelf());
  EXPECT_TRUE(notice->objButtonWatchAds->ActiveSelf());
  ASSERT_TRUE(Tap(*notice->objButtonWatchAds));
  EXPECT_FALSE(notice->IsShown());
}

// ---- the screens nothing opens yet

TEST_F(PopupsTest, TheNoticeClosesOnlyFromBackTheNewRaceClicksAsItClosesAndTheNoInternetRetryClicks) {
  auto* popup = ui->Get<UIPopUpNotification>();
  ASSERT_TRUE(popup);
  popup->Show();
  world->StepFrames(1);
  ASSERT_TRUE(Tap(popup->continueButton->gameObject()));
  // The tap did land, as the line above asserts, so staying open is the button's behaviour and not
  // a missed press.
  EXPECT_TRUE(popup->IsShown());
  ASSERT_TRUE(Tap(popup->backButton->gameObject()));
  EXPECT_FALSE(popup->IsShown());
  auto* race = ui->Get<UINewRace>();
  ASSERT_TRUE(race);
  race->Show();
  world->StepFrames(1);
  ASSERT_TRUE(Tap(Find(*race, "Holder/Panel/Close")));
  EXPECT_FALSE(race->IsShown());
  EXPECT_EQ(Played().back(), "ui_click");
  auto* offline = ui->Get<UIPopUpNoInternet>();
  ASSERT_TRUE(offline);
  offline->Show();
  world->StepFrames(1);
  // The last sound is already "ui_click" from the new-race screen, so only a longer list proves
  // that retry made a click of its own.
  const size_t before = Played().size();
  ASSERT_TRUE(Tap(offline->retryButton->gameObject()));
  EXPECT_TRUE(offline->IsShown());
  ASSERT_EQ(Played().size(), before + 1);
  EXPECT_EQ(Played().back(), "ui_click");
  ASSERT_TRUE(Tap(Find(*offline, "Holder/Panel/Close")));
  EXPECT_FALSE(offline->IsShown());
}

TEST_F(SettingsTest, TheSecondSettingsPopupSwitchesThroughTheAudioManagerWithoutSaving) {
  // A stored value that is neither on nor off: if switching the sound wrote to the save, 0.5 would
  // be gone.
  world->Data().Save().Save("SFX_VOLUME", 0.5f);
  auto* popup = ui->Get<UIPopUpSetting>();
  ASSERT_TRUE(popup);
  popup->ShowPopup();
  world->StepFrames(1);
  EXPECT_TRUE(popup->fade->ActiveSelf());
  EXPECT_TRUE(popup->isMusicOn);
  EXPECT_EQ(popup->musicSetting.mainImage->color, popup->musicSetting.onSprite.color);
  ASSERT_TRUE(Tap(popup->musicButton->gameObject()));
  EXPECT_FALSE(popup->isMusicOn);
  EXPECT_EQ(popup->musicSetting.mainImage->color, popup->musicSetting.offSprite.color);
  EXPECT_EQ(popup->musicSetting.iconImage->color, popup->musicSetting.iconOffSprite.color);
  ASSERT_TRUE(Tap(popup->soundButton->gameObject()));
  EXPECT_FALSE(popup->isSoundOn);
  // Not saved: the stored volumes stay.
  EXPECT_FLOAT_EQ(world->Data().Save().Get<float>("SFX_VOLUME", -2), 0.5f);
  ASSERT_TRUE(Tap(popup->vibrationButton->gameObject()));
  EXPECT_FALSE(popup->isVibrationOn);
  EXPECT_EQ(Played().back(), "ui_click");
  ASSERT_TRUE(Tap(popup->backButton->gameObject()));
  // Closing has two stages: the fade goes at once, while the popup itself counts as shown until
  // its animation ends within the next 0.1 s.
  EXPECT_FALSE(popup->fade->ActiveSelf());
  EXPECT_TRUE(popup->IsShown());  // the closing animation first
  world->StepSeconds(0.1);
  EXPECT_FALSE(popup->IsShown());
  // The container has to be back at full size after the closing animation, or the next opening
  // would start from a shrunken popup.
  EXPECT_EQ(popup->UIContainer->transform().LocalScale(), glm::vec3(1.0f));
}

}  // namespace

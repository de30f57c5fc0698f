#include "engine/core/log.h"
#include "engine/store/json_file_store.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/game_user_data.h"
#include "test_support/game_fixture.h"
#include "test_support/temp_dir.h"

#include <fstream>
#include <unistd.h>

using namespace curbside;
namespace fs = std::filesystem;

namespace {
struct PlayerDataTest : GameFixture {
  // Returns the world's manager or creates one if there is none yet. After a relaunch the tests
  // call this again and do not use a reference taken before it.
  GameManager& Manager() {
    if (auto* gm = world->Get<GameManager>()) return *gm;
    return scene().CreateObject("GameManager").AddComponent<GameManager>();
  }
  // Collects the set-aside copies by their name prefix. A directory is listed in no particular
  // order, so callers expect exactly one file before they use the first.
  std::vector<fs::path> AsideFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("save.json.corrupt-")) out.push_back(e.path());
    return out;
  }
};
}  // namespace

TEST_F(PlayerDataTest, FreshInstallGivesTheDefaultRecord) {
  auto& d = Manager().GetPlayerData();
  EXPECT_EQ(d.currentLevel, 1);
  EXPECT_EQ(d.money, 0);
  EXPECT_TRUE(d.firstOpenApp);
  EXPECT_EQ(d.levelMax, 1);
  EXPECT_EQ(d.level, std::vector<int>{1});
  // The first car is already owned in a new record, so code that reads the list can count on one
  // entry.
  EXPECT_EQ(d.listCarPurchased, (std::vector<CarPurchaseData>{{"car_0", PaintId::white}}));
  EXPECT_TRUE(d.unlockPaints.empty());
  EXPECT_EQ(d.EquippedCarId(), "car_0");
  EXPECT_FALSE(fs::exists(dir / "save.json"));  // loading alone writes nothing
}

TEST_F(PlayerDataTest, SaveAndReloadKeepsEveryField) {
  auto& d = Manager().GetPlayerData();
  d.currentLevel = 17;
  d.money = 1234;
  d.idLanguage = 8;
  d.lastTimePlayGame = "2026-12-01";
  d.age = 31;
  d.equippedSkin = "car_7";
  d.equippedInterior = "int_2";
  d.unlockPaints = {PaintId::red, PaintId::skin};
  d.unlockInteriors = {"int_2"};
  d.AddPurchasedCar("car_7", PaintId::leaf);
  d.isRateUs1 = true;
  d.unlockCarProgress = 2;
  d.unlockCarProgressMax = 5;
  d.currentCheckpoint = -1;
  // A copy and not a reference, because the record d refers to belongs to the manager from before
  // the relaunch.
  PlayerData saved = d;
  ASSERT_TRUE(Manager().SaveData());
  Relaunch();
  // Compares whole records. A field left at its default in this test would compare equal even if
  // it were never saved, so a new field needs a distinct value above.
  EXPECT_EQ(Manager().GetPlayerData(), saved);
}

TEST_F(PlayerDataTest, MissingFieldsTakeTheDefaultRecordAndLowLevelsReadAsOne) {
  // The unknown field is skipped without harm to its neighbours, so a save with extra fields can
  // still be read.
  WriteSave(R"({"UserDataSave": {"money": 50, "someFutureField": [1, 2]}})");
  auto& d = Manager().GetPlayerData();
  EXPECT_EQ(d.money, 50);
  EXPECT_EQ(d.currentLevel, 1);  // not the constructed 0
  EXPECT_EQ(d.listCarPurchased.size(), 1u);
  Relaunch();
  // Written after the relaunch but before the manager is first asked for, so this is the record it
  // reads.
  WriteSave(R"({"UserDataSave": {"currentLevel": -4}})");
  EXPECT_EQ(Manager().GetPlayerData().currentLevel, 1);
}

TEST_F(PlayerDataTest, DamagedSavesAreSetAsideAndNeverOverwritten) {
  struct Case {
    const char* what;
    std::string text;
    int level;  // what the player plays after the relaunch
    const char* logged;
  };
  // In the first, second and last case no record can be read, so the level falls back to 1. In the
  // third only money has the wrong type, so level 12 survives and the log names the field.
  std::vector<Case> cases = {
      {"truncated", R"({"UserDataSave": {"money": 900, "currentLevel": 12)", 1, "unreadable"},
      {"not json", "garbage", 1, "unreadable"},
      {"wrong type", R"({"UserDataSave": {"money": "lots", "currentLevel": 12}, "BGM_VOLUME": 0.5})", 12, "\"money\""},
      {"record not an object", R"({"UserDataSave": [1]})", 1, "unreadable"},
  };
  for (auto& c : cases) {
    // Removes the copies left by the case before, so that the count of one below belongs to this
    // case alone.
    for (auto& f : AsideFiles()) fs::remove(f);
    // Opened before the relaunch so that messages logged while loading are caught.
    engine::LogCapture log;
    WriteSave(c.text);
    Relaunch();
    auto& gm = Manager();
    EXPECT_EQ(gm.GetPlayerData().currentLevel, c.level) << c.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.what;
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(ReadFileText(aside[0]), c.text) << c.what;
    // Playing on and saving writes a new file; the player's old bytes stay aside untouched.
    gm.GetPlayerData().money = 5;
    ASSERT_TRUE(gm.SaveData());
    EXPECT_EQ(ReadFileText(aside[0]), c.text) << c.what;
  }
}

TEST_F(PlayerDataTest, ABadFieldTakesItsDefaultAndTheRestOfTheRecordIsKept) {
  struct Case {
    const char* field;  // the damaged field as written in the file
    int money;
    int level;
  };
  // The good values in the file are money 300 and level 6. Each case spoils one of them, and the
  // other has to come through unchanged. Spoiled money reads as 0, not 300, and a spoiled level as
  // 1. 99999999999 is a proper number but does not fit a 32-bit int.
  const std::vector<Case> cases = {
      {R"("money": "1234")", 0, 6},
      {R"("money": 99999999999)", 0, 6},
      {R"("money": -50)", 0, 6},
      {R"("money": 1e300)", 0, 6},
      {R"("currentLevel": "7")", 300, 1},
      {R"("currentLevel": 7.5)", 300, 1},
      {R"("currentLevel": 0)", 300, 1},
      {R"("currentLevel": 7.0)", 300, 7},  // a whole number written as a real is still that number
  };
  for (auto& c : cases) {
    for (auto& f : AsideFiles()) fs::remove(f);
    // Later keys win in the parser, so the damaged field overrides the good one before it.
    std::string text = std::string(R"({"UserDataSave": {"money": 300, "currentLevel": 6, "levelMax": 9, )") +
                       R"("listCarPurchased": [{"carId": "car_0"}, {"carId": 5}, {"carId": "car_3", "paintId": 2}], )" +
                       c.field + "}}";
    engine::LogCapture log;
    WriteSave(text);
    Relaunch();
    auto& d = Manager().GetPlayerData();
    EXPECT_EQ(d.money, c.money) << c.field;
    EXPECT_EQ(d.currentLevel, c.level) << c.field;
    EXPECT_EQ(d.levelMax, 9) << c.field;
    // Three purchases are written and two remain. The middle one has a number as its carId and is
    // dropped, car_0 has no paintId and gets white, and paintId 2 is read as blue.
    EXPECT_EQ(d.listCarPurchased, (std::vector<CarPurchaseData>{{"car_0", PaintId::white}, {"car_3", PaintId::blue}}))
        << c.field;
    // This bad list entry is in every case, so even the harmless 7.0 ends up with a log message
    // and a copy set aside.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"listCarPurchased[1]\" is not")) << c.field;
    // The original bytes are kept aside; the record written next holds the mended values.
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u) << c.field;
    EXPECT_EQ(ReadFileText(aside[0]), text);
    ASSERT_TRUE(Manager().SaveData());
    Relaunch();
    EXPECT_EQ(Manager().GetPlayerData().money, c.money) << c.field;
    // Still one copy after the second launch: the mended file reads cleanly and is not set aside
    // again.
    EXPECT_TRUE(AsideFiles().size() == 1u) << c.field;
  }
}

// A bought car is the player's whatever its paint id says: a damaged one gives it the default
// paint, logged; a record whose cars are all gone (or never listed) still owns the default car.
TEST_F(PlayerDataTest, ABoughtCarIsKeptWithADamagedPaintAndARecordNeverEndsWithoutACar) {
  struct Case {
    const char* cars;
    std::vector<CarPurchaseData> owned;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {R"([{"carId": "car_7", "paintId": 99}])", {{"car_7", PaintId::white}}, "\"paintId\" of the car \"car_7\" is not a known paint (the car is kept)"},
      {R"([{"carId": "car_7", "paintId": "red"}, {"carId": "car_3", "paintId": 2}])",
       {{"car_7", PaintId::white}, {"car_3", PaintId::blue}}, "\"paintId\" of the car \"car_7\""},
      {R"([])", {{"car_0", PaintId::white}}, "\"listCarPurchased\" holds no car (the player owns \"car_0\")"},
      {R"([{"carId": 5}])", {{"car_0", PaintId::white}}, "\"listCarPurchased\" holds no car"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.cars);
    for (auto& f : AsideFiles()) fs::remove(f);
    engine::LogCapture log;
    WriteSave(std::string(R"({"UserDataSave": {"money": 300, "currentLevel": 6, "listCarPurchased": )") + c.cars + "}}");
    Relaunch();
    auto& d = Manager().GetPlayerData();
    EXPECT_EQ(d.listCarPurchased, c.owned);
    EXPECT_EQ(d.money, 300);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
  }
}

// A language id no language has is said, not passed over silently; a known one is not reported.
TEST_F(PlayerDataTest, AnUnknownLanguageIsSaid) {
  for (int id : {99, -1, 8}) {
    SCOPED_TRACE(id);
    Manager().GetPlayerData().idLanguage = id;
    engine::LogCapture log;
    Manager().SetupLanguage();
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "the saved language " + std::to_string(id) + " is not one of 0 to 9"),
              id != 8);
  }
}

TEST_F(PlayerDataTest, AFailedSaveIsReportedAndKeepsThePreviousFile) {
  auto& gm = Manager();
  gm.GetPlayerData().money = 10;
  ASSERT_TRUE(gm.SaveData());
  // The first save is on the disk before the trap is set: its own temporary file must not meet it.
  ASSERT_TRUE(world->Data().Flush());
  std::string before = ReadFileText(dir / "save.json");
  // A folder where the write's temporary file would go: the write fails before the rename.
  fs::create_directory(dir / ("save.json.tmp-" + std::to_string(::getpid())));
  gm.GetPlayerData().money = 20;
  engine::LogCapture log;
  // The write happens on the folder's writer: its failure is learnt (and logged) once the folder
  // waits for it, and from then on a save says it failed.
  gm.SaveData();
  EXPECT_FALSE(world->Data().Flush());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Store(save)"));
  EXPECT_FALSE(gm.SaveData());
  EXPECT_FALSE(gm.SaveData());
  // Said once, by the store, however many save points fail after it.
  EXPECT_EQ(log.Count("Store(save)"), 1);
  EXPECT_EQ(log.Count("SaveData"), 0);
  EXPECT_EQ(ReadFileText(dir / "save.json"), before);
}

TEST_F(PlayerDataTest, PauseAndQuitSaveTheRecord) {
  auto& gm = Manager();
  gm.GetPlayerData().money = 77;  // cash from a chest, before any save point
  // No SaveData call is made here. The 77 can only be in the file because the pause wrote it, and
  // further down the quit has to do the same for 78.
  scene().BroadcastApplicationPause(true);
  Relaunch();
  EXPECT_EQ(Manager().GetPlayerData().money, 77);
  Manager().GetPlayerData().money = 78;
  scene().BroadcastApplicationPause(false);  // resuming saves nothing
  scene().BroadcastApplicationQuit();
  Relaunch();
  EXPECT_EQ(Manager().GetPlayerData().money, 78);
}

TEST_F(PlayerDataTest, CarsAndPaints) {
  engine::LogCapture log;
  PlayerData d = GameManager::DefaultPlayerData();
  d.AddPurchasedCar("car_3", PaintId::red);
  d.AddPurchasedCar("car_3", PaintId::blue);
  // Buying a car again changes nothing: the first paint stays, and with car_0 from the default
  // record the list has two entries, not three.
  EXPECT_EQ(d.listCarPurchased.back(), (CarPurchaseData{"car_3", PaintId::red}));
  EXPECT_EQ(d.listCarPurchased.size(), 2u);
  EXPECT_TRUE(log.Contains("_adUnlockCar.carItem.ID2222: car_3"));
  EXPECT_TRUE(log.Contains("_adUnlockCar.carItem.ID3333: car_3 already purchased"));
  EXPECT_TRUE(d.HasCarId("car_3"));
  EXPECT_FALSE(d.HasCarId("CAR_3"));
  for (auto p : {PaintId::white, PaintId::red, PaintId::white}) d.AddPaint(p);
  // Paints keep the order in which they were first added, and the repeated white is ignored.
  EXPECT_EQ(d.unlockPaints, (std::vector<PaintId>{PaintId::white, PaintId::red}));
  auto& gm = Manager();
  // Here the paint is passed as a plain number. The purchase is still there after the relaunch
  // although the test never calls SaveData.
  gm.AddPurchasedCar("car_9", 2);
  Relaunch();
  EXPECT_TRUE(Manager().GetPlayerData().HasCarId("car_9"));
}

TEST_F(PlayerDataTest, PerspectivePreferenceTakesRemoteDefaultOnceThenTheStoredValue) {
  bool remote = true;
  // Each line makes a new short-lived GameUserData, so the source and the stored values have to be
  // kept outside that object for the next line to see them.
  GameUserData(*world).SetRemoteBoolSource([&](const std::string& key, bool def) { return key == "app_perspective_mode" ? remote : def; });
  // Nothing is stored yet, so the remote answer is used and kept. The next read shows this by
  // staying true after the remote value has changed.
  EXPECT_TRUE(GameUserData(*world).IsPerspectiveModeActive());
  remote = false;  // a later fetch says otherwise: the stored value wins
  EXPECT_TRUE(GameUserData(*world).IsPerspectiveModeActive());
  GameUserData(*world).SetIsPerspectiveModeActive(false);
  EXPECT_FALSE(GameUserData(*world).IsPerspectiveModeActive());
  world->Data().Prefs().SetInt("IsPerspectiveModeActive", 2);
  // A stored 2 reads as off, so the value is not simply tested for being non-zero.
  EXPECT_FALSE(GameUserData(*world).IsPerspectiveModeActive());
  // The source refers to the local variable remote, so it is taken out before that variable goes
  // out of scope.
  GameUserData(*world).SetRemoteBoolSource(nullptr);
  EXPECT_EQ(GameUserData(*world).CountPlay(), 0);
  GameUserData(*world).SetCountPlay(3);
  EXPECT_EQ(GameUserData(*world).CountPlay(), 3);
}

TEST_F(PlayerDataTest, ObserverCallsInOrderAndLateListenersMissEarlierNews) {
  auto& hub = world->Service<Observer>();
  std::vector<std::string> texts;
  // The hub keeps no history: this 5 appears nowhere in the expected list.
  hub.Notify("MoneyChanged", 5);  // nobody yet
  // The value travels as std::any, and any_cast throws if the type differs, so the sender has to
  // pass an int as the tests do. The returned handle is needed later to remove this one listener.
  auto a = hub.AddObserver("MoneyChanged", [&](const std::any& v) { texts.push_back("a" + std::to_string(std::any_cast<int>(v))); });
  hub.AddObserver("MoneyChanged", [&](const std::any& v) { texts.push_back("b" + std::to_string(std::any_cast<int>(v))); });
  hub.Notify("MoneyChanged", 120);
  hub.RemoveObserver("MoneyChanged", a);
  hub.Notify("MoneyChanged", 7);
  hub.Notify("Unknown", 1);
  // 120 reaches both listeners in the order they were added. After a is removed only b hears the
  // 7, and a name without listeners is passed over quietly.
  EXPECT_EQ(texts, (std::vector<std::string>{"a120", "b120", "b7"}));
}

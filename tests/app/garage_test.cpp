// The garage on the shipped game scene: opened with the HUD's button and pressed through the
// world's input router like a finger, as the player does; the pages by type, buying and equipping,
// cash for an ad, the turning preview, bad catalogue data, and the free-car popup.
#include "app/lib/game_scene.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"
#include "game/core/game_events.h"
#include "game/core/game_manager.h"
#include "game/core/observer.h"
#include "game/data/car_collections.h"
#include "game/data/shop_scriptable.h"
#include "game/level/level_controller.h"
#include "game/ui/game_ads.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/ui_garage.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_notification.h"
#include "game/ui/ui_unlock_car.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"
#include "test_support/press.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

using namespace curbside;

namespace {

constexpr const char* kAction = "UIGarage/Holder/Panel/Buttons/Action";
constexpr const char* kWatchAd = "UIGarage/Holder/Panel/Buttons/WatchAd";
constexpr const char* kBack = "UIGarage/Holder/Panel/Back";
constexpr const char* kTabCars = "UIGarage/Holder/Panel/Tabs/TabCars";
constexpr const char* kTabInterior = "UIGarage/Holder/Panel/Tabs/TabInterior";

struct GarageTest : GameFixture {
  GameSceneObjects objects;
  UIManager* hud = nullptr;
  UIGarage* garage = nullptr;
  std::vector<std::pair<std::string, std::string>> events;  // name, car id
  int moneyNotices = 0;

  void Build() {
    world->EnablePhysics();
    objects = BuildGameScene(scene(), {false, 1});
    hud = objects.hud;
    ASSERT_NE(hud, nullptr);
    world->Service<Observer>().AddObserver("MoneyChanged", [this](const std::any&) { ++moneyNotices; });
    Seconds(0.5);  // the level is built and handed to the car
    garage = objects.ui->Get<UIGarage>();
    ASSERT_NE(garage, nullptr);
    garage->logEvent = [this](const std::string& name, const EventParams& params) {
      std::string id;
      for (auto& [k, v] : params)
        if (k == "name") id = std::get<std::string>(v);
      events.emplace_back(name, id);
    };
  }
  PlayerData& Data() { return objects.gameManager->GetPlayerData(); }
  void Seconds(double s) { world->StepSeconds(s); }
  nlohmann::json Saved() {
    world->Data().Flush();
    return nlohmann::json::parse(std::ifstream(dir / "save.json"))["UserDataSave"];
  }
  std::vector<std::string> Played() { return world->Service<GameSounds>().played; }
  // Opens the garage with the HUD's button and waits for the pages and the snap.
  void Open() {
    ASSERT_TRUE(PressElement(*world, kGaragePath)) << "GARAGE did not respond";
    Seconds(0.5);
    ASSERT_TRUE(garage->IsShown());
  }
  ShopCarItem* Card(const std::string& carId) {
    auto* page = garage->Pages().at(static_cast<size_t>(garage->GetCarIndexPage(carId)));
    for (auto* item : page->Items())
      if (item->CarId() == carId && item->Using) return item;
    return nullptr;
  }
  // Goes to the car's page and taps its card where it is drawn.
  bool TapCar(const std::string& carId) {
    auto* view = garage->pageView;
    view->GoToPage(garage->GetCarIndexPage(carId), true);
    world->Step(1.0 / 60.0);
    auto* card = Card(carId);
    return card && engine::TapElement(world->Router(), *world->Get<engine::Canvas>(), card->gameObject());
  }
  std::string ActionText() { return garage->txtSelectedValue->text; }
  int Count(const std::string& name) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.first == name; }));
  }
  std::string RoadCarModel() {
    auto* body = objects.level->GetCar()->gameObject().GetComponentInChildren<BodyCar>(true);
    return body && body->Skin() ? body->Skin()->Name() : "";
  }
};

// One table: what the action button does with each balance and ownership.
TEST_F(GarageTest, TheActionButtonBuysWhatTheBalanceCoversAndEquipsWhatIsOwned) {
  // The car priced 300 for the table (the shipped prices differ).
  const std::string car = "car_5";
  struct Case {
    const char* what;
    int balance;
    bool owned;
    bool bought;      // the balance pays
    int balanceAfter;
    const char* label;  // the action button afterwards
  };
  const Case cases[] = {
      {"300 buys a car priced 300", 300, false, true, 0, "Selected"},
      {"299 does not", 299, false, false, 299, "Unlock"},
      {"an owned car equips for nothing", 40, true, false, 40, "Selected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Relaunch();
    events.clear();
    moneyNotices = 0;
    Build();
    for (auto& e : objects.level->shopData.listCars)
      if (e.carId == car) e.price = 300, e.selectPaint = static_cast<int>(PaintId::red);
    Data().money = c.balance;
    Data().listCarPurchased = {{"car_0", PaintId::white}};
    if (c.owned) Data().AddPurchasedCar(car, PaintId::blue);
    Data().equippedSkin = "car_0";
    objects.level->UpdateCarSkin();
    objects.gameManager->SaveData();
    Open();
    std::string roadBefore = RoadCarModel();
    ASSERT_TRUE(TapCar(car));
    EXPECT_EQ(garage->CurrentSelectCarId(), car);
    EXPECT_EQ(ActionText(), c.owned ? "Select" : "Unlock");
    auto* preview = garage->PreviewModel();
    ASSERT_NE(preview, nullptr) << "the chosen car is not previewed";
    EXPECT_EQ(preview->Layer(), kCarUiLayer);
    world->Service<GameSounds>().played.clear();
    int notices = moneyNotices;
    ASSERT_TRUE(PressElement(*world, kAction));
    EXPECT_EQ(Data().money, c.balanceAfter);
    EXPECT_EQ(ActionText(), c.label);
    bool equipped = c.bought || c.owned;
    EXPECT_EQ(Data().HasCarId(car), equipped);
    EXPECT_EQ(Data().equippedSkin, equipped ? car : "car_0");
    EXPECT_EQ(moneyNotices - notices, c.bought ? 1 : 0);
    EXPECT_EQ(Count("car_buy_click"), c.owned ? 0 : 1);
    EXPECT_EQ(Count("car_buy_success"), c.bought ? 1 : 0);
    EXPECT_EQ(Count("car_selected"), equipped ? 1 : 0);
    for (auto& e : events) EXPECT_EQ(e.second, car) << e.first;
    auto saved = Saved();
    EXPECT_EQ(saved["money"], c.balanceAfter);
    EXPECT_EQ(saved["equippedSkin"], equipped ? car : "car_0");
    if (c.bought) {
      // Owned in the price list's paint.
      auto& owned = Data().listCarPurchased.back();
      EXPECT_EQ(owned.carId, car);
      EXPECT_EQ(owned.paintId, PaintId::red);
      EXPECT_EQ(Played(), std::vector<std::string>{"ui_purchase"});
    } else if (c.owned) {
      EXPECT_EQ(Played(), std::vector<std::string>{"ui_select"});
    } else {
      EXPECT_EQ(Played(), std::vector<std::string>{"ui_click"});
    }
    // The road car changes at once, to the one the garage equipped.
    EXPECT_EQ(RoadCarModel() != roadBefore, equipped) << roadBefore << " -> " << RoadCarModel();
    // The card says what it is now.
    auto* card = Card(car);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->itemPrice->text, equipped ? "Selected" : "300");
    EXPECT_EQ(card->objTick->ActiveSelf(), equipped);
    EXPECT_EQ(card->objDollar->ActiveSelf(), !equipped);
  }
}

TEST_F(GarageTest, PagesHoldUpToNineCarsByTypeEachCarOnceAfterEveryOpeningAndTabSwitch) {
  Build();
  // The shipped catalogue: 22 Mass, 7 MidRange, 5 Premium, 4 Luxury.
  auto sizes = [&] {
    std::vector<size_t> out;
    for (auto& p : garage->PageCarIds()) out.push_back(p.size());
    return out;
  };
  auto everyCarOnce = [&] {
    std::multiset<std::string> seen;
    for (auto& p : garage->PageCarIds()) seen.insert(p.begin(), p.end());
    auto* cars = world->Get<CarCollections>();
    EXPECT_EQ(seen.size(), cars->listCars.size());
    for (auto& car : cars->listCars) EXPECT_EQ(seen.count(car.ID), 1u) << car.ID;
  };
  const std::vector<size_t> shipped{9, 9, 4, 7, 5, 4};
  Data().equippedSkin = "car_0";
  Open();
  EXPECT_EQ(sizes(), shipped);
  EXPECT_EQ(garage->pageView->PageCount(), 6);
  EXPECT_EQ(garage->gridPagination->transform().ChildCount(), 6u);
  everyCarOnce();
  // The page's background is its type's.
  auto* midPage = garage->Pages()[3]->gameObject().GetComponent<engine::Image>();
  EXPECT_EQ(midPage->color, garage->backgroundMidRangeType->color);
  ASSERT_TRUE(PressElement(*world, kTabInterior));
  world->Step(1.0 / 60.0);
  EXPECT_TRUE(garage->Pages().empty());
  EXPECT_FALSE(garage->objectPreviewCar->ActiveSelf());
  ASSERT_TRUE(PressElement(*world, kTabCars));
  Seconds(0.5);
  EXPECT_EQ(sizes(), shipped);
  everyCarOnce();
  // The interior tab works again after coming back.
  EXPECT_TRUE(PressElement(*world, kTabInterior));
  EXPECT_TRUE(PressElement(*world, kTabCars));
  Seconds(0.5);
  ASSERT_TRUE(PressElement(*world, kBack));
  Seconds(0.2);
  EXPECT_FALSE(garage->IsShown());
  EXPECT_TRUE(hud->IsShown());
  // A second opening builds once again, and the balance has one callback however often it opens.
  Open();
  EXPECT_EQ(sizes(), shipped);
  everyCarOnce();
  EXPECT_EQ(world->Service<Observer>().CountFor("MoneyChanged"), 3);  // the HUD's, this test's, the garage's

  // The equipped car on the fourth page is shown about 0.1 s after the build.
  ASSERT_TRUE(PressElement(*world, kBack));
  Data().equippedSkin = garage->PageCarIds()[3][2];
  Data().AddPurchasedCar(*Data().equippedSkin, PaintId::white);
  Seconds(0.2);
  ASSERT_TRUE(PressElement(*world, kGaragePath));
  EXPECT_EQ(garage->pageView->CurrentPage(), 0);
  world->StepSeconds(0.05);
  EXPECT_EQ(garage->pageView->CurrentPage(), 0);
  world->StepSeconds(0.07);
  EXPECT_EQ(garage->pageView->CurrentPage(), 3);
  // The pages chose the equipped car as they were filled.
  ASSERT_NE(garage->CurrentSelectCarData(), nullptr);
  EXPECT_EQ(garage->CurrentSelectCarData()->carId, Data().equippedSkin.value());
  EXPECT_EQ(garage->txtSelectedValue->text, "Selected");
}

TEST_F(GarageTest, TwentyMassAndThreeLuxuryCarsMakeFourPagesWithTheirBackgrounds) {
  Build();
  auto& cars = *world->Get<CarCollections>();
  std::vector<CarItem> list;
  for (int i = 0; i < 23; ++i) {
    CarItem car = cars.listCars[0];
    car.ID = "test_" + std::to_string(i);
    car.carType = i < 20 ? CarType::Mass : CarType::Luxury;
    list.push_back(car);
    objects.level->shopData.listCars.push_back({car.ID, 100 + i, 0});
  }
  // Luxury first in the catalogue: the garage still puts Mass first.
  std::rotate(list.begin(), list.begin() + 20, list.end());
  cars.listCars = list;
  Data().equippedSkin = "test_0";
  Open();
  auto pages = garage->PageCarIds();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].size(), 9u);
  EXPECT_EQ(pages[1].size(), 9u);
  EXPECT_EQ(pages[2].size(), 2u);
  EXPECT_EQ(pages[3].size(), 3u);
  EXPECT_EQ(pages[0][0], "test_0");
  EXPECT_EQ(pages[3][0], "test_20");
  for (int i = 0; i < 4; ++i) {
    auto* bg = garage->Pages()[static_cast<size_t>(i)]->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(bg->color, (i < 3 ? garage->backgroundMassType : garage->backgroundUltraLuxuryType)->color) << i;
  }
  EXPECT_EQ(Card("test_21")->bgImage->color, garage->backgroundUltraLuxuryType->color);
}

// Bad data never crashes the garage or buys anything: a car without a price or with a price below
// zero is left out, an equipped car that is not in the catalogue chooses nothing (the button does
// nothing), a car without a model is shown but not previewed, an empty catalogue shows no pages.
TEST_F(GarageTest, BadCatalogueDataIsLoggedAndNothingIsBought) {
  Build();
  engine::LogCapture log;
  auto& shop = objects.level->shopData.listCars;
  shop.erase(std::remove_if(shop.begin(), shop.end(), [](auto& e) { return e.carId == "car_3"; }), shop.end());
  for (auto& e : shop)
    if (e.carId == "car_4") e.price = -50;
  auto& cars = *world->Get<CarCollections>();
  for (auto& car : cars.listCars)
    if (car.ID == "car_6") car.Models.clear();
  Data().money = 100000;
  Data().equippedSkin = "no_such_car";
  Open();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "car car_3 has no entry in the price list"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "car car_4 has the price -50"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"no_such_car\" is not in the catalogue"));
  EXPECT_EQ(garage->GetCarIndexPage("car_3"), 0);
  size_t shown = 0;
  for (auto& p : garage->PageCarIds()) shown += p.size();
  EXPECT_EQ(shown, cars.listCars.size() - 2);
  EXPECT_EQ(garage->pageView->CurrentPage(), 0);
  EXPECT_EQ(garage->CurrentSelectCarData(), nullptr);
  ASSERT_TRUE(PressElement(*world, kAction));  // nothing chosen: nothing happens
  EXPECT_EQ(Data().money, 100000);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(TapCar("car_6"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "car car_6 has no model to preview"));
  EXPECT_EQ(garage->PreviewModel(), nullptr);
  ASSERT_TRUE(PressElement(*world, kBack));
  cars.listCars.clear();
  Seconds(0.2);
  Open();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the car catalogue is empty"));
  EXPECT_TRUE(garage->Pages().empty());
  ASSERT_TRUE(PressElement(*world, kAction));
  EXPECT_EQ(Data().money, 100000);
}

TEST_F(GarageTest, TheAdButtonPaysFiveHundredOnceReportsAFailureAndIgnoresPressesWhilePending) {
  Build();
  auto& ads = world->Service<GameAds>();
  Data().money = 10;
  Open();
  EXPECT_EQ(garage->txtMoneyValue->text, "+500");
  ads.holdRewarded = true;
  ASSERT_TRUE(PressElement(*world, kWatchAd));
  ASSERT_TRUE(PressElement(*world, kWatchAd));  // pending: ignored
  EXPECT_EQ(std::count(ads.calls.begin(), ads.calls.end(), "ShowRewarded garage_addcoin"), 1);
  ASSERT_TRUE(ads.Finish({AdShowStatus::ShowOk, true}));
  EXPECT_FALSE(ads.Finish());
  EXPECT_EQ(Data().money, 510);
  EXPECT_EQ(Saved()["money"], 510);
  EXPECT_EQ(garage->money->text, "510");
  // An ad that did not pay: the notice, nothing paid.
  ASSERT_TRUE(PressElement(*world, kWatchAd));
  ASSERT_TRUE(ads.Finish({AdShowStatus::ShowOk, false}));
  EXPECT_EQ(Data().money, 510);
  auto* note = objects.ui->Get<UINotification>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->IsShown());
  EXPECT_EQ(note->LastMessage(), UIManager::RewardAdNotice(AdShowStatus::ShowOk));
}

TEST_F(GarageTest, DraggingAcrossThePreviewTurnsTheCarAndTheCarCameraIsOnOnlyWhileOpen) {
  Build();
  auto* camera = objects.ui->carCamera;
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->ActiveSelf());
  Data().equippedSkin = "car_0";
  Open();
  EXPECT_TRUE(camera->ActiveSelf());
  auto* model = garage->PreviewModel();
  ASSERT_NE(model, nullptr);
  glm::quat before = model->transform().LocalRotation();
  auto at = ElementCentre(*world, "UIGarage/Holder/Panel/Preview/Area");
  ASSERT_TRUE(at);
  auto& router = world->Router();
  router.PressAt(*at);
  world->Step(1.0 / 60.0);
  router.MoveTo(*at + glm::vec2(60, 0));
  world->Step(1.0 / 60.0);
  router.MoveTo(*at + glm::vec2(90, 0));
  world->Step(1.0 / 60.0);
  router.Release();
  world->Step(1.0 / 60.0);
  glm::quat after = model->transform().LocalRotation();
  float turned = glm::degrees(glm::angle(after * glm::inverse(before)));
  EXPECT_NEAR(turned, 90.0f, 1.0f);  // -1 degree a pixel, to the left for a drag to the right
  // Released: no more turning.
  router.MoveTo(*at + glm::vec2(200, 0));
  world->Step(1.0 / 60.0);
  EXPECT_NEAR(glm::degrees(glm::angle(model->transform().LocalRotation() * glm::inverse(after))), 0.0f, 0.01f);
  ASSERT_TRUE(PressElement(*world, kBack));
  EXPECT_FALSE(camera->ActiveSelf());
}

// The free car: only a Mass car the player does not own, never opened when none is left, and
// accepting saves it owned but not equipped.
TEST_F(GarageTest, TheFreeCarPopupOffersOnlyUnownedMassCarsAndAcceptingSavesItOwned) {
  Build();
  auto* unlock = objects.ui->Get<UIUnlockCar>();
  ASSERT_NE(unlock, nullptr);
  auto& cars = world->Get<CarCollections>()->listCars;
  std::vector<std::string> mass;
  for (auto& c : cars)
    if (c.carType == CarType::Mass) mass.push_back(c.ID);
  Data().listCarPurchased.clear();
  for (size_t i = 0; i + 1 < mass.size(); ++i) Data().AddPurchasedCar(mass[i], PaintId::white);
  for (int draw = 0; draw < 5; ++draw) {
    ASSERT_TRUE(unlock->GetUnlockCar());
    ASSERT_TRUE(unlock->AdUnlockCar());
    EXPECT_EQ(unlock->AdUnlockCar()->carId, mass.back());
  }
  Data().equippedSkin = "car_0";
  unlock->Show();
  Seconds(0.1);
  auto* cancel = engine::CanvasGroupOf(unlock->cancel);
  EXPECT_EQ(cancel->alpha, 0.0f);  // the cancel comes late
  Seconds(1.2);
  EXPECT_NEAR(unlock->unlockButton->transform().LocalScale().x, 1.0f, 0.05f);
  EXPECT_NEAR(unlock->title->transform().LocalScale().y, 1.3f, 1e-3);
  ASSERT_TRUE(PressElement(*world, "UIUnlockCar/Holder/Panel/Content/Unlock"));
  EXPECT_FALSE(unlock->IsShown());
  EXPECT_TRUE(Data().HasCarId(mass.back()));
  EXPECT_EQ(Data().equippedSkin, "car_0");
  auto saved = Saved()["listCarPurchased"];
  EXPECT_EQ(saved.back()["carId"], mass.back());
  // Every Mass car owned: no offer, and a win that fills the bar opens no popup.
  EXPECT_FALSE(unlock->GetUnlockCar());
  EXPECT_FALSE(unlock->AdUnlockCar());
  Data().unlockCarProgress = 7;
  Data().unlockCarProgressMax = 8;
  objects.gameManager->ChangeStateRun();
  Seconds(0.1);
  objects.gameManager->ChangeStateEnd();
  Seconds(4.0);
  EXPECT_EQ(Data().unlockCarProgress, 8);
  EXPECT_FALSE(unlock->IsShown());
}

}  // namespace

// Catalogue entries and their lookups, and the shipped car, interior and shop data.
#include "engine/scene/engine_components.h"
#include "engine/scene/shape.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/data/car_collections.h"
#include "game/data/interior_collections.h"
#include "game/data/shop_scriptable.h"

#include <gtest/gtest.h>

#include <set>

using namespace curbside;
using nlohmann::json;

namespace {
// Sets only the id and one "Default" name; Descriptions, Icons and Models keep what the
// constructor puts in them.
CarItem Car(const std::string& id, const std::string& name) {
  CarItem c;
  c.ID = id;
  c.Names = {{"Default", name}};
  return c;
}

// gtest builds a new fixture for each test, so a catalogue loaded into this world by one test is
// not there in the next. Within a test, errors gathers the messages of all its loads.
struct ShippedCatalogues : ::testing::Test {
  engine::World world;
  std::vector<std::string> errors;
};
}  // namespace

TEST(CatalogueItem, NewItemHasOneDefaultEntryWithoutValueInEachList) {
  BaseAbstractItem item;
  // Fatal on failure, because the next lines index Names[0].
  ASSERT_EQ(item.Names.size(), 1u);
  EXPECT_EQ(item.Names[0].state, "Default");
  EXPECT_FALSE(item.Names[0].value);
  EXPECT_EQ(item.Descriptions.size(), 1u);
  EXPECT_EQ(item.Icons.size(), 1u);
  EXPECT_EQ(item.Models.size(), 1u);
  EXPECT_FALSE(item.Icon());
  EXPECT_FALSE(item.GetName("Default"));
}

TEST(CatalogueItem, LookupsByStateFallBackToTheFirstEntry) {
  BaseAbstractItem item;
  item.ID = "car_7";
  item.Names = {{"Default", "Hatch"}};
  item.Descriptions = {{"Default", "Small"}, {"Gold", "Shiny"}};
  // "Locked" stands before "Default" on purpose: the fallback gives the first entry, so the two
  // lookups return different icons and cannot be mistaken for each other.
  item.Icons = {{{"Locked", Sprite{"icons/locked.png"}}}, {{"Default", Sprite{"icons/car_7.png"}}}};
  item.Models = {{{"Default", ModelTemplate{"cars/car_7"}}}};
  EXPECT_EQ(item.GetName("Gold"), "Hatch");  // no such state: the first name
  EXPECT_EQ(item.GetDescription("Gold"), "Shiny");
  EXPECT_EQ(item.GetDescription("Silver"), "Small");
  EXPECT_EQ(item.GetIcon("Default"), Sprite{"icons/car_7.png"});
  EXPECT_EQ(item.GetIcon("Silver"), Sprite{"icons/locked.png"});
  // Icon() takes the first entry whatever its state, here "Locked", while previewIcon() looks for
  // the "Default" state and finds the second.
  EXPECT_EQ(item.Icon(), Sprite{"icons/locked.png"});
  EXPECT_EQ(item.previewIcon(), Sprite{"icons/car_7.png"});
  EXPECT_EQ(item.GetIcon(1), Sprite{"icons/car_7.png"});
  // A lookup by position has no fallback: with two icons, 2 and -1 give no value, where an unknown
  // state would give the first icon.
  EXPECT_FALSE(item.GetIcon(2));
  EXPECT_FALSE(item.GetIcon(-1));
  // The result points into the item's own list, so it holds only until Icons is changed. An
  // unknown state gives nullptr here, not the first entry.
  EXPECT_EQ(item.GetIconDict("Locked"), &item.Icons[0]);
  EXPECT_EQ(item.GetIconDict("Gold"), nullptr);
  EXPECT_EQ(item.GetModel("Gold"), ModelTemplate{"cars/car_7"});
  EXPECT_EQ(item.Model(), ModelTemplate{"cars/car_7"});
  EXPECT_EQ(item.ToString(), "car_7");
  item.previewIcon(Sprite{"icons/new.png"});
  // The setter replaces the value of the existing "Default" entry, which is at index 1; the
  // "Locked" one is not its target.
  EXPECT_EQ(item.Icons[1].value, Sprite{"icons/new.png"});
}

TEST(CatalogueItem, EmptyListsGiveNullNameEmptyDescriptionAndNone) {
  BaseAbstractItem item;
  item.Names.clear();
  item.Descriptions.clear();
  item.Icons.clear();
  item.Models.clear();
  // With no names, Name() gives the text "null", while GetName() gives no value at all. A caller
  // that tests for a missing name must use the latter.
  EXPECT_EQ(item.Name(), "null");
  EXPECT_EQ(item.Description(), "");
  EXPECT_FALSE(item.Icon());
  EXPECT_FALSE(item.Model());
  EXPECT_FALSE(item.GetName("Default"));
  EXPECT_FALSE(item.GetModel("Default"));
  EXPECT_FALSE(item.previewIcon());
  item.previewIcon(Sprite{"icons/a.png"});  // setting it adds the "Default" entry
  EXPECT_EQ(item.previewIcon(), Sprite{"icons/a.png"});
}

TEST(CarCatalogue, GetCarItemIsExactAndTakesTheFirstOfDuplicates) {
  CarCollections cars;
  cars.listCars = {Car("car_0", "First"), Car("car_1", "Second"), Car("car_1", "Duplicate")};
  EXPECT_EQ(cars.GetCarItem("car_9"), nullptr);
  // Ids are compared with case.
  EXPECT_EQ(cars.GetCarItem("CAR_0"), nullptr);
  ASSERT_NE(cars.GetCarItem("car_1"), nullptr);
  EXPECT_EQ(cars.GetCarItem("car_1")->Name(), "Second");
}

TEST(CarCatalogue, BadEntriesAreReportedWithFileAndIndexAndSkipped) {
  std::vector<std::string> errors;
  // The index in a message is the place in the JSON array, not in the resulting list: only entry 0
  // is kept, yet the last bad entry is still reported as car 3.
  auto cars = CarCollections::FromJson(json::parse(R"({ "listCars": [
      { "ID": "car_0", "carType": "Premium", "offsetCameraFps": [0.1, 1.2, 0.3] },
      { "ID": "car_1", "carType": "Hovercraft" },
      { "carType": "Mass" },
      { "ID": "car_3", "offsetLightPos": [1, 2] } ] })"),
                                       "car_collections.json", errors);
  ASSERT_EQ(cars.listCars.size(), 1u);
  EXPECT_EQ(cars.listCars[0].carType, CarType::Premium);
  EXPECT_FLOAT_EQ(cars.listCars[0].offsetCameraFps.y, 1.2f);
  EXPECT_EQ(cars.listCars[0].Names.size(), 1u);  // not authored: the constructed "Default" entry stays
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "car_collections.json: car 1: unknown carType Hovercraft");
  EXPECT_EQ(errors[1], "car_collections.json: car 2: has no ID");
  EXPECT_EQ(errors[2], "car_collections.json: car 3: offsetLightPos must be [x, y, z]");
}

TEST(InteriorCatalogue, ModelOfTheFirstMatchingInterior) {
  InteriorCollections interiors;
  InteriorItem a;
  a.ID = "loft";
  a.Models = {{{"Default", ModelTemplate{"interiors/loft"}}}};
  InteriorItem b;
  b.ID = "loft";
  b.Models = {{{"Default", ModelTemplate{"interiors/other"}}}};
  // Both interiors share the id "loft" but differ in model, so the result shows which one was
  // taken.
  interiors.listInteriors = {a, b};
  EXPECT_EQ(interiors.GetInteriorsModel("loft"), ModelTemplate{"interiors/loft"});
  EXPECT_FALSE(interiors.GetInteriorsModel("barn"));
}

TEST_F(ShippedCatalogues, CarsFillTheGaragePagesAndEachHasAPriceAndAModel) {
  ASSERT_TRUE(CarCollections::Load(world, "data/car_collections", errors)) << errors.front();
  EXPECT_TRUE(errors.empty());
  const CarCollections* cars = world.Get<CarCollections>();
  ASSERT_NE(cars, nullptr);
  ASSERT_NE(cars->GetCarItem("car_0"), nullptr);
  // A list of its own, so that shop messages are not mixed with those of the car catalogue.
  std::vector<std::string> shopErrors;
  auto shop = ShopScriptable::Load("data/shop", shopErrors);
  ASSERT_TRUE(shop);
  EXPECT_TRUE(shopErrors.empty());
  EXPECT_EQ(shop->paints.size(), 10u);
  std::map<CarType, int> perType;
  std::set<std::string> ids;
  // From here on this hides the fixture's world: bodies are instantiated in this one, while cars
  // still points to the catalogue held by the fixture's.
  engine::World world;
  // A failed ASSERT in the loop ends the whole test, so the cars after it go unchecked; a failed
  // EXPECT lets the loop go on.
  for (const CarItem& car : cars->listCars) {
    SCOPED_TRACE(car.ID);
    EXPECT_TRUE(ids.insert(car.ID).second) << "duplicate id";
    ++perType[car.carType];
    EXPECT_NE(car.Name(), "null");
    EXPECT_FALSE(car.Name().empty());
    EXPECT_FALSE(car.Description().empty());
    EXPECT_GT(car.offsetCameraFps.y, 0.5f);
    EXPECT_GT(car.offsetLightPos.z, 1.0f);
    const CarShopData* price = shop->FindCar(car.ID);
    ASSERT_NE(price, nullptr) << "no price entry";
    // Compares two truths, so it fails both for a free car other than car_0 and for a car_0 that
    // costs something.
    EXPECT_EQ(price->price == 0, car.ID == "car_0");
    auto model = car.Model();
    ASSERT_TRUE(model);
    auto* body = world.GetTemplates().Instantiate(world.GetScene(), model->templateName);
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->GetComponentsInChildren<engine::MeshShape>().size(), 8u);
    ASSERT_NE(body->transform().Find("Body"), nullptr);  // the part a paint recolours
  }
  // A type without cars reads as 0 from the map, so it fails the comparison rather than throwing.
  EXPECT_GE(perType[CarType::Mass], 20);
  EXPECT_GE(perType[CarType::MidRange], 3);
  EXPECT_GE(perType[CarType::Premium], 3);
  EXPECT_GE(perType[CarType::Luxury], 3);
  EXPECT_EQ(cars->listCars.front().ID, "car_0");
}

TEST_F(ShippedCatalogues, InteriorsLoadWithModels) {
  ASSERT_TRUE(InteriorCollections::Load(world, "data/interior_collections", errors));
  const InteriorCollections* interiors = world.Get<InteriorCollections>();
  ASSERT_NE(interiors, nullptr);
  ASSERT_FALSE(interiors->listInteriors.empty());
  for (auto& item : interiors->listInteriors) {
    auto model = interiors->GetInteriorsModel(item.ID);
    ASSERT_TRUE(model) << item.ID;
    // Looks the template up without instantiating it, so this proves only that the name is known.
    EXPECT_NE(world.GetTemplates().Find(model->templateName), nullptr) << item.ID;
  }
}

TEST_F(ShippedCatalogues, AFailedLoadKeepsThePreviousCatalogue) {
  ASSERT_TRUE(CarCollections::Load(world, "data/car_collections", errors));
  const CarCollections* before = world.Get<CarCollections>();
  EXPECT_FALSE(CarCollections::Load(world, "data/no_such_catalogue", errors));
  // Compares addresses: the failed load must leave the same object in the world, not an equal
  // copy.
  EXPECT_EQ(world.Get<CarCollections>(), before);
  // The failed load appends its message, so the newest is at the back. The name in it is the last
  // part of the path with ".json" added.
  EXPECT_EQ(errors.back(), "no_such_catalogue.json: missing or not valid JSON");
}

TEST(ShopList, BadPricesAndPaintsAreReported) {
  std::vector<std::string> errors;
  // Of the four cars, entries 0 and 3 are kept, both for car_0, and 1 and 2 are dropped. The
  // repeated id is not reported: the three errors are one paint and two cars.
  auto shop = ShopScriptable::FromJson(json::parse(R"({
      "paints": [ { "id": 3, "color": [1, 0, 0, 1], "price": 5 }, { "id": 12 } ],
      "listCars": [ { "carId": "car_0", "price": 0, "selectPaint": 0 }, { "carId": "car_1", "price": -5 },
                    { "carId": "car_2", "selectPaint": 10 }, { "carId": "car_0", "price": 9 } ] })"),
                                       "shop.json", errors);
  ASSERT_EQ(shop.paints.size(), 1u);
  EXPECT_EQ(shop.paints[0].id, 3);
  ASSERT_EQ(shop.listCars.size(), 2u);
  EXPECT_EQ(shop.FindCar("car_0")->price, 0);  // the first entry of a car
  // A rejected entry leaves no trace in the list, so its car is found no more than one never
  // listed.
  EXPECT_EQ(shop.FindCar("car_1"), nullptr);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "shop.json: paint 1: id 12 is not a paint");
  EXPECT_EQ(errors[1], "shop.json: car 1: car_1: price -5 is negative");
  EXPECT_EQ(errors[2], "shop.json: car 2: car_2: selectPaint 10 is not a paint");
}

// The data-bound list: views are reused, and with findExistData a reordered source keeps each data
// object on the view that showed it.
#include "engine/scene/templates.h"
#include "game/ui/base_box.h"
#include "test_support/game_fixture.h"

using namespace curbside;

namespace {
using Entry = const int*;
struct Cell : BaseItemUI<Entry> {
  int sets = 0;
  void SetData(Entry d) override {
    BaseItemUI<Entry>::SetData(d);
    ++sets;
  }
};
struct Box : BaseBox<Cell, Entry> {};

struct BaseBoxTest : GameFixture {
  Box* box = nullptr;
  int a = 1, b = 2, c = 3;
  void SetUp() override {
    GameFixture::SetUp();
    world->Components().Register("TestBoxCell", [](const nlohmann::json&, engine::TemplateContext&) {
      return std::make_unique<Cell>();
    });
    world->GetTemplates().Define("test/BoxCell", nlohmann::json::parse(R"({"name": "Cell", "components": [{"type": "TestBoxCell"}]})"));
    box = &scene().CreateObject("Box").AddComponent<Box>();
    box->itemTemplate = "test/BoxCell";
    box->findExistData = true;
  }
};

TEST_F(BaseBoxTest, AReorderedSourceKeepsEachDataOnItsViewAndHiddenViewsAreReused) {
  box->SetDataSource({&a, &b, &c});
  ASSERT_EQ(box->Items().size(), 3u);
  Cell* viewA = box->Item.at(&a);
  Cell* viewC = box->Item.at(&c);
  box->SetDataSource({&c, &a});
  EXPECT_EQ(box->Item.at(&a), viewA);
  EXPECT_EQ(box->Item.at(&c), viewC);
  EXPECT_EQ(viewC->Index, 0);
  EXPECT_EQ(viewA->Index, 1);
  EXPECT_EQ(box->GetItemsActive().size(), 2u);
  // New data takes the hidden view before a new one is made.
  int d = 4;
  box->SetDataSource({&c, &a, &d});
  EXPECT_EQ(box->Items().size(), 3u);
  EXPECT_EQ(box->Item.at(&d)->Data(), &d);
  // Events reach the bound data.
  Entry got = nullptr;
  box->onDataAction = {[&](Entry x) { got = x; }};
  box->Repaint();
  box->Item.at(&a)->ExecuteFirst();
  EXPECT_EQ(got, &a);
}
}  // namespace

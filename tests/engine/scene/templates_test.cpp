#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Door : Component {
  GameObject* hinge = nullptr;
  std::vector<GameObject*> panels;
  int width = 0;
  bool hingeKnownAtAwake = false;
  void Awake() override { hingeKnownAtAwake = hinge != nullptr; }
};

struct TemplatesTest : ::testing::Test {
  World world;
  void SetUp() override {
    ComponentRegistry::Register("Door", [](const nlohmann::json& f, TemplateContext& ctx) {
      auto d = std::make_unique<Door>();
      d->width = f.at("width").get<int>();
      auto* raw = d.get();
      ctx.AfterBuild([raw, &ctx, f] {
        raw->hinge = ctx.ResolveOptional(f, "hinge");
        raw->panels = ctx.ResolveList(f, "panels");
      });
      return d;
    });
  }
};
}  // namespace

TEST_F(TemplatesTest, BuildsTreeWiresReferencesBeforeAwakeAndKeepsInactiveChildren) {
  auto tree = nlohmann::json::parse(R"({
    "name": "House", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [ { "type": "Door", "width": 2, "hinge": "@Frame/Hinge", "panels": ["@Frame", null, "@Side"] } ],
    "children": [
      { "name": "Frame", "children": [ { "name": "Hinge" } ] },
      { "name": "Side", "active": false }
    ] })");
  auto* house = Templates::Instantiate(world.GetScene(), tree, "house");
  ASSERT_NE(house, nullptr);
  auto* door = house->GetComponent<Door>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->width, 2);
  EXPECT_TRUE(door->hingeKnownAtAwake);
  EXPECT_EQ(door->hinge->Name(), "Hinge");
  ASSERT_EQ(door->panels.size(), 3u);
  EXPECT_EQ(door->panels[1], nullptr);
  EXPECT_FALSE(door->panels[2]->ActiveSelf());
  EXPECT_NEAR(house->transform().Forward().x, 1, 1e-5);
  EXPECT_EQ(house->transform().Position(), glm::vec3(1, 2, 3));
}

TEST_F(TemplatesTest, BadEntriesAreLoggedWithTheTemplateAndSkipped) {
  LogCapture log;
  auto tree = nlohmann::json::parse(R"({
    "name": "Broken",
    "components": [ { "type": "Nope" }, { "type": "Door" }, { "type": "Door", "width": 1, "hinge": "@Missing" } ] })");
  auto* obj = Templates::Instantiate(world.GetScene(), tree, "broken.json");
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(log.Contains("Template broken.json: Broken: unknown component type \"Nope\""));
  EXPECT_TRUE(log.Contains("Template broken.json: Broken: component \"Door\""));
  EXPECT_TRUE(log.Contains("no object at \"@Missing\""));
  EXPECT_EQ(obj->GetComponents<Door>().size(), 1u);
  EXPECT_EQ(Templates::Instantiate(world.GetScene(), nlohmann::json::array(), "arr"), nullptr);
}

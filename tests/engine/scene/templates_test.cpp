/*
 * Builds game objects from JSON template trees and checks the resulting objects, their components
 * and the messages logged on the way. A tree reaches Instantiate either directly, with a label for
 * its messages, or by the name it was given in Define. Component entries go through the factories
 * registered for their type, and references between objects are filled in by callbacks queued for
 * after the build. Later tests compare the two routes and change registrations or definitions
 * between calls, so the order of those calls matters.
 */
#include "engine/core/log.h"
#include "engine/scene/collider.h"
#include "engine/scene/engine_components.h"
#include "engine/scene/shape.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// Test component whose references can be filled only once the whole tree exists. Its Awake records
// whether hinge was already set, which turns the order of wiring and waking into something a test
// can check.
struct Door : Component {
  GameObject* hinge = nullptr;
  std::vector<GameObject*> panels;
  int width = 0;
  bool hingeKnownAtAwake = false;
  void Awake() override { hingeKnownAtAwake = hinge != nullptr; }
};

// The two references are bound from world by their initializers, so world must stay declared above
// them. Each test gets a new fixture, and with it a new world where Door is registered again.
struct TemplatesTest : ::testing::Test {
  World world;
  Templates& templates = world.GetTemplates();
  ComponentRegistry& registry = world.Components();
  void SetUp() override {
    registry.Register("Door", [](const nlohmann::json& f, TemplateContext& ctx) {
      auto d = std::make_unique<Door>();
      // at() throws when "width" is absent, and get throws when it is not a number. The bad-entry
      // tests use this to make a Door fail inside its factory.
      d->width = f.at("width").get<int>();
      auto* raw = d.get();
      // The children a reference names may not exist yet while the factory runs, so resolving
      // waits for AfterBuild. The callback runs after d has been returned, hence the raw pointer
      // and the copy of f; ctx is held by reference and must still be alive then.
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
  auto* house = templates.Instantiate(world.GetScene(), tree, "house");
  ASSERT_NE(house, nullptr);
  auto* door = house->GetComponent<Door>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->width, 2);
  EXPECT_TRUE(door->hingeKnownAtAwake);
  EXPECT_EQ(door->hinge->Name(), "Hinge");
  // The null in "panels" keeps its place as a null pointer, so there are three entries and "@Side"
  // is at index 2.
  ASSERT_EQ(door->panels.size(), 3u);
  EXPECT_EQ(door->panels[1], nullptr);
  EXPECT_FALSE(door->panels[2]->ActiveSelf());
  // A turn of 90 degrees about y points forward along +x. The tolerance absorbs float rounding
  // from the rotation, while the position below is compared exactly.
  EXPECT_NEAR(house->transform().Forward().x, 1, 1e-5);
  EXPECT_EQ(house->transform().Position(), glm::vec3(1, 2, 3));
}

TEST_F(TemplatesTest, BadEntriesAreLoggedWithTheTemplateAndSkipped) {
  LogCapture log;
  auto tree = nlohmann::json::parse(R"({
    "name": "Broken",
    "components": [ { "type": "Nope" }, { "type": "Door" }, { "type": "Door", "width": 1, "hinge": "@Missing" } ] })");
  // The last argument labels the messages: an entry in object "Broken" is reported under "Template
  // broken.json: Broken:".
  auto* obj = templates.Instantiate(world.GetScene(), tree, "broken.json");
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(log.Contains("Template broken.json: Broken: unknown component type \"Nope\""));
  EXPECT_TRUE(log.Contains("Template broken.json: Broken: component \"Door\""));
  EXPECT_TRUE(log.Contains("no object at \"@Missing\""));
  // Of three entries one Door remains: "Nope" has no factory, the second throws for want of
  // "width", and the third survives because an unresolved hinge is logged and left null.
  EXPECT_EQ(obj->GetComponents<Door>().size(), 1u);
  EXPECT_EQ(templates.Instantiate(world.GetScene(), nlohmann::json::array(), "arr"), nullptr);
}

namespace {
// What an instance is made of, in creation order: every object with its fields and components.
std::string Describe(const GameObject& o, int depth = 0) {
  auto& t = o.transform();
  auto p = t.LocalPosition(), s = t.LocalScale();
  auto q = t.LocalRotation();
  // The empty string padded to depth * 2 gives the indent, four spaces at depth 2. Without a
  // precision, fmt prints the shortest text that reads back as the same float, so equal text means
  // equal numbers.
  std::string out = fmt::format("{:{}}{} tag={} layer={} active={} pos=({},{},{}) rot=({},{},{},{}) scale=({},{},{})",
                                "", depth * 2, o.Name(), o.Tag(), o.Layer(), o.ActiveSelf(), p.x, p.y, p.z, q.w, q.x,
                                q.y, q.z, s.x, s.y, s.z);
  for (auto& c : o.Components()) {
    // Component types without a branch here add nothing to the text, so a case using another type
    // needs one to be compared. Points show only when there are exactly two, as x and z of the
    // second: [[0,0,0],[4,0,9]] gives "4,9".
    if (auto* m = dynamic_cast<MeshShape*>(c.get()))
      out += fmt::format(" MeshShape({} size=({},{},{}) offset=({},{},{}) color=({},{},{},{}) width={} static={} points={})",
                         static_cast<int>(m->shape), m->size.x, m->size.y, m->size.z, m->offset.x, m->offset.y,
                         m->offset.z, m->color.r, m->color.g, m->color.b, m->color.a, m->width, m->isStatic,
                         m->points.size() == 2 ? fmt::format("{},{}", m->points[1].x, m->points[1].z) : "-");
    else if (auto* k = dynamic_cast<Collider*>(c.get()))
      out += fmt::format(" Collider({} center=({},{},{}) size=({},{},{}) trigger={})", static_cast<int>(k->shape),
                         k->center.x, k->center.y, k->center.z, k->size.x, k->size.y, k->size.z, k->isTrigger);
    else if (auto* d = dynamic_cast<Door*>(c.get()))
      out += fmt::format(" Door(width={} hinge={})", d->width, d->hinge ? d->hinge->Name() : "-");
  }
  out += "\n";
  for (auto* child : t.Children()) out += Describe(child->gameObject(), depth + 1);
  return out;
}

// Copies the texts in logged order, leaving the level out, so comparisons cover wording and order
// only.
std::vector<std::string> Messages(const LogCapture& log) {
  std::vector<std::string> out;
  for (auto& r : log.Records()) out.push_back(r.text);
  return out;
}
}  // namespace

// A template taken by name is read once and then made from what was read; each copy must be the
// one walking its tree makes, messages included, whatever is wrong with the tree.
TEST_F(TemplatesTest, ATemplateTakenByNameMakesWhatWalkingItsTreeMakes) {
  struct Case {
    const char* name;
    const char* tree;
  };
  const Case cases[] = {
      {"well formed", R"({ "name": "Seg", "tag": "Road", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": {"y": 2},
         "components": [ { "type": "Door", "width": 4, "hinge": "@Ends/Left" } ],
         "children": [
           { "name": "Ends", "active": false, "children": [
             { "name": "Left", "components": [ { "type": "MeshShape", "shape": "ribbon", "width": 0.5,
                 "points": [[0, 0, 0], [4, 0, 9]], "color": [0.1, 0.2, 0.3], "static": true } ] },
             { "components": [ { "type": "Collider", "shape": "sphere", "center": [0, 1, 0], "isTrigger": true },
                               { "type": "MeshShape", "size": [2, 3, 4], "offset": {"x": 1} } ] } ] },
           { "name": "Plain" } ] })"},
      {"bad fields", R"({ "name": "Bad", "tag": 5, "layer": 40, "position": [1, "x", 3],
         "children": [ { "name": "Kid", "layer": -1, "scale": [1, 2], "rotation": {"y": 1e300},
                         "components": [ { "type": "MeshShape", "color": [1, 2], "width": 2 } ] } ] })"},
      {"bad components", R"({ "name": "Odd",
         "components": [ { "type": "Nope" }, { "type": "Door" }, { "type": "MeshShape", "shape": "blob" },
                         { "type": "Collider", "shape": "cube" }, { "width": 3 } ],
         "children": [ { "name": "Deep", "components": [ { "type": "MeshShape", "width": "wide" } ] } ] })"},
      {"odd children", R"({ "name": "Kids", "children": [ 7, { "name": 9, "children": [ "x", { "name": "Ok" } ] },
         { "name": "Last" } ] })"},
      {"malformed entry", R"({ "name": "Stops", "children": [ { "name": "A" },
         { "name": "B", "components": [ 3 ] }, { "name": "C" } ] })"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = nlohmann::json::parse(c.tree);
    // Every case reuses the name "case", so each Define must replace the tree before it.
    templates.Define("case", tree);
    for (int copy = 0; copy < 2; ++copy) {  // the second copy is made from what the first read
      LogCapture walkedLog;
      // Passing "case" as the label gives both routes the same message prefix; another label would
      // make the logs differ.
      auto* walked = templates.Instantiate(world.GetScene(), tree, "case");
      // Taken before the second capture and Instantiate, so it holds only what walking the tree
      // logged.
      auto walkedMessages = Messages(walkedLog);
      LogCapture namedLog;
      auto* named = templates.Instantiate(world.GetScene(), "case");
      ASSERT_NE(walked, nullptr);
      ASSERT_NE(named, nullptr);
      EXPECT_EQ(Describe(*named), Describe(*walked));
      EXPECT_EQ(Messages(namedLog), walkedMessages);
    }
  }
}

TEST_F(TemplatesTest, ATemplateTakenByNameSeesTypesRegisteredAndTreesDefinedAfterItWasRead) {
  LogCapture log;
  templates.Define("late", nlohmann::json::parse(R"({ "name": "Late", "components": [ { "type": "LateDoor" } ] })"));
  auto* before = templates.Instantiate(world.GetScene(), "late");
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetComponent<Door>(), nullptr);
  EXPECT_TRUE(log.Contains("unknown component type \"LateDoor\""));
  // The first copy was made while this type was unknown; that outcome must not stick to the
  // template.
  registry.Register("LateDoor", [](const nlohmann::json&, TemplateContext&) { return std::make_unique<Door>(); });
  auto* after = templates.Instantiate(world.GetScene(), "late");
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->GetComponent<Door>(), nullptr);

  templates.Define("late", nlohmann::json::parse(R"({ "name": "Replaced" })"));
  auto* replaced = templates.Instantiate(world.GetScene(), "late");
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->Name(), "Replaced");
  EXPECT_EQ(replaced->GetComponent<Door>(), nullptr);
}

TEST_F(TemplatesTest, APreparedTypeRegisteredAnewIsPreparedAgain) {
  templates.Define("ribbon", nlohmann::json::parse(R"({ "components": [ { "type": "MeshShape", "width": 2 } ] })"));
  // Makes a new instance on each call, so the width reflects whatever registration is current at
  // that moment.
  auto width = [&] { return templates.Instantiate(world.GetScene(), "ribbon")->GetComponent<MeshShape>()->width; };
  EXPECT_EQ(width(), 2);
  RegisterEngineComponents(registry);  // the same registration again, as every subsystem does when it wakes
  EXPECT_EQ(width(), 2);
  // The outer function receives the JSON and returns a maker for the instances. This one ignores
  // the JSON, so 7 instead of the template's 2 shows that the new registration is in use.
  registry.RegisterPrepared("MeshShape", [](const nlohmann::json&) -> ComponentRegistry::Maker {
    return [] {
      auto m = std::make_unique<MeshShape>();
      m->width = 7;
      return m;
    };
  });
  EXPECT_EQ(width(), 7);
  // A plain factory must also displace a prepared one; 9 tells it apart from both earlier
  // registrations.
  registry.Register("MeshShape", [](const nlohmann::json&, TemplateContext&) {
    auto m = std::make_unique<MeshShape>();
    m->width = 9;
    return m;
  });
  EXPECT_EQ(width(), 9);
  RegisterEngineComponents(registry);
  EXPECT_EQ(width(), 2);
}

// Types and templates belong to their world: what one world registers or defines, another never
// sees, and a world made afterwards starts from the engine's own types and the shipped files.
TEST_F(TemplatesTest, AWorldsTypesAndTemplatesAreItsOwn) {
  templates.Define("mine", nlohmann::json::parse(R"({ "name": "Mine", "components": [ { "type": "Door", "width": 3 } ] })"));
  ASSERT_NE(templates.Instantiate(world.GetScene(), "mine")->GetComponent<Door>(), nullptr);
  World other;
  EXPECT_TRUE(other.Components().Has("MeshShape"));
  EXPECT_FALSE(other.Components().Has("Door"));
  LogCapture log;
  EXPECT_EQ(other.GetTemplates().Find("mine"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mine"));
  other.GetTemplates().Define("mine", nlohmann::json::parse(R"({ "name": "Theirs" })"));
  EXPECT_EQ(other.GetTemplates().Instantiate(other.GetScene(), "mine")->Name(), "Theirs");
  // Instantiated again after the other world defined the same name, to show that its Define left
  // this world's template alone.
  auto* again = templates.Instantiate(world.GetScene(), "mine");
  EXPECT_EQ(again->Name(), "Mine");
  EXPECT_NE(again->GetComponent<Door>(), nullptr);
}

// The level builder on its own: a world with no director, no car and nothing registered, only
// the scene, the template table and the parent handed in.
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/level/level_builder.h"
#include "game/level/level_components.h"
#include "game/level/main_segment_control.h"
#include "game/level/polyline.h"
#include "test_templates.h"

#include <gtest/gtest.h>

using namespace curbside;

namespace {
// Holds the builder's inputs: templates maps segment types to template names, parent is owned by
// the world's scene, and level starts empty and grows with each Add.
struct LevelBuilderTest : ::testing::Test {
  engine::World world;
  SegmentData templates;
  engine::Transform* parent = nullptr;
  LevelInfo level;

  void SetUp() override {
    RegisterLevelComponents(world.Components());
    parent = &world.GetScene().CreateObject("Maps").transform();
    test_templates::Segment pickUp;
    pickUp.pickUp = true;
    pickUp.turnsStraight = {4};
    test_templates::Segment dropOff;
    // Six points against the eleven of the pick-up template, so a wrong offset in the joined route
    // shows up in the turn indices.
    dropOff.points = 6;
    dropOff.turnsStraight = {1, 2};
    templates.Set(SegmentType::Start_01_NoLRS, test_templates::Define(world.GetTemplates(), "test/builder_pickup", pickUp));
    templates.Set(SegmentType::Connecting_01_Straight_NO_LRS, test_templates::Define(world.GetTemplates(), "test/builder_dropoff", dropOff));
  }
  void Add(SegmentType type) {
    SegmentInfo s;
    s.segmentType = type;
    level.segments.push_back(s);
  }
};
}  // namespace

TEST_F(LevelBuilderTest, BuildsJoinsAndRunsTheCallersStepInDrivingOrder) {
  Add(SegmentType::Start_01_NoLRS);
  Add(SegmentType::Connecting_01_Straight_NO_LRS);
  Add(SegmentType::Connecting_01_Straight_NO_LRS);
  LevelBuilder builder(world.GetScene(), templates, parent);
  // Collects the index and count passed to each step. The callback also reads built while Build is
  // still filling it, so built has to be declared before the call and outlive it.
  std::vector<std::pair<int, int>> steps;
  LevelBuilder::Result built;
  ASSERT_TRUE(builder.Build(level, "levels.json: level 1", -1,
                            [&](MainSegmentControl& copy, int i, int n, const SegmentInfo&) {
                              EXPECT_EQ(copy.transform().Parent(), parent);
                              EXPECT_EQ(built.lines.size(), static_cast<size_t>(i));  // before its route is taken
                              steps.emplace_back(i, n);
                            },
                            built))
      << built.error;
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
  ASSERT_EQ(built.segments.size(), 3u);
  EXPECT_EQ(parent->ChildCount(), 3);
  // Each template is 40 long, so the copies start at z = 0, 40 and 80, and the route ends at 120.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::distance(built.segments[static_cast<size_t>(i)]->transform().Position(), glm::vec3(0, 0, 40.0f * i)),
                0, 1e-4);

  // Joining keeps every point, the doubled ones at the seams included, and shifts each segment's
  // turns by the points before it: 4 stays, 1 and 2 become 12 and 13 after 11 points, then 18 and
  // 19 after 17.
  Route route = LevelBuilder::JoinRoute(built.lines, built.turns);
  ASSERT_EQ(route.points.size(), 11u + 6u + 6u);
  EXPECT_EQ(route.turns, (std::vector<int>{4, 12, 13, 18, 19}));
  EXPECT_NEAR(glm::distance(route.points.front(), glm::vec3(0, LevelBuilder::kRouteLift, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(route.points.back(), glm::vec3(0, LevelBuilder::kRouteLift, 120)), 0, 1e-4);

  // A polyline gone since (its segment destroyed) is left out of the join.
  world.GetScene().Destroy(built.segments[1]->gameObject());
  // The destroyed segment's line only reads as gone once the flush has run; the other two leave 11
  // + 6 points.
  world.GetScene().FlushDestroyed();
  EXPECT_EQ(LevelBuilder::JoinRoute(built.lines, built.turns).points.size(), 11u + 6u);
}

TEST_F(LevelBuilderTest, AFailureNamesTheLevelAndSegmentAndLeavesTheCopiesMadeForTheCaller) {
  Add(SegmentType::Start_01_NoLRS);
  Add(SegmentType::MainSegement_01_LRS);  // no template
  LevelBuilder builder(world.GetScene(), templates, parent);
  LevelBuilder::Result built;
  // An empty callback is accepted. The label is put in front of the error as it stands, and the
  // segment number after it counts from 0.
  EXPECT_FALSE(builder.Build(level, "levels.json: level 7", -1, {}, built));
  EXPECT_FALSE(built.Ok());
  EXPECT_EQ(built.error, "levels.json: level 7 segment 1: unknown template MainSegement_01_LRS");
  // Segment 0 was finished before the failure and still hangs under parent, so removing it is up
  // to the caller.
  EXPECT_EQ(built.segments.size(), 1u);
  EXPECT_EQ(parent->ChildCount(), 1);
}

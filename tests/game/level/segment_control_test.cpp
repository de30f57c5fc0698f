// The segment copy's own choices: which route polyline it gives, which decoration it shows.
#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "game/level/main_segment_control.h"
#include "game/level/path_id.h"
#include "game/level/pick_up_point_activity.h"
#include "game/level/polyline.h"

#include <gtest/gtest.h>

using namespace curbside;

namespace {
// Works on a single segment copy in a bare world, with no director, so each choice is seen without
// a level around it.
struct SegmentControl : ::testing::Test {
  engine::World world;
  MainSegmentControl* m = nullptr;
  std::vector<Polyline*> lines;

  // Builds a fresh segment and points `m` at it. `lines` is appended to and not cleared, so a test
  // that calls this more than once must clear it first. Ids run from 0 and match the index in
  // `lines`.
  void Make(int paths, bool pickUp) {
    auto& root = world.GetScene().CreateObject("Segment");
    m = &root.AddComponent<MainSegmentControl>();
    for (int i = 0; i < paths; ++i) {
      auto& o = world.GetScene().CreateObject("Path_" + std::to_string(i), &root.transform());
      lines.push_back(&o.AddComponent<Polyline>());
      auto& id = o.AddComponent<PathID>();
      id.id = i;
      id.Line = &o;
      m->pathIDs.push_back(&id);
    }
    // What makes a segment a pick-up one here is the missing drop-off point; CheckPickUpPoint is
    // asserted against this in the path table.
    if (!pickUp)
      m->DropOffPointStraight =
          &world.GetScene().CreateObject("DropOff", &root.transform()).AddComponent<PickUpPointActivity>();
  }
  // Creates inactive objects under the current segment, so Make has to run first: `m` is null
  // until then.
  std::vector<engine::GameObject*> Sets(int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      auto& o = world.GetScene().CreateObject("Set" + std::to_string(i), &m->transform());
      o.SetActive(false);
      out.push_back(&o);
    }
    return out;
  }
};

struct PathCase {
  int paths;
  bool pickUp;
  Direction exit;
  int chosen;  // index of the returned path
  // False means that no path is visible, although GetLine still returns one.
  bool shown;
};
}  // namespace

TEST_F(SegmentControl, PathChoiceTable) {
  // A pick-up segment uses path 1 for a right exit if it has two paths. A drop-off segment with
  // three paths uses 0, 1 and 2 for left, right and straight, and with one path uses it for a
  // right exit too. Where the count does not fit, as with two or four paths and a right exit, path
  // 0 is returned but stays hidden.
  const PathCase cases[] = {
      {1, true, Direction::Left, 0, true},      {1, true, Direction::Straight, 0, true},
      {2, true, Direction::Right, 1, true},     {1, true, Direction::Right, 0, false},
      {3, false, Direction::Left, 0, true},     {3, false, Direction::Right, 1, true},
      {3, false, Direction::Straight, 2, true}, {1, false, Direction::Right, 0, true},
      {2, false, Direction::Right, 0, false},   {2, false, Direction::Straight, 0, false},
      {2, false, Direction::Left, 0, true},     {4, false, Direction::Right, 0, false},
      {4, false, Direction::Left, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.paths << " paths, pick-up " << c.pickUp << ", exit " << ToString(c.exit));
    // Without this, index 0 would still be a path of the previous row's segment.
    lines.clear();
    Make(c.paths, c.pickUp);
    ASSERT_EQ(m->CheckPickUpPoint(), c.pickUp);
    m->SetEnd(c.exit);
    Polyline* line = m->GetLine();
    EXPECT_EQ(line, lines[static_cast<size_t>(c.chosen)]);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i]->Shown(), c.shown && static_cast<int>(i) == c.chosen) << "path " << i;
  }
}

TEST_F(SegmentControl, NoPathsGivesNoLine) {
  Make(0, true);
  EXPECT_EQ(m->GetLine(), nullptr);
}

TEST_F(SegmentControl, SetCityPastTheLastSetShowsSetZeroOnly) {
  Make(1, false);
  m->CityDeco = Sets(3);
  m->CityDeco[2]->SetActive(true);  // left as it is
  // With three sets the last index is 2, so 3 is out of range. That branch switches set 0 on and
  // touches no other set, which is why set 2 stays on.
  m->SetCity(3);
  EXPECT_TRUE(m->CityDeco[0]->ActiveSelf());
  EXPECT_FALSE(m->CityDeco[1]->ActiveSelf());
  EXPECT_TRUE(m->CityDeco[2]->ActiveSelf());
}

TEST_F(SegmentControl, SetCityInRangeShowsOneSetDrawnAtRandom) {
  Make(1, false);
  m->CityDeco = Sets(4);
  std::vector<int> seen(4, 0);
  world.GetRandom().Seed(3);
  for (int round = 0; round < 60; ++round) {
    m->SetCity(round % 4);
    // The same four objects serve every round, so a count of exactly one also proves that the set
    // from the round before was switched off.
    int active = 0;
    for (int i = 0; i < 4; ++i)
      if (m->CityDeco[static_cast<size_t>(i)]->ActiveSelf()) {
        ++active;
        ++seen[static_cast<size_t>(i)];
      }
    EXPECT_EQ(active, 1);
  }
  // 60 rounds over 4 sets give about 15 each, and the fixed seed makes the outcome repeatable.
  for (int count : seen) EXPECT_GT(count, 0);  // not the index: any set can come out
}

TEST_F(SegmentControl, SetCityWithoutSetsDoesNothing) {
  Make(1, false);
  int objects = world.GetScene().ObjectCount();
  world.GetRandom().Seed(5);
  m->SetCity(0);
  m->SetCity(9);
  EXPECT_TRUE(m->CityDeco.empty());
  EXPECT_EQ(world.GetScene().ObjectCount(), objects);
  // Both generators start from seed 5, so their next values agree as long as SetCity took nothing
  // from the world's sequence.
  EXPECT_EQ(world.GetRandom().NextU64(), engine::Random(5).NextU64());  // nothing was drawn
}

TEST_F(SegmentControl, ExitEndsVariantsAndMiniMap) {
  Make(3, false);
  // The locals hold the same object pointers as the fields assigned below, so checking them checks
  // the segment's own objects.
  auto left = Sets(1), right = Sets(1), straight = Sets(1);
  m->leftEnd = left;
  m->RightEnd = right;
  m->straightEnd = straight;
  m->Variation_01_Objects = Sets(2);
  m->Variation_02_Objects = Sets(2);
  m->mapLeftRender = Sets(2);
  m->mapRightRender = {};
  // Switched on beforehand, so that Variation_01 has something to switch off.
  for (auto* o : m->Variation_01_Objects) o->SetActive(true);

  m->Build(Direction::Left, Variation::Variation_01);
  EXPECT_EQ(m->direction, Direction::Left);
  EXPECT_TRUE(left[0]->ActiveSelf());
  EXPECT_FALSE(right[0]->ActiveSelf());
  EXPECT_FALSE(straight[0]->ActiveSelf());
  // Variation_01 shows the second list only.
  EXPECT_FALSE(m->Variation_01_Objects[0]->ActiveSelf());
  EXPECT_TRUE(m->Variation_02_Objects[1]->ActiveSelf());
  // Variation_01 picks picture 0 of the left list; picture 1 stays off.
  EXPECT_TRUE(m->mapLeftRender[0]->ActiveSelf());
  EXPECT_FALSE(m->mapLeftRender[1]->ActiveSelf());

  m->Build(Direction::Straight, Variation::Both);
  EXPECT_FALSE(left[0]->ActiveSelf());
  EXPECT_TRUE(straight[0]->ActiveSelf());
  EXPECT_TRUE(m->Variation_01_Objects[0]->ActiveSelf());
  EXPECT_TRUE(m->Variation_02_Objects[0]->ActiveSelf());

  m->Build(Direction::Right, Variation::Variation_02);  // an empty picture list is skipped
  // Variation_02 is the mirror case: the first object list stays on and the second goes off.
  EXPECT_TRUE(right[0]->ActiveSelf());
  EXPECT_TRUE(m->Variation_01_Objects[0]->ActiveSelf());
  EXPECT_FALSE(m->Variation_02_Objects[0]->ActiveSelf());
  // 7 is no Direction, and the mini-map rejects it with an exception where an empty list is
  // quietly skipped.
  EXPECT_THROW(m->SetMiniMap(static_cast<Direction>(7), Variation::Variation_01), std::out_of_range);
}

TEST_F(SegmentControl, AnchorsByDirection) {
  Make(1, false);
  auto& root = m->gameObject();
  auto t = [&](const char* n) { return &world.GetScene().CreateObject(n, &root.transform()).transform(); };
  m->StartLeftPos = t("SL");
  m->StartRightPos = t("SR");
  m->EndLeftPos = t("EL");
  m->EndStraightPos = t("ES");
  EXPECT_EQ(m->GetEntryAnchor(Direction::Left), m->StartLeftPos);
  EXPECT_EQ(m->GetEntryAnchor(Direction::Right), m->StartRightPos);
  // With no straight entry set there is no fallback to the left or right one.
  EXPECT_EQ(m->GetEntryAnchor(Direction::Straight), nullptr);
  m->StartStraightPos = t("SS");  // the straight entry wins whatever the direction
  EXPECT_EQ(m->GetEntryAnchor(Direction::Left), m->StartStraightPos);
  EXPECT_EQ(m->GetEntryAnchor(Direction::All), m->StartStraightPos);
  EXPECT_EQ(m->GetExitAnchor(Direction::Left), m->EndLeftPos);
  // Exits do not fall back either, even though EndStraightPos is set. Using the straight exit
  // instead is left to the code that joins segments.
  EXPECT_EQ(m->GetExitAnchor(Direction::Right), nullptr);
  EXPECT_EQ(m->GetExitAnchor(Direction::All), nullptr);
}

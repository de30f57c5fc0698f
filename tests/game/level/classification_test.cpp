// Roles, checkpoint counts, stop lists and station arming of the level classification.
#include "game/level/pick_up_indicator.h"
#include "level_fixture.h"
#include "test_templates.h"

#include <algorithm>

using namespace curbside;

namespace {
// One row of the table: the input level as parallel per-segment lists, then the outcome expected
// of it. roles needs an entry for every segment, while packages may stop early, since a missing
// entry is read as 0.
struct Case {
  // Also becomes the generated test's name, so it has to be unique in the table and hold only
  // characters gtest accepts in names.
  const char* name;
  int levelNumber;             // 10 is a bonus level
  std::vector<char> segments;  // 'P' pick-up segment, 'D' segment with drop-off stations
  std::vector<int> packages;   // parcels per segment (empty = none; -1 = hasPackage with no parcels)
  std::vector<TypeMap> roles;
  // In each row this equals the number of 'D' segments before the last one, so it can exceed the
  // CheckPoint roles: Normal has two of those but 3 here, because the drop-off at segment 1 counts
  // as well.
  int checkpoints;
  // Guests placed at pick-ups, which can be more than the guest stops listed: ParcelsOnSegmentOne
  // places 1 guest at segment 0, yet its only drop-off, segment 2, is listed for the parcels.
  int guests;
  int parcels;
  std::vector<int> guestStops;    // segments whose stop is listed, in order
  std::vector<int> parcelStops;
};

// Serves both the TEST_P table and the plain TEST_F below it; the latter runs without a parameter,
// so it must not call GetParam.
struct Classification : LevelFixture, ::testing::WithParamInterface<Case> {
  void SetUp() override {
    LevelFixture::SetUp();
    test_templates::Segment p;
    p.pickUp = true;
    test_templates::Define(world->GetTemplates(), "test/pickup", p);
    test_templates::Define(world->GetTemplates(), "test/dropoff", test_templates::Segment{});
  }
};

// Dereferences the drop-off point unchecked, so the segment must be one built from the drop-off
// template; a stop index that names a 'P' segment in the table would break here.
engine::GameObject* StopOf(MainSegmentControl* m) { return m->GetDropOffPoint()->dropOffPosition; }
}  // namespace

TEST_P(Classification, RolesCountsAndStops) {
  const Case& c = GetParam();
  SegmentData segments;
  segments.Set(SegmentType::Initial_Segment_01, "test/pickup");
  segments.Set(SegmentType::Connecting_01_Straight_NO_LRS, "test/dropoff");
  LevelInfo info;
  for (size_t i = 0; i < c.segments.size(); ++i) {
    SegmentInfo s;
    // Any letter other than 'P' gives the drop-off template, so a mistyped letter in a row is not
    // caught.
    s.segmentType = c.segments[i] == 'P' ? SegmentType::Initial_Segment_01 : SegmentType::Connecting_01_Straight_NO_LRS;
    int parcels = i < c.packages.size() ? c.packages[i] : 0;
    // -1 sets hasPackage while the max below turns the count into 0, which is how a row describes
    // a parcel stop with no parcels.
    s.hasPackage = parcels != 0;
    s.numberOfPackage = std::max(parcels, 0);
    // Differs from the 10 a segment gets by default, so the check on the hook's gold shows that
    // the segment's own figure arrives there.
    s.goldConfigPerPackage = 15;
    info.segments.push_back(s);
  }
  LevelData levels;
  // Repeats the same level up to the wanted number, so that index levelNumber - 1 exists: level 10
  // needs ten copies and is built as index 9.
  levels.levelInfos.assign(static_cast<size_t>(c.levelNumber), info);
  MakeDirector(levels, segments);
  std::vector<std::pair<int, bool>> guestCalls;
  std::vector<std::pair<int, int>> parcelCalls;
  // Both hooks must be set before Build, which calls them while it goes through the segments. The
  // check inside pins the order: a segment is already at the end of GetMaps() when its guest is
  // placed.
  level->placeGuestHook = [&](MainSegmentControl& m, bool first) {
    guestCalls.emplace_back(static_cast<int>(level->GetMaps().size()) - 1, first);
    EXPECT_EQ(&m, level->GetMaps().back());
  };
  level->placePackagesHook = [&](MainSegmentControl&, int count, int gold) {
    parcelCalls.emplace_back(count, gold);
  };
  ASSERT_TRUE(Build(c.levelNumber - 1)) << level->LastError();

  // Has to stop the test on a mismatch, because the loop below indexes GetMaps() by the expected
  // roles.
  ASSERT_EQ(level->GetMaps().size(), c.roles.size());
  for (size_t i = 0; i < c.roles.size(); ++i)
    EXPECT_EQ(level->GetMaps()[i]->GetTypeMap(), c.roles[i]) << "segment " << i;
  EXPECT_EQ(level->countCheckPoint, c.checkpoints);
  EXPECT_EQ(level->GetCountGuestPlaced(), c.guests);
  EXPECT_EQ(level->GetCountPackagePlaced(), c.parcels);
  EXPECT_EQ(static_cast<int>(guestCalls.size()), c.guests);
  // The bonus row places no guest, and front() on an empty vector is undefined.
  if (!guestCalls.empty()) {
    EXPECT_TRUE(guestCalls.front().second);
  }
  for (size_t k = 1; k < guestCalls.size(); ++k) EXPECT_FALSE(guestCalls[k].second);
  // Only the sum is compared, so a segment's parcels may arrive in one call or in several.
  int hookParcels = 0;
  for (auto& [count, gold] : parcelCalls) {
    hookParcels += count;
    EXPECT_EQ(gold, 15);
  }
  EXPECT_EQ(hookParcels, c.parcels);

  ASSERT_EQ(level->listTranStopGuest.size(), c.guestStops.size());
  for (size_t k = 0; k < c.guestStops.size(); ++k)
    EXPECT_EQ(level->listTranStopGuest[k].Get(), StopOf(level->GetMaps()[static_cast<size_t>(c.guestStops[k])]));
  ASSERT_EQ(level->listTranStopPackage.size(), c.parcelStops.size());
  for (size_t k = 0; k < c.parcelStops.size(); ++k)
    EXPECT_EQ(level->listTranStopPackage[k].Get(), StopOf(level->GetMaps()[static_cast<size_t>(c.parcelStops[k])]));
  // The single stop pointers must match the head of their lists, and be null when the list is
  // empty.
  EXPECT_EQ(level->tranStopGuest.Get(), c.guestStops.empty() ? nullptr : level->listTranStopGuest[0].Get());
  EXPECT_EQ(level->tranStopPackage.Get(), c.parcelStops.empty() ? nullptr : level->listTranStopPackage[0].Get());
  EXPECT_EQ(car->GetCountGuestMax(), c.guests);
  EXPECT_EQ(car->GetCountPackageMax(), c.parcels);
  EXPECT_EQ(car->GetIsBonusMap(), c.levelNumber % 10 == 0);
}

using T = TypeMap;
// The rows differ in what surrounds a stop. A 'P' at the start or just before the last segment
// takes a guest or parcels, while one in the middle stays None, as segment 4 of the ten in
// MidLevelPickUpStaysEmpty. The last 'D' is a DropOffPoint in every row but is listed as a stop
// only when a served pick-up comes right before it. On the bonus level the pick-ups stay None, and
// the 3 parcels in its data are not placed.
INSTANTIATE_TEST_SUITE_P(
    Levels, Classification,
    ::testing::Values(
        Case{"Normal", 1, {'P', 'D', 'D', 'D', 'P', 'D'}, {},
             {T::PickUpPoint, T::DropOffPoint, T::CheckPoint, T::CheckPoint, T::PickUpPoint, T::DropOffPoint}, 3, 2, 0,
             {1, 5}, {}},
        Case{"ParcelsOnSegmentOne", 2, {'P', 'P', 'D'}, {0, 2}, {T::PickUpPoint, T::PackagePoint, T::DropOffPoint}, 0,
             1, 2, {}, {2}},
        Case{"GuestThenParcels", 3, {'P', 'D', 'D', 'P', 'D'}, {0, 0, 0, 4},
             {T::PickUpPoint, T::DropOffPoint, T::CheckPoint, T::PackagePoint, T::DropOffPoint}, 2, 1, 4, {1}, {4}},
        Case{"EmptyParcelStopIsAGuestPickUp", 3, {'P', 'D', 'D', 'P', 'D'}, {0, 0, 0, -1},
             {T::PickUpPoint, T::DropOffPoint, T::CheckPoint, T::PickUpPoint, T::DropOffPoint}, 2, 2, 0, {1, 4}, {}},
        Case{"Bonus", 10, {'P', 'D', 'D', 'P', 'D'}, {0, 0, 0, 3},
             {T::None, T::CheckPoint, T::CheckPoint, T::None, T::DropOffPoint}, 2, 0, 0, {}, {}},
        Case{"MidLevelPickUpStaysEmpty", 4, {'P', 'D', 'D', 'D', 'P', 'D', 'D', 'D', 'P', 'D'}, {},
             {T::PickUpPoint, T::DropOffPoint, T::CheckPoint, T::CheckPoint, T::None, T::CheckPoint, T::CheckPoint,
              T::CheckPoint, T::PickUpPoint, T::DropOffPoint},
             6, 2, 0, {1, 9}, {}},
        Case{"LastAfterNonPickUpHasNoStop", 5, {'P', 'D', 'D', 'D'}, {},
             {T::PickUpPoint, T::DropOffPoint, T::CheckPoint, T::DropOffPoint}, 2, 1, 0, {1}, {}},
        Case{"EarlyDropOffThatIsLast", 6, {'P', 'D'}, {}, {T::PickUpPoint, T::DropOffPoint}, 0, 1, 0, {1}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(Classification, ArmsOnlyTheStationsOfEachRole) {
  SegmentData segments;
  segments.Set(SegmentType::Initial_Segment_01, "test/pickup");
  segments.Set(SegmentType::Connecting_01_Straight_NO_LRS, "test/dropoff");
  LevelInfo info;
  for (char k : {'P', 'D', 'D', 'P'}) {
    SegmentInfo s;
    s.segmentType = k == 'P' ? SegmentType::Initial_Segment_01 : SegmentType::Connecting_01_Straight_NO_LRS;
    info.segments.push_back(s);
  }
  // Ends the level on a drop-off, giving P D D P D, so the second pick-up sits at n - 2 = 3 and
  // gets a role.
  info.segments.push_back(info.segments[1]);
  LevelData levels;
  levels.levelInfos = {info};
  MakeDirector(levels, segments);
  ASSERT_TRUE(Build(0));
  // Destruction is deferred, so this clears whatever the build replaced before components are
  // looked up.
  scene().FlushDestroyed();
  auto& m = level->GetMaps();

  // Pick-up: volumes on, the normal indicator shown with a fresh red component.
  auto* pick = m[0]->GetPickUpPoint();
  EXPECT_TRUE(pick->GetStop()->ActiveSelf());
  EXPECT_TRUE(pick->GetSlowDown()->ActiveSelf());
  EXPECT_TRUE(pick->PointBase->ActiveSelf());
  ASSERT_TRUE(pick->PickUpIndicator->ActiveSelf());
  auto* ind = PickUpIndicator::LiveOn(*pick->PickUpIndicator);
  ASSERT_NE(ind, nullptr);
  EXPECT_TRUE(ind->isRedIndicator);
  EXPECT_FALSE(pick->GetRedIndicator()->ActiveSelf());

  // Drop-off after a guest: volumes on, the red indicator shown, the normal one hidden.
  auto* drop = m[1]->GetDropOffPoint();
  EXPECT_TRUE(drop->GetStop()->ActiveSelf());
  EXPECT_TRUE(drop->GetRedIndicator()->ActiveSelf());
  EXPECT_FALSE(drop->PickUpIndicator->ActiveSelf());
  ASSERT_NE(PickUpIndicator::LiveOn(*drop->GetRedIndicator()), nullptr);
  EXPECT_TRUE(PickUpIndicator::LiveOn(*drop->GetRedIndicator())->isRedIndicator);

  // Checkpoint: volumes stay off; the indicator counts and spins the banner, reset to zero.
  auto* check = m[2]->GetDropOffPoint();
  EXPECT_FALSE(check->GetStop()->ActiveSelf());
  EXPECT_FALSE(check->GetSlowDown()->ActiveSelf());
  auto* cind = PickUpIndicator::LiveOn(*check->PickUpIndicator);
  ASSERT_NE(cind, nullptr);
  EXPECT_FALSE(cind->isRedIndicator);
  ASSERT_NE(cind->checkPointMove, nullptr);
  EXPECT_EQ(cind->checkPointMove->Name(), "Banner");
  EXPECT_NEAR(cind->checkPointMove->transform().LocalEulerAngles().y, 0.0f, 1e-4f);

  // Re-arming replaces the component rather than stacking a second live one.
  m[2]->SetTypeMap(TypeMap::CheckPoint);
  // The replaced component may stay attached until the flush, so enabled ones are counted first;
  // only after the flush must a single component be left.
  int live = 0;
  for (auto* c : check->PickUpIndicator->GetComponents<PickUpIndicator>()) live += c->Enabled() ? 1 : 0;
  EXPECT_EQ(live, 1);
  scene().FlushDestroyed();
  EXPECT_EQ(check->PickUpIndicator->GetComponents<PickUpIndicator>().size(), 1u);

  // None: the pick-up station of segment 3 (i = n - 2 is a guest, so mark one by hand).
  m[3]->SetTypeMap(TypeMap::None);
  EXPECT_FALSE(m[3]->pickUpPointActivities[0]->gameObject().ActiveSelf());
}

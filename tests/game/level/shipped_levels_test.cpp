// Every shipped level loads without a problem, builds, joins into one continuous route and arms
// only the stations its roles need.
#include "engine/core/log.h"
#include "game/level/path_id.h"
#include "game/level/polyline.h"
#include "level_fixture.h"

#include <glm/glm.hpp>

#include <set>

using namespace curbside;

namespace {
struct ShippedLevels : LevelFixture {
  void SetUp() override {
    LevelFixture::SetUp();
    MakeShippedDirector();
  }
};

// Every active "SlowDown" or "Stop" volume under `root`.
void CollectLiveVolumes(engine::Transform& t, std::vector<engine::GameObject*>& out) {
  auto& o = t.gameObject();
  if (!o.ActiveInHierarchy()) return;
  if ((o.CompareTag("SlowDown") || o.CompareTag("Stop")) && o.GetComponent<engine::Collider>()) out.push_back(&o);
  for (auto* c : t.Children()) CollectLiveVolumes(*c, out);
}

PickUpPointActivity* ArmedStation(MainSegmentControl& m) {
  switch (m.GetTypeMap()) {
    case TypeMap::PickUpPoint:
    case TypeMap::PackagePoint: return m.GetPickUpPoint();
    case TypeMap::DropOffPoint: return m.GetDropOffPoint();
    default: return nullptr;
  }
}
}  // namespace

TEST_F(ShippedLevels, LoadWithoutProblems) {
  engine::LogCapture log;
  ASSERT_TRUE(level->LoadData());
  for (auto& r : log.Records()) EXPECT_NE(r.level, engine::LogLevel::Error) << r.text;
  ASSERT_GE(level->levelDatas.Count(), 40);
  for (auto& info : level->levelDatas.levelInfos) EXPECT_TRUE(info.problems.empty());
}

TEST_F(ShippedLevels, EveryLevelBuildsJoinsAndArmsOnlyChosenStations) {
  for (int index = 0; index < level->levelDatas.Count(); ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    engine::LogCapture log;
    ASSERT_TRUE(Build(index)) << level->LastError();
    for (auto& r : log.Records()) EXPECT_NE(r.level, engine::LogLevel::Error) << r.text;
    const auto& info = level->levelDatas.levelInfos[static_cast<size_t>(index)];
    ASSERT_EQ(level->_maps.size(), info.segments.size());

    // Anchors meet exactly and each segment's route starts where the previous one ended.
    for (size_t k = 1; k < level->_maps.size(); ++k) {
      auto& prev = *level->_maps[k - 1];
      auto& next = *level->_maps[k];
      auto* exit = prev.GetExitAnchor(prev.direction);
      if (!exit) exit = prev.GetExitAnchor(Direction::Straight);
      ASSERT_NE(exit, nullptr);
      auto* entry = next.GetEntryAnchor(next.direction);
      ASSERT_NE(entry, nullptr);
      EXPECT_LT(glm::distance(exit->Position(), entry->Position()), 1e-4f);
      const auto& a = level->_listLine[k - 1]->points;
      const auto& b = level->_listLine[k]->points;
      EXPECT_LT(glm::distance(a.back(), b.front()), 1e-3f) << "segment " << k;
      EXPECT_NEAR(b.front().y, entry->Position().y + 0.1f, 1e-4f);
    }

    // The vehicle got the whole route with turn indices inside it.
    ASSERT_TRUE(car->gameObject().ActiveSelf());
    size_t total = 0;
    for (auto& h : level->_listLine) total += h->points.size();
    ASSERT_EQ(car->lineRenderer.size(), total);
    for (int t : car->turnPoints) {
      EXPECT_GE(t, 0);
      EXPECT_LT(t, static_cast<int>(total));
    }
    EXPECT_EQ(car->_countGuestMax, level->_countGuest);
    EXPECT_EQ(car->_countPackageMax, level->_countPackage);
    EXPECT_EQ(car->_isBonusMap, (index + 1) % 10 == 0);

    // Only the stations the roles arm have live volumes.
    std::set<PickUpPointActivity*> armed;
    for (auto* m : level->_maps)
      if (auto* s = ArmedStation(*m)) armed.insert(s);
    std::vector<engine::GameObject*> live;
    CollectLiveVolumes(*level->tranMaps, live);
    for (auto* v : live) {
      auto* station = v->transform().Parent()->gameObject().GetComponent<PickUpPointActivity>();
      ASSERT_NE(station, nullptr) << v->Name();
      EXPECT_TRUE(armed.count(station)) << "a live " << v->Name() << " at a station that was not armed";
    }
    EXPECT_EQ(live.size(), armed.size() * 2);
    Reset();
  }
}

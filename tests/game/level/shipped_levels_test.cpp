// Every shipped level loads without a problem, builds, joins into one continuous route and arms
// only the stations its roles need.
#include "engine/core/log.h"
#include "engine/scene/shape.h"
#include "game/level/path_id.h"
#include "game/level/polyline.h"
#include "level_fixture.h"

#include <glm/glm.hpp>

#include <algorithm>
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

// The drivable surfaces under `t`: wide ribbons and flat planes drawn by the main views (the
// mini-map's own route strips and the grass ground do not count).
void CollectRoadSurfaces(engine::Transform& t, std::vector<engine::MeshShape*>& out) {
  auto& o = t.gameObject();
  if (!o.ActiveInHierarchy() || o.Layer() == 8 || o.Name() == "Ground") return;
  for (auto* s : o.GetComponents<engine::MeshShape>())
    if ((s->shape == engine::ShapeKind::Ribbon && s->width >= 6) || s->shape == engine::ShapeKind::Plane)
      out.push_back(s);
  for (auto* c : t.Children()) CollectRoadSurfaces(*c, out);
}

bool OnSurface(const engine::MeshShape& s, glm::vec3 world) {
  const auto& tr = s.transform();
  if (s.shape == engine::ShapeKind::Plane) {
    glm::vec3 l = tr.InverseTransformPoint(world) - s.offset;
    return std::abs(l.x) <= s.size.x / 2 + 0.05f && std::abs(l.z) <= s.size.z / 2 + 0.05f;
  }
  glm::vec2 q(world.x, world.z);
  for (size_t i = 0; i + 1 < s.points.size(); ++i) {
    glm::vec3 a3 = tr.TransformPoint(s.points[i]), b3 = tr.TransformPoint(s.points[i + 1]);
    glm::vec2 a(a3.x, a3.z), b(b3.x, b3.z), ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 <= 0) continue;
    // A strip ends square at its last point: no round cap that would paper over a gap.
    float t = glm::dot(q - a, ab) / len2;
    if (t < -0.01f || t > 1.01f) continue;
    if (glm::distance(q, a + ab * t) <= s.width / 2 + 0.05f) return true;
  }
  return false;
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
    ASSERT_EQ(level->GetMaps().size(), info.segments.size());

    // Anchors meet exactly and each segment's route starts where the previous one ended.
    for (size_t k = 1; k < level->GetMaps().size(); ++k) {
      auto& prev = *level->GetMaps()[k - 1];
      auto& next = *level->GetMaps()[k];
      auto* exit = prev.GetExitAnchor(prev.direction);
      if (!exit) exit = prev.GetExitAnchor(Direction::Straight);
      ASSERT_NE(exit, nullptr);
      auto* entry = next.GetEntryAnchor(next.direction);
      ASSERT_NE(entry, nullptr);
      EXPECT_LT(glm::distance(exit->Position(), entry->Position()), 1e-4f);
      const auto& a = level->GetListLine()[k - 1]->points;
      const auto& b = level->GetListLine()[k]->points;
      EXPECT_LT(glm::distance(a.back(), b.front()), 1e-3f) << "segment " << k;
      EXPECT_NEAR(b.front().y, entry->Position().y + 0.1f, 1e-4f);
    }

    // The vehicle got the whole route with turn indices inside it.
    ASSERT_TRUE(car->gameObject().ActiveSelf());
    size_t total = 0;
    for (auto& h : level->GetListLine()) total += h->points.size();
    ASSERT_EQ(car->lineRenderer.size(), total);
    for (int t : car->turnPoints) {
      EXPECT_GE(t, 0);
      EXPECT_LT(t, static_cast<int>(total));
    }
    EXPECT_EQ(car->GetCountGuestMax(), level->GetCountGuestPlaced());
    EXPECT_EQ(car->GetCountPackageMax(), level->GetCountPackagePlaced());
    EXPECT_EQ(car->GetIsBonusMap(), (index + 1) % 10 == 0);

    // Only the stations the roles arm have live volumes.
    std::set<PickUpPointActivity*> armed;
    for (auto* m : level->GetMaps())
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

TEST_F(ShippedLevels, NormalLevelsFollowTheLayoutRule) {
  int withParcels = 0;
  for (int index = 0; index < level->levelDatas.Count(); ++index) {
    if ((index + 1) % 10 == 0) continue;
    SCOPED_TRACE("level " + std::to_string(index + 1));
    ASSERT_TRUE(Build(index));
    const auto& m = level->GetMaps();
    const size_t n = m.size();
    ASSERT_GE(n, 4u);
    // A guest boards on segment 0 or 1 and leaves on the next one.
    size_t first = m[0]->GetTypeMap() == TypeMap::PickUpPoint ? 0 : 1;
    EXPECT_EQ(m[first]->GetTypeMap(), TypeMap::PickUpPoint);
    EXPECT_EQ(m[first + 1]->GetTypeMap(), TypeMap::DropOffPoint);
    // Checkpoints in the middle (an empty station is allowed there).
    for (size_t i = first + 2; i + 2 < n; ++i)
      EXPECT_TRUE(m[i]->GetTypeMap() == TypeMap::CheckPoint || m[i]->GetTypeMap() == TypeMap::None) << "segment " << i;
    // A guest or parcels on the second to last, delivered on the last.
    TypeMap late = m[n - 2]->GetTypeMap();
    EXPECT_TRUE(late == TypeMap::PickUpPoint || late == TypeMap::PackagePoint);
    EXPECT_EQ(m[n - 1]->GetTypeMap(), TypeMap::DropOffPoint);
    EXPECT_GE(level->countCheckPoint, 1);
    // Every guest has a stop and parcels have theirs.
    EXPECT_EQ(static_cast<int>(level->listTranStopGuest.size()), level->GetCountGuestPlaced());
    EXPECT_EQ(level->listTranStopPackage.size(), level->GetCountPackagePlaced() > 0 ? 1u : 0u);
    EXPECT_EQ(level->GetCountPackagePlaced() > 0, late == TypeMap::PackagePoint);
    withParcels += level->GetCountPackagePlaced() > 0 ? 1 : 0;
    Reset();
  }
  EXPECT_GE(withParcels, 5);
}

TEST_F(ShippedLevels, BonusLevelsHaveLongStraightStretchesForCash) {
  const float step = 25.0f / 10.0f * 0.3f;  // the vehicle's move-point spacing at full speed
  for (int number : {10, 20, 30, 40}) {
    SCOPED_TRACE("level " + std::to_string(number));
    ASSERT_TRUE(Build(number - 1));
    EXPECT_TRUE(level->IsBonusMap());
    EXPECT_EQ(level->GetCountGuestPlaced(), 0);
    EXPECT_EQ(level->GetCountPackagePlaced(), 0);
    EXPECT_EQ(level->GetMaps().back()->GetTypeMap(), TypeMap::DropOffPoint);
    for (size_t i = 1; i + 1 < level->GetMaps().size(); ++i) EXPECT_EQ(level->GetMaps()[i]->GetTypeMap(), TypeMap::CheckPoint);
    EXPECT_EQ(level->countCheckPoint, static_cast<int>(level->GetMaps().size()) - 2);
    // Stretches between move points, as the vehicle samples them.
    const auto& line = car->lineRenderer;
    std::vector<size_t> moves{0};
    for (size_t i = 1; i + 1 < line.size(); ++i)
      if (glm::distance(line[i], line[moves.back()]) >= step) moves.push_back(i);
    moves.push_back(line.size() - 1);
    float total = 0, long_ = 0;
    int cash = 0;
    for (size_t k = 1; k < moves.size(); ++k) {
      float d = glm::distance(line[moves[k - 1]], line[moves[k]]);
      total += d;
      if (d >= 5) long_ += d;
      cash += std::min(static_cast<int>(d / 5), 5);
    }
    EXPECT_GT(long_, 0.9f * total);
    EXPECT_GE(cash, 40);
    Reset();
  }
}

TEST_F(ShippedLevels, CityTableCoversEveryLevelIndex) {
  const auto& cities = level->dataMap.dataCities;
  ASSERT_GE(cities.size(), 2u);
  MainSegmentControl defaults;
  for (int number = 1; number <= 40; ++number) {
    int c = level->dataMap.CityIndexForLevel(number);
    ASSERT_GE(c, 0) << "level " << number;
    const auto& city = cities[static_cast<size_t>(c)];
    EXPECT_FALSE(city.city.empty());
    EXPECT_GT(city.baseReward, 0);
    EXPECT_NE(std::find(defaults.listNameCity.begin(), defaults.listNameCity.end(), city.decoName),
              defaults.listNameCity.end());
  }
  EXPECT_EQ(level->dataMap.CityIndexForLevel(41), -1);
  gm->GetPlayerData().currentLevel = 40;
  EXPECT_EQ(level->CurrentCityIndex(), static_cast<int>(cities.size()) - 1);
}

// Every metre of every level's route lies on road: a segment whose road pieces leave a gap would
// have the car drive across the grass.
TEST_F(ShippedLevels, EveryRouteRunsOnRoadFromStartToEnd) {
  for (int index = 0; index < level->levelDatas.Count(); ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    ASSERT_TRUE(Build(index)) << level->LastError();
    std::vector<engine::MeshShape*> roads;
    CollectRoadSurfaces(*level->tranMaps, roads);
    const auto& route = car->lineRenderer;
    ASSERT_GE(route.size(), 2u);
    int misses = 0;
    for (size_t i = 0; i + 1 < route.size() && misses < 3; ++i) {
      float len = glm::distance(route[i], route[i + 1]);
      for (float d = 0; d < len && misses < 3; d += 1.0f) {
        glm::vec3 p = glm::mix(route[i], route[i + 1], d / len);
        bool on = std::any_of(roads.begin(), roads.end(), [&](auto* s) { return OnSurface(*s, p); });
        if (!on) {
          ++misses;
          ADD_FAILURE() << "off the road at (" << p.x << ", " << p.z << "), route point " << i;
        }
      }
    }
    Reset();
  }
}

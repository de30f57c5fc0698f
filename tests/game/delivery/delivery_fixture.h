#pragma once
// A level director with small test segments and a car with its delivery parts: exit points, the
// parcel stack holder and the passenger seat, with the delivery steps installed. No physics runs:
// tests put the car where they want it and hand it the station volumes themselves.
#include "engine/core/log.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/rigidbody.h"
#include "engine/scene/world.h"
#include "game/core/game_events.h"
#include "game/delivery/delivery_components.h"
#include "game/delivery/guest.h"
#include "game/delivery/guest_controller.h"
#include "game/delivery/package_behind_manager.h"
#include "../level/level_fixture.h"
#include "../level/test_templates.h"

#include <string>
#include <vector>

struct DeliveryFixture : LevelFixture {
  engine::Rigidbody* rb = nullptr;
  curbside::PackageBehindManager* stack = nullptr;
  curbside::GuestController* seat = nullptr;
  std::vector<std::pair<curbside::GuestStatus, double>> statuses;  // with the game time raised
  engine::Subscription statusSub;

  void SetUp() override {
    LevelFixture::SetUp();
    curbside::RegisterDeliveryComponents(world->Components());
    auto& carObject = car->gameObject();
    rb = &carObject.AddComponent<engine::Rigidbody>();
    car->rb = rb;
    car->outPointLeft = &Child(carObject, "OutPointLeft", {-2, 0, 0}).transform();
    car->outPointRight = &Child(carObject, "OutPointRight", {2, 0, 0}).transform();
    stack = &Child(carObject, "PackageHolder", {0, 1, -2.5f}).AddComponent<curbside::PackageBehindManager>();
    car->packageBehindManager = stack;
    seat = &Child(carObject, "PassengerSeat", {0.4f, 0.5f, -0.5f}).AddComponent<curbside::GuestController>();
    car->guestController = seat;
    car->InstallDeliveryHooks();
    statusSub = world->Bus().Subscribe<curbside::OnGuestChangeStatus>(
        [this](const curbside::OnGuestChangeStatus& e) { statuses.emplace_back(e.guestStatus, Now()); });

    test_templates::Segment pickUp;
    pickUp.pickUp = true;
    test_templates::Define(world->GetTemplates(), "test/pickup", pickUp);
    test_templates::Define(world->GetTemplates(), "test/dropoff", test_templates::Segment{});
  }
  void TearDown() override {
    statusSub.Reset();
    LevelFixture::TearDown();
  }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name, glm::vec3 at) {
    auto& o = scene().CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    return o;
  }
  double Now() const { return world->GetClock().Time(); }
  void Seconds(double s) { world->StepSeconds(s); }

  // A director over test segments: 'P' a pick-up segment (with `parcels[i]` parcels), 'D' a
  // segment with a drop-off station. Builds it as level 1 and hands the route to the car.
  void BuildLevel(const std::string& kinds, std::vector<int> parcels = {}) {
    curbside::SegmentData segments;
    segments.Set(curbside::SegmentType::Initial_Segment_01, "test/pickup");
    segments.Set(curbside::SegmentType::Connecting_01_Straight_NO_LRS, "test/dropoff");
    curbside::LevelInfo info;
    for (size_t i = 0; i < kinds.size(); ++i) {
      curbside::SegmentInfo s;
      s.segmentType = kinds[i] == 'P' ? curbside::SegmentType::Initial_Segment_01
                                      : curbside::SegmentType::Connecting_01_Straight_NO_LRS;
      int n = i < parcels.size() ? parcels[i] : 0;
      s.hasPackage = n > 0;
      s.numberOfPackage = n;
      s.goldConfigPerPackage = 15;
      info.segments.push_back(s);
    }
    curbside::LevelData levels;
    levels.levelInfos.push_back(info);
    MakeDirector(levels, segments);
    level->InstallDeliveryHooks();
    ASSERT_TRUE(Build(0)) << level->LastError();
    statuses.clear();
  }

  curbside::PickUpPointActivity* PickUpStation(int segment) { return level->GetMaps().at(static_cast<size_t>(segment))->GetPickUpPoint(); }
  curbside::PickUpPointActivity* DropOffStation(int segment) { return level->GetMaps().at(static_cast<size_t>(segment))->GetDropOffPoint(); }
  curbside::Guest* GuestAt(size_t k) {
    auto* o = level->listGuestInMap.at(k).Get();
    return o ? o->GetComponent<curbside::Guest>() : nullptr;
  }
  // The car halts at a station, as when it enters the station's "Stop" volume.
  void HaltAt(curbside::PickUpPointActivity* station) {
    ASSERT_NE(station, nullptr);
    car->transform().SetPosition(station->transform().Position());
    car->OnTriggerEnter(*station->GetStop());
  }
  // The boarding guest reaches the car's body, as the physics step reports it.
  void GuestMeetsCar() {
    auto& g = scene().CreateObject("GuestTouch");
    g.SetTag("Guest");
    car->OnTriggerEnter(g);
  }
  std::vector<curbside::GuestStatus> StatusesSince(size_t from) const {
    std::vector<curbside::GuestStatus> out;
    for (size_t k = from; k < statuses.size(); ++k) out.push_back(statuses[k].first);
    return out;
  }
};

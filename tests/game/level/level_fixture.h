#pragma once
// A game scene with a player record, a vehicle and a level director that does not build on its
// own, so tests drive GenerateSegment themselves.
#include "engine/core/random.h"
#include "engine/scene/collider.h"
#include "engine/scene/game_object.h"
#include "game/core/game_manager.h"
#include "game/level/level_components.h"
#include "game/level/level_controller.h"
#include "game/level/main_segment_control.h"
#include "game/level/pick_up_point_activity.h"
#include "game/vehicle/car_controller.h"
#include "test_support/game_fixture.h"

struct LevelFixture : GameFixture {
  curbside::GameManager* gm = nullptr;
  curbside::CarController* car = nullptr;
  curbside::LevelController* level = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    world->GetRandom().Seed(7);
    curbside::RegisterLevelComponents(world->Components());
    gm = &scene().CreateObject("GameManager").AddComponent<curbside::GameManager>();
    car = &scene().CreateObject("Car").AddComponent<curbside::CarController>();
  }
  // A director that loads the shipped data when it wakes.
  void MakeShippedDirector() {
    auto& obj = scene().CreateObject("LevelController");
    level = &obj.AddComponent<curbside::LevelController>();
    level->initOnStart = false;
  }
  // A director with data filled in before it wakes (nothing is loaded from the assets).
  void MakeDirector(curbside::LevelData levels, curbside::SegmentData segments) {
    auto& obj = scene().CreateObject("LevelController");
    obj.SetActive(false);
    level = &obj.AddComponent<curbside::LevelController>();
    level->initOnStart = false;
    level->levelDatas = std::move(levels);
    level->segmentData = std::move(segments);
    obj.SetActive(true);
  }
  // Builds level `index` as the player's current level and lets the delayed route hand-over run.
  bool Build(int index) {
    gm->GetPlayerData().currentLevel = index + 1;
    bool ok = level->GenerateSegment(index);
    world->StepSeconds(0.15);
    return ok;
  }
  void Reset() {
    level->ResetMap();
    scene().FlushDestroyed();
  }
};

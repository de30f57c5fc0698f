#pragma once
// A world with a fresh data folder and clean global hubs: the starting point of game tests.
#include "engine/events/event_bus.h"
#include "engine/store/data_folder.h"
#include "engine/scene/world.h"
#include "game/core/game.h"
#include "game/core/level_state_actions.h"
#include "game/core/observer.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

struct GameFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<engine::World> world;

  void SetUp() override {
    engine::EventBus::Global().Clear();
    curbside::Observer::Instance().Clear();
    curbside::Game::ResetForTests();
    curbside::LevelStateActions::SetCurrent(nullptr);
    engine::DataFolder::Open(dir.path());
    world = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world.reset();
    curbside::Game::ResetForTests();
    curbside::LevelStateActions::SetCurrent(nullptr);
    engine::EventBus::Global().Clear();
    engine::DataFolder::Close();
  }
  engine::Scene& scene() { return world->GetScene(); }
  void WriteSave(const std::string& text) {
    engine::DataFolder::Close();
    std::ofstream(dir / "save.json") << text;
    engine::DataFolder::Open(dir.path());
  }
  // A new process: the data folder is read again from disk.
  void Relaunch() {
    world.reset();
    curbside::Game::ResetForTests();
    engine::DataFolder::Open(dir.path());
    world = std::make_unique<engine::World>();
  }
};

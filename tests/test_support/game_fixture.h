#pragma once
// A fresh world with its own fresh data folder: the starting point of game tests.
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

struct GameFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<engine::World> world;

  void SetUp() override { MakeWorld(); }
  void TearDown() override { world.reset(); }
  engine::Scene& scene() { return world->GetScene(); }
  // Replaces save.json on disk and reads the folder again, as a launch would.
  void WriteSave(const std::string& text) {
    world->CloseData();
    std::ofstream(dir / "save.json") << text;
    world->OpenData(dir.path());
  }
  // A new process: a new world reads the data folder again from disk.
  void Relaunch() {
    world.reset();
    MakeWorld();
  }

 private:
  void MakeWorld() {
    world = std::make_unique<engine::World>();
    world->OpenData(dir.path());
  }
};

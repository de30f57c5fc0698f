// The game reads its shipped files through the one reader and nothing else: with the assets held
// only in memory (their folder copied in and then renamed away) the bot plays level 1 to a win,
// and SDL's package reader, which a phone build uses, reads the same bytes as the folder.
#include "app/lib/game_session.h"
#include "engine/core/log.h"
#include "engine/platform/asset_package.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

using namespace curbside;

namespace {
struct ReaderGuard {
  std::filesystem::path shipped = engine::Resources::Root();
  ~ReaderGuard() { engine::Resources::SetRoot(shipped); }
};
}  // namespace

TEST(AssetReaderRun, WithTheAssetsOnlyInMemoryTheBotWinsLevelOne) {
  ReaderGuard guard;
  ASSERT_FALSE(guard.shipped.empty());
  TempDir dir;
  std::filesystem::copy(guard.shipped, dir / "assets", std::filesystem::copy_options::recursive);
  auto memory = engine::MemoryAssetReader::CopyOf(dir / "assets");
  std::filesystem::rename(dir / "assets", dir / "assets-renamed");
  engine::Resources::SetReader(memory);
  ASSERT_TRUE(engine::Resources::Root().empty());

  engine::LogCapture log;
  AppOptions o;
  o.headless = true;
  o.autoplay = true;
  o.seed = 7;
  o.dataDir = (dir / "data").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  // Through the splash to the game, then level 1 to its win.
  auto level = [&] {
    auto* manager = session.World().Get<GameManager>();
    return manager ? manager->GetPlayerData().currentLevel : 0;
  };
  int frames = 0;
  for (; frames < 60 * 120 && level() < 2; ++frames) session.Step(1.0 / 60.0);
  EXPECT_EQ(level(), 2) << "level 1 not won in " << frames << " frames";
  EXPECT_TRUE(session.Quit(error)) << error;
  EXPECT_GT(memory->Reads(), 20u) << "levels, templates, pictures, sounds and settings came from memory";
  for (const auto& r : log.Records())
    EXPECT_FALSE(r.level >= engine::LogLevel::Error && r.text.find("Resources") != std::string::npos) << r.text;
}

TEST(AssetReaderRun, ThePackageReaderReadsWhatTheFolderHolds) {
  const auto shipped = engine::Resources::Root();
  ASSERT_FALSE(shipped.empty());
  engine::PackageAssetReader package(shipped.string() + "/");
  engine::FolderAssetReader folder(shipped);
  for (const char* path : {"levels/levels.json", "images/ui/hud_icons.png", "Sounds/Sfx/check_point.wav"}) {
    auto a = package.Read(path), b = folder.Read(path);
    ASSERT_TRUE(a && b) << path;
    EXPECT_EQ(*a, *b) << path;
    EXPECT_TRUE(package.Exists(path)) << path;
  }
  EXPECT_FALSE(package.Read("levels/missing.json"));
  EXPECT_FALSE(package.Exists("levels/missing.json"));
}

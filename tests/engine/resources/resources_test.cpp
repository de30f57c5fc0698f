// The one way to the shipped files: the readers agree on what a path holds, names that climb out
// of the assets are refused, and whatever reader is set is the only one asked.
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// Puts the reader back to the shipped folder whatever the test did.
struct ReaderGuard {
  // Read when the guard is constructed, so declare the guard before any call to SetReader; a
  // memory reader has no root to return to.
  std::filesystem::path shipped = engine::Resources::Root();
  ~ReaderGuard() { engine::Resources::SetRoot(shipped); }
};

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the bytes exact on every platform, and the temporary stream closes at the
  // end of the statement, so the file is complete before anything reads it.
  std::ofstream(file, std::ios::binary) << text;
}
}  // namespace

TEST(Resources, TheFolderAndMemoryReadersAnswerTheSameWay) {
  ReaderGuard guard;
  TempDir dir;
  Write(dir / "levels" / "levels.json", R"({"levels": []})");
  Write(dir / "templates" / "A.json", "{}");
  Write(dir / "templates" / "Sub" / "B.json", "{}");
  Write(dir / "images" / "dot.png", "not a picture");
  auto memory = engine::MemoryAssetReader::CopyOf(dir.path());
  engine::FolderAssetReader folder(dir.path());
  for (const engine::AssetReader* reader : {static_cast<const engine::AssetReader*>(&folder),
                                            static_cast<const engine::AssetReader*>(memory.get())}) {
    SCOPED_TRACE(reader->Where());
    EXPECT_EQ(reader->Read("levels/levels.json"), R"({"levels": []})");
    EXPECT_FALSE(reader->Read("levels/missing.json"));
    EXPECT_FALSE(reader->Read("levels")) << "a folder is not a file";
    EXPECT_TRUE(reader->Exists("templates/A.json"));
    // Listing goes into subfolders and gives paths relative to the listed folder, with forward
    // slashes, in this order.
    EXPECT_EQ(reader->List("templates"), (std::vector<std::string>{"A.json", "Sub/B.json"}));
    EXPECT_TRUE(reader->List("nothing").empty());
  }

  engine::Resources::SetReader(memory);
  EXPECT_TRUE(engine::Resources::Root().empty()) << "no folder behind a memory reader";
  EXPECT_TRUE(engine::Resources::Problem().empty());
  EXPECT_TRUE(engine::Resources::LoadJson("levels/levels")) << ".json may be left off";
  engine::LogCapture log;
  struct Refused {
    std::string path;
    std::string says;
  };
  // The first three paths are refused for their shape. levels/../../x.json enters one folder and
  // climbs two, ending one above the root. The last path stays inside and is simply absent, so its
  // message names the place searched.
  for (const auto& c : std::vector<Refused>{{"../levels/levels.json", "is not a path inside the assets"},
                                            {"/etc/passwd", "is not a path inside the assets"},
                                            {"levels/../../x.json", "is not a path inside the assets"},
                                            {"levels/missing.json", "\"levels/missing.json\" not found in memory"}}) {
    EXPECT_FALSE(engine::Resources::LoadBytes(c.path)) << c.path;
    EXPECT_FALSE(engine::Resources::Exists(c.path)) << c.path;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.says)) << c.path;
  }
  // The file exists but its bytes do not decode, which gives an empty result and a logged error
  // rather than a throw.
  EXPECT_FALSE(engine::Resources::LoadImage("images/dot.png"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot read images/dot.png"));
}

TEST(Resources, TheShippedFilesReadTheSameFromTheFolderAndFromMemory) {
  ReaderGuard guard;
  const auto shipped = engine::Resources::Root();
  ASSERT_FALSE(shipped.empty());
  // Loaded before the reader is swapped, so these two are the folder's answers.
  auto picture = engine::Resources::LoadImage("images/ui/hud_icons.png");
  auto levels = engine::Resources::LoadJson("levels/levels");
  ASSERT_TRUE(picture && levels);
  auto memory = engine::MemoryAssetReader::CopyOf(shipped);
  engine::Resources::SetReader(memory);
  auto fromMemory = engine::Resources::LoadImage("images/ui/hud_icons.png");
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(fromMemory->rgba, picture->rgba);
  EXPECT_EQ(engine::Resources::LoadJson("levels/levels"), levels);
  // One read for the image and one for the JSON: both came through the memory reader, and copying
  // the folder did not count.
  EXPECT_EQ(memory->Reads(), 2u);
}

// The game's look, held by a few fixed-seed frames of both views rendered offscreen (SDL's
// "offscreen" driver on Mesa) and compared with the PNGs in tests/app/golden. The comparison
// allows what software rendering varies between machines (a few levels of rounding, an edge pixel
// here and there) and nothing a player would see. A failing case writes the frame it got and a
// difference image next to the test's working folder. Refresh on purpose with
// tools/refresh_golden_screens.py.
#include "engine/image/image.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path kGolden = std::filesystem::path(CURBSIDE_SOURCE_DIR) / "tests" / "app" / "golden";

// A pixel counts as different when a channel is off by more than this many levels of 255.
constexpr int kPixelTolerance = 40;
// The share of pixels allowed to differ (edges that land a pixel over) and the largest mean
// difference over the whole picture, in levels of 255.
constexpr double kDifferentShare = 0.01;
constexpr double kMeanTolerance = 2.5;

struct Difference {
  double differentShare = 0;
  double mean = 0;
  engine::Bitmap picture;  // the frame dimmed, with every different pixel in red
};

Difference Compare(const engine::Bitmap& want, const engine::Bitmap& got) {
  Difference d;
  d.picture = got;
  const size_t pixels = static_cast<size_t>(got.width) * static_cast<size_t>(got.height);
  size_t different = 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      int delta = std::abs(static_cast<int>(want.rgba[i * 4 + k]) - static_cast<int>(got.rgba[i * 4 + k]));
      worst = std::max(worst, delta);
      sum += delta;
    }
    uint8_t* px = &d.picture.rgba[i * 4];
    if (worst > kPixelTolerance) {
      ++different;
      px[0] = 255, px[1] = 0, px[2] = 0;
    } else {
      for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(px[k] / 4);
    }
  }
  d.differentShare = static_cast<double>(different) / static_cast<double>(pixels);
  d.mean = sum / static_cast<double>(pixels * 3);
  return d;
}

// Keep in step with game_args in tools/refresh_golden_screens.py.
std::string GoldenArgs(const nlohmann::json& c, int width, int height, const std::filesystem::path& data,
                       const std::filesystem::path& png) {
  return "--no-splash --autoplay --seed " + std::to_string(c["seed"].get<int>()) + " --level " +
         std::to_string(c["level"].get<int>()) + " --frames " + std::to_string(c["frames"].get<int>()) +
         " --width " + std::to_string(width) + " --height " + std::to_string(height) + " --data-dir " +
         data.string() + " --screenshot " + png.string();
}

// Renders every case on the context `gl` asks for ("core" or "es") and compares it with the one
// set of golden frames: the phone's GLES must look as the desktop's GL within the same tolerance.
void CheckGoldenFrames(const std::string& gl) {
  std::ifstream in(kGolden / "cases.json");
  ASSERT_TRUE(in) << "no " << (kGolden / "cases.json");
  const auto table = nlohmann::json::parse(in);
  const int width = table["width"], height = table["height"];
  const std::filesystem::path failures = std::filesystem::current_path() / "golden-failures";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  int driver = 0, chase = 0;
  for (const auto& c : table["cases"]) {
    const std::string name = c["name"];
    SCOPED_TRACE(name);
    (c["driver"].get<bool>() ? driver : chase) += 1;
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json")
        << nlohmann::json{{"IsPerspectiveModeActive", c["driver"].get<bool>() ? 1 : 0}}.dump();
    const auto png = dir / "shot.png";
    auto run = RunGame(GoldenArgs(c, width, height, dir / "data", png) + " --gl " + gl);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(gl == "es" ? "(GLES)" : "(GL core)"), std::string::npos) << "not on " << gl << ": " << run.output;
    auto got = engine::ReadImageFile(png);
    ASSERT_TRUE(got) << run.output;
    auto want = engine::ReadImageFile(kGolden / (name + ".png"));
    ASSERT_TRUE(want) << "no golden image " << name << ".png: make it with tools/refresh_golden_screens.py";
    ASSERT_EQ(got->width, want->width);
    ASSERT_EQ(got->height, want->height);
    const Difference d = Compare(*want, *got);
    if (d.differentShare > kDifferentShare || d.mean > kMeanTolerance) {
      std::filesystem::create_directories(failures);
      std::filesystem::copy_file(png, failures / (name + "." + gl + ".got.png"), std::filesystem::copy_options::overwrite_existing);
      engine::WritePng(failures / (name + "." + gl + ".diff.png"), d.picture);
      ADD_FAILURE() << name << " (--gl " << gl << "): " << d.differentShare * 100 << "% of pixels differ (allowed "
                    << kDifferentShare * 100 << "%), mean difference " << d.mean << " (allowed " << kMeanTolerance
                    << "); the frame and the difference (red) are in " << failures.string()
                    << ". If the change is meant, refresh with tools/refresh_golden_screens.py";
    }
  }
  EXPECT_GT(driver, 0) << "no case of the driver's view";
  EXPECT_GT(chase, 0) << "no case of the chase view";
}

}  // namespace

TEST(GoldenScreens, FixedSeedFramesOfBothViewsLookAsStored) { CheckGoldenFrames("core"); }

TEST(GoldenScreens, TheSameFramesOnOpenGlEsLookAsStored) { CheckGoldenFrames("es"); }

TEST(GoldenScreens, TheComparisonCatchesAVisibleChangeAndForgivesRounding) {
  engine::Bitmap base;
  base.width = 40;
  base.height = 40;
  base.rgba.assign(40 * 40 * 4, 120);
  engine::Bitmap rounded = base, moved = base;
  for (size_t i = 0; i < rounded.rgba.size(); i += 4) rounded.rgba[i] = 123;
  // A 10 x 10 block turned white: what a missing or moved object looks like.
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x)
      for (int k = 0; k < 3; ++k) moved.rgba[(static_cast<size_t>(y) * 40 + x) * 4 + k] = 255;
  const Difference same = Compare(base, rounded);
  EXPECT_EQ(same.differentShare, 0);
  EXPECT_LT(same.mean, kMeanTolerance);
  const Difference changed = Compare(base, moved);
  EXPECT_GT(changed.differentShare, kDifferentShare);
  EXPECT_EQ(changed.picture.Pixel(10, 10), glm::u8vec4(255, 0, 0, 120));
  EXPECT_EQ(changed.picture.Pixel(30, 30).r, 30);
}

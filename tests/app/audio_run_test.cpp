// The game's sound in whole runs: headless records what would have played in its trace and opens
// no device; a window plays through the mixer, here into SDL's disk audio driver's file.
#include "engine/resources/resources.h"
#include "test_support/run_game.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {
// The clips a headless autoplay run traced as played; each must have its file.
std::set<std::string> PlayedInHeadlessRun(const std::string& args) {
  TempDir dir;
  auto trace = (dir / "trace.jsonl").string();
  auto run = RunGame("--headless --autoplay --seed 7 " + args + " --data-dir " + (dir / "data").string() +
                     " --trace " + trace);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("AudioDevice"), std::string::npos) << "headless opens no sound device";
  EXPECT_EQ(run.output.find("audioclip not found"), std::string::npos) << run.output;
  std::set<std::string> played;
  for (auto& line : ReadTrace(trace)) {
    if (line["event"] != "Sound" || line["action"] != "play") continue;
    std::string clip = line["clip"];
    played.insert(clip);
    std::string folder = line["source"] == "music" || line["source"] == "bgm" ? "Sounds/Bgm/" : "Sounds/Sfx/";
    EXPECT_TRUE(engine::Resources::Exists(folder + clip + ".wav")) << clip;
  }
  return played;
}
}  // namespace

TEST(AudioRun, HeadlessTracesTheSoundsItWouldPlayAndEveryOneHasAClip) {
  auto played = PlayedInHeadlessRun("--frames 3600");
  for (const char* expected : {"lazyHiphop", "car_engine_loop", "bike_accelerate", "Pickup_snd", "bike_stop",
                               "check_point", "check_point_customer_close", "Cash Register", "music_win"})
    EXPECT_TRUE(played.count(expected)) << expected << " never played";
  // A bonus level: its cash pick-ups and the total at its end.
  auto bonus = PlayedInHeadlessRun("--level 10 --frames 2400");
  for (const char* expected : {"check_point_cash", "Cash Register"})
    EXPECT_TRUE(bonus.count(expected)) << expected << " never played on the bonus level";
}

namespace {
double WindowDb(const std::vector<int16_t>& s, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
  return 10 * std::log10(sum / static_cast<double>(n) + 1e-12);
}
}  // namespace

// A minute in the window, heard through the disk driver: the music under everything from the
// start, the effects standing out over it.
TEST(AudioRun, AMinuteInTheWindowIsHeardWithMusicThroughoutAndEffectsOverIt) {
  TempDir dir;
  const auto raw = dir / "audio.raw";
  // Full-screen ads pause the application, and with it the music, as a phone does: on a slow
  // machine the frames of a minute take longer and the ads' real-time cadence lets more of them in,
  // so they are switched off here. A small window keeps the frame rate up on two cores, under the
  // sanitizers too: the sound does not depend on the picture's size.
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "remote_config.json") << R"({"ad_inters_active": "off"})";
  auto run = RunGame("--no-splash --autoplay --frames 3600 --width 180 --height 320 --seed 7 --data-dir " + (dir / "data").string(),
                     "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("AudioDevice: open on 'disk'"), std::string::npos) << run.output;
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> left(bytes.size() / 4);  // 44.1 kHz stereo 16-bit
  for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 4], 2);
  // After the last frame the scene unloads its clips while the device still writes: that
  // trailing silence is the shutdown, not the game (it lasts seconds on a busy machine).
  while (!left.empty() && left.back() == 0) left.pop_back();
  const size_t second = 44100;
  ASSERT_GE(left.size(), 50 * second) << "the run wrote less than 50 s of audio";

  const double quiet = 32768 * std::pow(10.0, -54 / 20.0);
  size_t above = std::count_if(left.begin(), left.end(), [&](int16_t s) { return std::abs(s) > quiet; });
  EXPECT_GE(static_cast<double>(above) / static_cast<double>(left.size()), 0.2);
  // Past the first second (the device opens before the scene), no second without the music.
  for (size_t at = second; at + second <= left.size(); at += second)
    EXPECT_GT(WindowDb(left, at, second), -60) << "silence at " << at / second << " s";
  // Tenths of a second: the quiet ones are the music alone (the car at rest), the loud ones
  // effects over it.
  std::vector<double> tenths;
  for (size_t at = second; at + second / 10 <= left.size(); at += second / 10)
    tenths.push_back(WindowDb(left, at, second / 10));
  std::sort(tenths.begin(), tenths.end());
  double low = tenths[tenths.size() / 10], high = tenths[tenths.size() * 99 / 100];
  EXPECT_GT(low, -60) << "the music is missing under the quietest stretches";
  EXPECT_GT(high - low, 10) << "effects at " << high << " dB do not stand out over " << low << " dB";
}

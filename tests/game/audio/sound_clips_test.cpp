/*
 * Reads the shipped WAV clips and measures their length, peak and loudness, so that a bad one
 * fails here and is not first noticed by ear. A small parser walks the file's chunks and yields
 * raw samples, or nothing when the file is missing or of another format. Levels are in decibels
 * relative to full scale, 32768, so 0 is the loudest possible and quieter is more negative. One
 * test holds each clip to its own bounds, and the other looks inside the two loops.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace {

struct ClipSamples {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  // The sample count covers all channels, so 11025 samples at 22050 Hz mono last 0.5 s. Without a
  // format chunk the rate and channels stay 0, and the length reads 0 instead of dividing by zero.
  double Seconds() const { return rate && channels ? static_cast<double>(samples.size()) / (rate * channels) : 0; }
  double PeakDb() const {
    // Starting at 1 keeps the logarithm finite: a silent clip reads about -90 dB.
    int peak = 1;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20 * std::log10(peak / 32768.0);
  }
  double RmsDb() const {
    double sum = 0;
    // Summed as double because two full-scale squares, 2^30 each, would already overflow an int.
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    // The mean square is a power, hence 10 and not 20. The small constant puts the floor at -120
    // dB for silence, and the divisor of at least 1 covers an empty clip.
    return 10 * std::log10(sum / std::max<size_t>(samples.size(), 1) / (32768.0 * 32768.0) + 1e-12);
  }
};

uint32_t ClipLe32(const char* p) {
  uint32_t v;
  // Copied, not cast, because the bytes may lie at any alignment.
  std::memcpy(&v, p, 4);
  return v;
}

// 16-bit PCM WAV only: what the sound tool writes.
std::optional<ClipSamples> ReadClip(const std::string& resource) {
  auto read = engine::Resources::TryLoadBytes(resource);
  if (!read) return std::nullopt;
  const std::string& bytes = *read;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return std::nullopt;
  ClipSamples clip;
  // The first 12 bytes are the RIFF header; chunks follow, each with a 4-byte tag and a 4-byte
  // size before its body.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = ClipLe32(&bytes[at + 4]);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
      uint16_t format, channels, bits;
      std::memcpy(&format, &bytes[at + 8], 2);
      std::memcpy(&channels, &bytes[at + 10], 2);
      std::memcpy(&bits, &bytes[at + 22], 2);
      // Format 1 is plain PCM. Anything else would be misread as 16-bit samples.
      if (format != 1 || bits != 16) return std::nullopt;
      clip.channels = channels;
      clip.rate = static_cast<int>(ClipLe32(&bytes[at + 12]));
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      // A size that claims more than the file holds is cut to what is left: a data chunk at byte
      // 36 of a 100-byte file gives at most 56 bytes.
      size = std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size() - at - 8));
      clip.samples.resize(size / 2);
      std::memcpy(clip.samples.data(), &bytes[at + 8], clip.samples.size() * 2);
      // Parsing ends at the first data chunk, so the format chunk has to come before it for the
      // rate and channels to be set.
      return clip;
    }
    // RIFF pads odd chunks to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14. Without
    // the pad, every later tag would be read one byte off.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

struct ClipBounds {
  const char* resource;
  double minSeconds, maxSeconds;
  double minRmsDb, maxRmsDb;  // loud enough to be heard, quiet enough to sit under the peak
};

}  // namespace

// Every clip the game names, with what a listener expects of it: a click is a blip, a horn or a
// jingle lasts, a loop holds its level throughout. The peaks are normalised just under full scale.
TEST(SoundClips, EachShippedClipHasItsLengthPeakAndLoudness) {
  const ClipBounds clips[] = {
      {"Sounds/Sfx/ui_click.wav", 0.02, 0.15, -20, -4},
      {"Sounds/Sfx/CloseBtn.wav", 0.03, 0.2, -20, -4},
      {"Sounds/Sfx/sfx_button_tap.wav", 0.03, 0.15, -24, -4},
      {"Sounds/Sfx/ui_select.wav", 0.05, 0.3, -20, -4},
      {"Sounds/Sfx/ui_click_showroom.wav", 0.15, 0.6, -24, -4},
      {"Sounds/Sfx/ui_click_map.wav", 0.15, 0.6, -26, -6},
      {"Sounds/Sfx/ui_unlock.wav", 0.3, 1.0, -26, -6},
      {"Sounds/Sfx/ui_purchase.wav", 0.3, 1.0, -26, -6},
      {"Sounds/Sfx/music_win.wav", 1.0, 3.0, -22, -6},
      {"Sounds/Sfx/music_lose.wav", 1.0, 3.0, -22, -6},
      {"Sounds/Sfx/ReviveCountdown.wav", 0.5, 1.5, -24, -6},
      {"Sounds/Sfx/car_screech_1.wav", 0.5, 1.5, -24, -6},
      {"Sounds/Sfx/car_screech_2.wav", 0.5, 1.5, -24, -6},
      {"Sounds/Sfx/bike_accelerate.wav", 0.8, 2.0, -20, -4},
      {"Sounds/Sfx/bike_stop.wav", 0.5, 1.5, -22, -6},
      {"Sounds/Sfx/Pickup_snd.wav", 0.2, 0.8, -26, -6},
      {"Sounds/Sfx/check_point_customer_close.wav", 0.1, 0.5, -26, -6},
      {"Sounds/Sfx/check_point_customer_voice_1.wav", 0.2, 0.8, -26, -6},
      {"Sounds/Sfx/check_point_customer_voice_2.wav", 0.2, 0.8, -26, -6},
      {"Sounds/Sfx/check_point_customer_voice_3.wav", 0.2, 0.8, -26, -6},
      {"Sounds/Sfx/check_point.wav", 0.3, 1.0, -26, -6},
      {"Sounds/Sfx/check_point_cash.wav", 0.2, 0.8, -26, -6},
      {"Sounds/Sfx/Cash Register.wav", 0.6, 1.6, -24, -6},
      {"Sounds/Sfx/car_crash.wav", 0.4, 1.5, -24, -6},
      {"Sounds/Sfx/trainHorn.wav", 1.2, 3.0, -18, -4},
      {"Sounds/Sfx/bike_horn.wav", 0.2, 0.8, -18, -4},
      {"Sounds/Sfx/LuckyWheelResult.wav", 0.6, 2.0, -24, -6},
      {"Sounds/Sfx/Coin.wav", 0.15, 0.6, -26, -6},
      {"Sounds/Sfx/upgrade.wav", 0.5, 1.5, -24, -6},
      {"Sounds/Sfx/car_engine_loop.wav", 0.5, 2.0, -16, -4},
      {"Sounds/Bgm/lazyHiphop.wav", 8.0, 20.0, -22, -8},
  };
  for (const auto& c : clips) {
    SCOPED_TRACE(c.resource);
    auto clip = ReadClip(c.resource);
    // Ends the whole test, not just this row, since the checks below need the samples.
    ASSERT_TRUE(clip) << "missing or not 16-bit PCM WAV";
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->rate, 22050);
    EXPECT_GE(clip->Seconds(), c.minSeconds);
    EXPECT_LE(clip->Seconds(), c.maxSeconds);
    // Together the two peak limits ask for a largest sample between roughly 16400 and 30900.
    EXPECT_GE(clip->PeakDb(), -6.0);
    EXPECT_LE(clip->PeakDb(), -0.5) << "no clipping headroom";
    EXPECT_GE(clip->RmsDb(), c.minRmsDb);
    EXPECT_LE(clip->RmsDb(), c.maxRmsDb);
  }
}

// A loop plays throughout: no silent stretch anywhere in it (the music under every level, the
// engine under every drive), and it joins without a jump.
TEST(SoundClips, LoopsHoldTheirLevelAndJoinSmoothly) {
  for (const char* resource : {"Sounds/Bgm/lazyHiphop.wav", "Sounds/Sfx/car_engine_loop.wav"}) {
    SCOPED_TRACE(resource);
    auto clip = ReadClip(resource);
    ASSERT_TRUE(clip);
    // A quarter second at 22050 Hz is 5512 samples. Windows follow one another without overlap,
    // and a remainder shorter than one is not measured.
    const size_t window = static_cast<size_t>(clip->rate) / 4;
    for (size_t at = 0; at + window <= clip->samples.size(); at += window) {
      double sum = 0;
      for (size_t i = at; i < at + window; ++i) sum += std::pow(clip->samples[i] / 32768.0, 2);
      // -40 dB is an RMS of 0.01 of full scale, about 328 in sample units.
      EXPECT_GT(10 * std::log10(sum / window + 1e-12), -40) << "quiet quarter second at " << at;
    }
    // The step from the last sample to the first is no bigger than the clip's own steps.
    int largestStep = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i)
      largestStep = std::max(largestStep, std::abs(clip->samples[i] - clip->samples[i - 1]));
    // On repeat the last sample is followed by the first, so this pair is one more step of the
    // waveform. A step larger than the rest would be heard as a click.
    int join = std::abs(clip->samples.front() - clip->samples.back());
    EXPECT_LE(join, largestStep) << "the loop clicks where it joins";
  }
}

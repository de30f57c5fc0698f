#include "engine/core/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/haptics.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

using engine::AudioDevice;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A mono 16-bit PCM WAV of a short tone.
void WriteTone(const std::filesystem::path& path, float seconds) {
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(static_cast<float>(rate) * seconds);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i) {
    // The 440.0 makes the whole product a double, so i / rate never truncates as integer division.
    // A peak of 8000 stays well within the 16-bit limit of 32767.
    pcm[i] = static_cast<int16_t>(8000 * std::sin(6.2831853 * 440.0 * i / rate));
  }
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = samples * 2;
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. A 2 s tone has 44100 samples, so 88200 data bytes and 88236 here.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

}  // namespace

TEST(AudioDevice, DummyDriverPlaysSoundsAndMusic) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir dir;
  // Two seconds keeps the tone from running out before the IsPlaying checks below.
  WriteTone(dir / "horn.wav", 2.0f);
  AudioDevice audio;
  ASSERT_TRUE(audio.Open()) << "SDL_AUDIODRIVER=dummy must always open";
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_EQ(audio.ChannelCount(), 16);

  engine::SoundId horn = audio.LoadSound(dir / "horn.wav");
  ASSERT_TRUE(horn.IsValid());
  EXPECT_EQ(audio.Play(horn, 2, 0.5f), 2);
  EXPECT_TRUE(audio.IsPlaying(2));
  const int any = audio.Play(horn);  // first free channel
  EXPECT_GE(any, 0);
  EXPECT_NE(any, 2);
  audio.SetChannelVolume(2, 0.1f);
  audio.Stop(2);
  EXPECT_FALSE(audio.IsPlaying(2));
  EXPECT_TRUE(audio.IsPlaying(any));

  LogCapture log;
  EXPECT_EQ(audio.Play(horn, 99), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "channel 99 does not exist"));
  // Unloading stops what still plays it, and the id goes stale.
  audio.UnloadSound(horn);
  EXPECT_FALSE(audio.IsPlaying(any));
  EXPECT_EQ(audio.Play(horn, 1), -1);
  EXPECT_FALSE(audio.LoadSound(dir / "missing.wav").IsValid());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioDevice: cannot load sound"));

  engine::MusicId music = audio.LoadMusic(dir / "horn.wav");
  ASSERT_TRUE(music.IsValid());
  EXPECT_TRUE(audio.PlayMusic(music));
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.SetMusicVolume(0.3f);
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  audio.UnloadMusic(music);
  EXPECT_FALSE(audio.PlayMusic(music));

  // Only one mixer at a time.
  AudioDevice second;
  EXPECT_FALSE(second.Open());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "another device is already open"));
  // Closing the first device lets the same second object, refused above, open on a retry.
  audio.Close();
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_TRUE(second.Open());
}

TEST(AudioDevice, NoSoundCardIsALoggedLineAndSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-audio", 1);
  TempDir dir;
  WriteTone(dir / "beep.wav", 0.1f);
  LogCapture log;
  AudioDevice audio;
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioDevice: no sound output"));
  EXPECT_TRUE(log.Contains("sound is off"));
  // Everything after that is a quiet no-op.
  engine::SoundId beep = audio.LoadSound(dir / "beep.wav");
  EXPECT_FALSE(beep.IsValid());
  EXPECT_EQ(audio.Play(beep, 0), -1);
  EXPECT_FALSE(audio.IsPlaying(0));
  EXPECT_FALSE(audio.PlayMusic(audio.LoadMusic(dir / "beep.wav")));
  audio.SetMusicVolume(1);
  audio.Stop(-1);
  audio.Close();
  // The variable is process-wide, so the dummy driver is put back for whatever test runs next.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

namespace {
// The left channel of what SDL's disk driver wrote (44.1 kHz stereo 16-bit, the device's format).
std::vector<int16_t> DiskAudioLeft(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> left(bytes.size() / 4);
  for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &bytes[i * 4], 2);
  return left;
}

// Hz of the stretch [from, to) by its rising zero crossings.
double ToneFrequency(const std::vector<int16_t>& s, size_t from, size_t to) {
  int rises = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (rises++ == 0) first = i;
      last = i;
    }
  return rises > 1 ? (rises - 1) * 44100.0 / static_cast<double>(last - first) : 0;
}
}  // namespace

// The mixer cannot change a sound's rate: the pitched loop resamples it as it plays. A 440 Hz
// tone at pitch 1.5 comes out at 660 Hz, seamless across the loop's end, at the channel's volume.
TEST(AudioDevice, APitchedLoopPlaysItsSoundFasterAndHigher) {
  TempDir dir;
  WriteTone(dir / "tone.wav", 0.25f);  // loops several times below
  const auto raw = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  {
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    audio.ReserveChannels(4);
    engine::SoundId tone = audio.LoadSound(dir / "tone.wav");
    ASSERT_TRUE(tone.IsValid());
    ASSERT_EQ(audio.PlayPitchedLoop(tone, 3, 1.0f), 3);
    audio.SetPitch(3, 1.5f);
    EXPECT_TRUE(audio.IsPlaying(3));
    EXPECT_EQ(audio.Play(tone), 4) << "a reserved channel is never picked as a free one";
    audio.Stop(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(audio.IsPlaying(3)) << "the loop goes on";
    audio.Stop(3);
    EXPECT_FALSE(audio.IsPlaying(3));
  }
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto left = DiskAudioLeft(raw);
  ASSERT_GT(left.size(), 44100u) << "the disk driver wrote less than a second";
  // Past the first block (the pitch was set right after the start), over several loop ends.
  EXPECT_NEAR(ToneFrequency(left, 8192, 8192 + 30000), 660.0, 6.0);
  int peak = 0;
  for (size_t i = 8192; i < 38192; ++i) peak = std::max(peak, std::abs(static_cast<int>(left[i])));
  EXPECT_NEAR(peak, 8000, 400) << "the tone's own level at volume 1";
}

// No rumble on this machine (a desktop, CI): a vibration is a logged no-op, said once on opening.
TEST(Haptics, WithoutARumbleDeviceVibratingIsALoggedNoOp) {
  LogCapture log;
  engine::Haptics haptics;
  if (haptics.Open()) GTEST_SKIP() << "this machine has a rumble device";
  haptics.Vibrate();
  haptics.Vibrate();
  EXPECT_EQ(haptics.Count(), 2);
  EXPECT_FALSE(haptics.HasRumble());
  EXPECT_EQ(log.Count("Haptics: no"), 1) << "said once, not at every vibration";
  EXPECT_EQ(log.Count("Haptics: vibrate (no device)"), 2);
}

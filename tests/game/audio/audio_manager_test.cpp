/*
 * Drives the audio manager over a recording output and a stepped clock, then checks which clips it
 * started and stopped, and how loudly. A test usually stores its settings, makes the manager, asks
 * for sounds and steps time, because an effect asked for now starts on a later frame. The output
 * gives two views of the result: an ordered list of plays, stops and vibrations, and the live
 * state of a single play. Stored volumes and the clock belong to the fixture's world, so they must
 * be set up through it and not through the manager.
 */
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/store/data_folder.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_output.h"
#include "test_support/game_fixture.h"

#include <cmath>

using namespace curbside;

namespace {

struct AudioManagerTest : GameFixture {
  std::shared_ptr<RecordingAudioOutput> output = std::make_shared<RecordingAudioOutput>();

  // A manager on a fresh object, started (its first frame has run).
  AudioManager& MakeManager() {
    // The output goes in before the component and its first frame, since the manager starts the
    // music during that frame and needs somewhere to play it.
    world->Publish<AudioOutput>(output);
    auto& audio = scene().CreateObject("AudioManager").AddComponent<AudioManager>();
    world->StepFrames(1);
    return audio;
  }
  // Reads the effects channel alone, so the music begun at start-up never shows up in the expected
  // lists.
  std::vector<std::string> Sfx() const { return output->Played(AudioSource::Sfx); }
  // Searches backwards so that the latest play of the clip wins. The -1 for "never played" lies
  // outside the volume range and so fails any comparison with a real volume.
  float LastVolume(const std::string& clip) const {
    for (auto it = output->Records().rbegin(); it != output->Records().rend(); ++it)
      if (it->action == "play" && it->clip == clip) return it->volume;
    return -1;
  }
  void Store(const char* key, nlohmann::json value) { world->Data().Save().Save(key, std::move(value)); }
};

}  // namespace

TEST_F(AudioManagerTest, OneNameStartsAtMostEveryHalfSecondWhileOtherNamesPlayInTheSameFrame) {
  auto& audio = MakeManager();
  audio.PlaySfx("ui_click");
  audio.PlaySfx("check_point");  // another name, same frame
  world->StepSeconds(0.3);
  audio.PlaySfx("ui_click");  // 0.3 s after the first: dropped
  // The half second counts from the last accepted request. Had the dropped one at 0.3 s restarted
  // it, only 0.3 s would have passed by the next call and that would be dropped too.
  world->StepSeconds(0.3);
  audio.PlaySfx("ui_click");  // 0.6 s after the first: plays
  world->StepFrames(1);
  EXPECT_EQ(Sfx(), (std::vector<std::string>{"ui_click", "check_point", "ui_click"}));
}

TEST_F(AudioManagerTest, TheLimitRunsOnUnscaledTimeSoAPausedGameStillHearsItsScreens) {
  auto& audio = MakeManager();
  world->GetClock().SetTimeScale(0);  // an ad break
  audio.PlaySfx("ui_click");
  // With a time scale of 0 only unscaled time moves on here, so the second click passes the limit,
  // and both clicks start, only if neither wait uses scaled time.
  world->StepSeconds(0.6);
  audio.PlaySfx("ui_click");
  world->StepFrames(1);
  EXPECT_EQ(Sfx(), (std::vector<std::string>{"ui_click", "ui_click"}));
}

TEST_F(AudioManagerTest, AnEffectStartsOnTheNextFrameOrAfterItsDelay) {
  auto& audio = MakeManager();
  audio.PlaySfx("check_point");
  EXPECT_TRUE(Sfx().empty()) << "a delay of 0 still waits for the next frame";
  world->StepFrames(1);
  EXPECT_EQ(Sfx().size(), 1u);
  // The last argument is the delay in seconds: nothing new has started at 0.4 s, and the coin has
  // by 0.6 s.
  audio.PlaySfx("Coin", 1, true, false, 0.5);
  world->StepSeconds(0.4);
  EXPECT_EQ(Sfx().size(), 1u);
  world->StepSeconds(0.2);
  EXPECT_EQ(Sfx().back(), "Coin");
}

TEST_F(AudioManagerTest, AMissingClipIsLoggedOnceThenSilent) {
  engine::LogCapture log;
  auto& audio = MakeManager();
  audio.PlaySfx("no_such_clip");
  // Waits out the half-second limit so that the second request gets as far as the clip lookup.
  // Otherwise a single log line would prove nothing about the cache.
  world->StepSeconds(0.6);
  audio.PlaySfx("no_such_clip");
  world->StepFrames(2);
  EXPECT_EQ(log.Count("audioclip not found Sounds/Sfx/no_such_clip"), 1);
  EXPECT_TRUE(Sfx().empty());
  // The failed lookup is itself remembered, as an entry of length 0.
  EXPECT_TRUE(audio.IsCached("no_such_clip"));
  EXPECT_EQ(audio.GetLength("no_such_clip"), 0);
}

TEST_F(AudioManagerTest, ClipsAreCachedAndKnowTheirLength) {
  auto& audio = MakeManager();
  // Counted once the manager has started, which leaves out whatever it loaded on its way up.
  int loads = output->LoadCount();
  audio.PlaySfx("check_point");
  world->StepSeconds(0.6);
  audio.PlaySfx("check_point");
  world->StepFrames(1);
  EXPECT_EQ(output->LoadCount(), loads + 1);
  EXPECT_NEAR(audio.GetLength("check_point"), 0.5, 0.05);
  audio.ClearCacheClip();
  EXPECT_FALSE(audio.IsCached("check_point"));
}

TEST_F(AudioManagerTest, EveryEffectReadsTheStoredVolume) {
  Store("SFX_VOLUME", 0.5);
  auto& audio = MakeManager();
  audio.PlaySfx("check_point");
  world->StepFrames(1);
  EXPECT_FLOAT_EQ(LastVolume("check_point"), 0.5f);
  // Switched off but not saved: the next effect reads the stored half again.
  audio.ChangeSFXSound(false);
  audio.PlaySfx("Coin", 0.5f);
  world->StepFrames(1);
  // The 0.5 asked for times the stored 0.5 gives 0.25. A result of 0 would mean the unsaved switch
  // had reached the effect.
  EXPECT_FLOAT_EQ(LastVolume("Coin"), 0.25f);
}

TEST_F(AudioManagerTest, AFreshInstallSavesItsDefaultsNeverNotRead) {
  {
    // The inner scope ends this reference before the relaunch, after which the test reads the save
    // through the new world.
    auto& audio = MakeManager();
    // The settings screen opened first: only the music was read and moved.
    audio.BgmVolume();
    audio.SetBgmVolume(0.3f);
    audio.Save();
  }
  Relaunch();
  auto& save = world->Data().Save();
  // The fallback of -2 tells a key that was never written from one holding -1, the value that
  // stands for a volume not yet read.
  EXPECT_FLOAT_EQ(save.Get<float>("BGM_VOLUME", -2), 0.3f);
  // Neither this volume nor the voice volume was read before the save, yet both must be written as
  // the full default.
  EXPECT_FLOAT_EQ(save.Get<float>("SFX_VOLUME", -2), 1.0f);
  EXPECT_FLOAT_EQ(save.Get<float>("VOICE_VOLUME", -2), 1.0f);
}

TEST_F(AudioManagerTest, AVolumeOutsideZeroToOneIsLoggedAndTheDefaultUsed) {
  engine::LogCapture log;
  Store("SFX_VOLUME", -1);  // what an older build saved before reading
  auto& audio = MakeManager();
  EXPECT_FLOAT_EQ(audio.SfxVolume(), 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"SFX_VOLUME\" holds -1"));
}

TEST_F(AudioManagerTest, TheStoredMusicVolumeAppliesFromTheStartAndTheSliderMovesIt) {
  Store("BGM_VOLUME", 0.4);
  auto& audio = MakeManager();
  ASSERT_TRUE(audio.MusicPlay());
  auto* music = output->State(*audio.MusicPlay());
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(output->Played(AudioSource::Music), std::vector<std::string>{"lazyHiphop"});
  // Music plays at a tenth of its setting: 0.4 becomes 0.04, and the slider's 0.8 becomes 0.08
  // below.
  EXPECT_NEAR(music->volume, 0.04f, 1e-6);
  audio.ChangeMusicVolume(0.8f);
  EXPECT_NEAR(output->State(*audio.MusicPlay())->volume, 0.08f, 1e-6);
  // The slider's change is in the save without a call to Save().
  EXPECT_FLOAT_EQ(world->Data().Save().Get<float>("BGM_VOLUME", -2), 0.8f);
}

TEST_F(AudioManagerTest, TheEngineFollowsTheSpeed) {
  struct Case {
    float speed, volume, pitch;
  };
  auto& audio = MakeManager();
  audio.PlayCarEngineSound();
  ASSERT_TRUE(audio.EnginePlay());
  // At these speeds the pitch is 1 + speed / 60, so 15 gives 1.25 and 30 gives 1.5. The volume
  // does not grow with speed: it is 0 at rest and 0.3 at both moving speeds.
  for (Case c : {Case{0, 0, 1}, Case{15, 0.3f, 1.25f}, Case{30, 0.3f, 1.5f}}) {
    audio.UpdateCarEngineSound(c.speed);
    auto* engine = output->State(*audio.EnginePlay());
    ASSERT_NE(engine, nullptr);
    EXPECT_FLOAT_EQ(engine->volume, c.volume) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(engine->pitch, c.pitch) << "speed " << c.speed;
    EXPECT_TRUE(engine->loop);
  }
  // The effects volume scales the engine as well.
  audio.SetSfxVolume(0.5f);
  audio.UpdateCarEngineSound(15);
  // The moving car's 0.3 times the effects volume of 0.5.
  EXPECT_FLOAT_EQ(output->State(*audio.EnginePlay())->volume, 0.15f);
}

TEST_F(AudioManagerTest, StoppingTheSquealLeavesOtherEffectsSounding) {
  auto& audio = MakeManager();
  audio.PlayNamed("CashRegister");
  audio.PlaySound("SoundTireSqueal");
  world->StepFrames(1);
  ASSERT_EQ(Sfx().size(), 2u);
  // Either of two clips may be chosen, so the checks below take the name from what actually
  // played.
  EXPECT_TRUE(Sfx()[1] == "car_screech_1" || Sfx()[1] == "car_screech_2") << Sfx()[1];
  audio.StopSound("SoundTireSqueal");
  std::vector<std::string> stopped;
  for (auto& r : output->Records())
    if (r.action == "stop") stopped.push_back(r.clip);
  EXPECT_EQ(stopped, std::vector<std::string>{Sfx()[1]});
  audio.StopSfx();  // the whole channel
  // The records still hold the squeal's stop, so the refilled list contains it again. That is why
  // only its last entry is checked.
  stopped.clear();
  for (auto& r : output->Records())
    if (r.action == "stop") stopped.push_back(r.clip);
  EXPECT_EQ(stopped.back(), "Cash Register");
}

TEST_F(AudioManagerTest, UpgradePlaysOnceAtATimeButAlwaysMovesTheCamera) {
  auto& audio = MakeManager();
  int moves = 0;
  audio.PlaySfx("upgrade", 1, true, false, 1.0, [&] { ++moves; });
  world->StepSeconds(0.6);
  // At 0.6 s this is past the half-second limit but finds the first request still waiting for its
  // 1.0 s. By 1.2 s both callbacks have run, while the clip has started once.
  audio.PlaySfx("upgrade", 1, true, false, 0, [&] { ++moves; });  // the first still waits
  world->StepSeconds(0.6);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(Sfx(), std::vector<std::string>{"upgrade"});
}

TEST_F(AudioManagerTest, MusicAndVoiceChannels) {
  Store("VOICE_VOLUME", 0.5);
  auto& audio = MakeManager();
  audio.PlayBgm("lazyHiphop", 0.5f);
  audio.PlayBgm("lazyHiphop", 0.5f);  // already playing: not started again
  // No frame is stepped before this check: music on this channel starts within the call, unlike an
  // effect.
  EXPECT_EQ(output->Played(AudioSource::Bgm).size(), 1u);
  audio.StopBgm(true);
  audio.PlayBgm("lazyHiphop");
  EXPECT_EQ(output->Played(AudioSource::Bgm).size(), 2u);
  // No voice line ships: a missing voice plays nothing and lasts 0 s.
  EXPECT_EQ(audio.PlayVoice("no_such_voice"), 0);
  audio.m_VoicePath = "Sounds/Sfx";
  // Points at a clip that does exist, through the folder set above. The call returns the clip's
  // length in seconds.
  EXPECT_NEAR(audio.PlayVoice("check_point_customer_voice_1"), 0.4, 0.02);
  EXPECT_FLOAT_EQ(LastVolume("check_point_customer_voice_1"), 0.5f);
}

TEST_F(AudioManagerTest, VibrationFollowsTheSetting) {
  auto& audio = MakeManager();
  audio.Vibrate();
  // The first vibration ran with nothing stored, so the setting defaults to on. Storing false
  // after the manager has started still counts, because the setting is read at each call.
  Store("Vibration", false);
  audio.Vibrate();
  EXPECT_EQ(audio.VibrationCount(), 1);
  int vibrations = 0;
  for (auto& r : output->Records()) vibrations += r.action == "vibrate";
  EXPECT_EQ(vibrations, 1);
}

TEST_F(AudioManagerTest, TheManagerAnswersGameplaysFeedbackUnlessSomeoneAlreadyDoes) {
  auto& audio = MakeManager();
  // The cast brings both pointers to the same base type, so they can be compared.
  EXPECT_EQ(world->Get<GameFeedback>(), static_cast<GameFeedback*>(&audio));
  FeedbackOf(*world).PlaySound("PlaySfxCheckPointCash");
  world->StepFrames(1);
  EXPECT_EQ(Sfx(), std::vector<std::string>{"check_point_cash"});
  // Destroying the object must withdraw both services by the next frame, and the reference to the
  // manager must not be used after that.
  scene().Destroy(audio.gameObject());
  world->StepFrames(1);
  EXPECT_EQ(world->Get<GameFeedback>(), nullptr);
  EXPECT_EQ(world->Get<AudioManager>(), nullptr);
}

TEST_F(AudioManagerTest, EveryNamedEffectHasAShippedClip) {
  const char* operations[] = {"ClickButton", "CloseButton", "PlayButtonTapSfx", "PlayMusicWin", "PlayMusicLose",
                              "ReviveCountDown", "PlaySfxClickShowRoom", "PlaySfxClickMap", "PlaySfxClickUnlock",
                              "PlaySfxClickPurchase", "PlaySfxClickSelect", "SoundTireSqueal", "PlaySoundCarStart",
                              "PlaySfxCarStop", "SoundPickUp", "PlaySfxCustomerClose", "PlaySfxCustomerRandom",
                              "PlaySfxCheckPoint", "PlaySfxCheckPointCash", "CashRegister", "CarCrash", "TrainHorn",
                              "SoundCarHorn", "SoundLuckyWheelResult", "SoundRewardCoin"};
  engine::LogCapture log;
  auto& audio = MakeManager();
  for (const char* op : operations) {
    auto clips = AudioManager::ClipsOfOperation(op);
    // A lone clip bearing the operation's own name is taken as the sign that the name has no
    // mapping.
    EXPECT_FALSE(clips.size() == 1 && clips[0] == op) << op << " is no named effect";
    for (auto& clip : clips) audio.CacheSfx(clip);
  }
  // These two are missing from the list above because they are reached by clip name, not through
  // an operation.
  audio.CacheSfx({"upgrade", audio.carEngineClip});
  EXPECT_FALSE(log.Contains("audioclip not found")) << "a named effect has no clip";
}

// A headless game hands every play and stop to its trace and keeps none: over hours of play a
// kept list would grow without a reader. The plays themselves still run and end.
TEST_F(AudioManagerTest, AnOutputThatKeepsNoRecordsStillHandsEachOneOn) {
  // Switched off before the manager starts, or the music's first play would be kept and the list
  // would not be empty.
  output->keepRecords = false;
  std::vector<std::string> seen;
  output->onRecord = [&seen](const AudioRecord& r) { seen.push_back(r.action + " " + r.clip); };
  auto& audio = MakeManager();
  seen.clear();  // the music's start
  audio.PlaySfx("check_point");
  world->StepFrames(2);
  audio.Vibrate();
  EXPECT_TRUE(output->Records().empty());
  // A vibration carries no clip name, hence the trailing space.
  EXPECT_EQ(seen, (std::vector<std::string>{"play check_point", "vibrate "}));
}

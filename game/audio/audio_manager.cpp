/*
 * Turns sound requests by name into plays on one AudioOutput and keeps the returned ids so that
 * running sounds can be stopped, paused or changed later. An effect passes the rate limit, waits
 * in a routine, is looked up in the clip cache and then starts; Update drops its id once it has
 * ended. Voices and the engine loop share that cache, while the music track and the Bgm channel
 * each own a separate clip. Output() picks the output on first use. Awake claims the world's
 * registration, and OnDestroy undoes it only for the manager that holds it.
 */
#include "game/audio/audio_manager.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"

#include <algorithm>
#include <unordered_map>

namespace curbside {

AudioManager* AudioManager::Current(engine::World& world) { return world.Get<AudioManager>(); }

// The first manager in a world wins. A second one logs and returns before registering anything, so
// lookups keep reaching the first.
void AudioManager::Awake() {
  auto& world = GetWorld();
  if (auto* other = world.Get<AudioManager>(); other && other != this) {
    engine::Log::Error("AudioManager: a second manager in one world is ignored");
    return;
  }
  world.Register<AudioManager>(this);
  // Whoever answered the seam before (a test's recorder) keeps it.
  if (!world.Get<GameFeedback>()) world.Register<GameFeedback>(this);
}

void AudioManager::OnDestroy() {
  auto& world = GetWorld();
  // An ignored second manager leaves here; going on would take away the registration of the one in
  // use.
  if (world.Get<AudioManager>() != this) return;
  // Unloading a clip silences its plays; nothing is stopped one by one, so a run's trace ends with
  // its last save, not with the sounds of the teardown.
  if (_output) {
    // Entries without a value are clips remembered as missing, so there is nothing to unload for
    // them.
    for (auto& [name, clip] : m_AudioDict)
      if (clip) _output->Unload(*clip);
    if (_musicClip) _output->Unload(*_musicClip);
    if (_bgmClip) _output->Unload(*_bgmClip);
  }
  m_AudioDict.clear();
  world.Unregister<AudioManager>(this);
  world.Unregister<GameFeedback>(static_cast<GameFeedback*>(this));
}

// The choice is made once and kept. An AudioOutput has to be published in the world before the
// first call, because afterwards the manager stays with its own recording output.
AudioOutput& AudioManager::Output() {
  if (_output) return *_output;
  if (auto* published = GetWorld().Get<AudioOutput>()) {
    _output = published;
  } else {
    _ownOutput = std::make_unique<RecordingAudioOutput>();
    _output = _ownOutput.get();
  }
  return *_output;
}

void AudioManager::Start() {
  StopAllRoutines();
  // Called for its side effect: the output is chosen even when the music file is missing, and
  // GetLength, being const, cannot choose it itself.
  Output();
  StartMusicTrack();
}

// The stored music volume reaches the track from the first frame, not only once the slider moves.
void AudioManager::StartMusicTrack() {
  // A track that already has a play id is left alone. When Play gives a negative id the clip is
  // kept, so another call can try again without reading the file.
  if (_musicPlay) return;
  if (!_musicClip) _musicClip = LoadClip(m_BgmPath, lazyHiphopClip, /*music=*/true);
  if (!_musicClip) return;
  // The track runs at a tenth of the music volume: a stored 0.8 plays at 0.08. ChangeMusicVolume
  // uses the same divisor, so keep the two in step.
  int play = Output().Play(AudioSource::Music, *_musicClip, BgmVolume() / 10.0f, /*loop=*/true);
  if (play >= 0) _musicPlay = play;
}

void AudioManager::Update() {
  // Unscaled time keeps the output running while the game's time scale is 0.
  Output().Tick(GetWorld().GetClock().UnscaledDeltaTime());
  // Ended plays are dropped so the lists don't grow and StopSfx finds only ids that were still
  // playing at the last update. Erasing returns the next entry, which is why the loop header does
  // not advance.
  for (auto it = _sfxPlays.begin(); it != _sfxPlays.end();) {
    auto& plays = it->second;
    plays.erase(std::remove_if(plays.begin(), plays.end(), [this](int p) { return !Output().IsPlaying(p); }),
                plays.end());
    it = plays.empty() ? _sfxPlays.erase(it) : std::next(it);
  }
}

void AudioManager::OnApplicationPause(bool paused) {
  if (_musicPlay) Output().Pause(*_musicPlay, paused);
  if (_enginePlay) Output().Pause(*_enginePlay, paused);
}

// ---- volumes

float AudioManager::ReadVolume(const char* key, float fallback, float& field) {
  auto& world = GetWorld();
  // Without a data store the fallback stands in for the save. The result also lands in `field`,
  // which the setters change and Save() writes.
  field = world.HasData() ? world.Data().Save().Get<float>(key, fallback) : fallback;
  // Written as a negated range test so that NaN fails too: every ordered comparison with NaN is
  // false. A stored -1 or 1.5 is likewise replaced by the fallback.
  if (!(field >= 0.0f && field <= 1.0f)) {
    engine::Log::Error("AudioManager: \"{}\" holds {}, not a volume from 0 to 1; using {}", key, field, fallback);
    field = fallback;
  }
  return field;
}

float AudioManager::BgmVolume() { return ReadVolume(PREF_BGM_VOLUME, DefaultBgmVolume, _bgmVolume); }

void AudioManager::SetBgmVolume(float value) {
  _bgmVolume = std::clamp(value, 0.0f, 1.0f);
  // Uses the same three factors as PlayBgm, so the scale given for the current piece survives a
  // volume change. The looping music track is not touched here.
  if (_bgmPlay) Output().SetVolume(*_bgmPlay, _bgmVolumeScale * DefaultBgmVolumeScale * _bgmVolume);
}

float AudioManager::SfxVolume() { return ReadVolume(PREF_SFX_VOLUME, DefaultSfxVolume, _sfxVolume); }

// Effects already sounding keep their level. The engine loop picks up the new value at its next
// update, since that uses the remembered volume.
void AudioManager::SetSfxVolume(float value) { _sfxVolume = std::clamp(value, 0.0f, 1.0f); }

float AudioManager::VoiceVolume() { return ReadVolume(PREF_VOICE_VOLUME, DefaultVoiceVolume, _voiceVolume); }

void AudioManager::SetVoiceVolume(float value) { _voiceVolume = std::clamp(value, 0.0f, 1.0f); }

void AudioManager::ChangeBGSound(bool state) { SetBgmVolume(state ? 0.5f : 0.0f); }

void AudioManager::ChangeSFXSound(bool state) { SetSfxVolume(state ? 1.0f : 0.0f); }

void AudioManager::ChangeMusicVolume(float value) {
  SetBgmVolume(value);
  // SetBgmVolume clamps only its own copy, so the raw value is clamped again here: 1.4 gives the
  // track 0.1.
  if (_musicPlay) Output().SetVolume(*_musicPlay, std::clamp(value, 0.0f, 1.0f) / 10.0f);
  Save();
}

void AudioManager::Save() {
  auto& world = GetWorld();
  if (!world.HasData()) return;
  auto& save = world.Data().Save();
  // A volume still "not read" would be stored as -1 and read back as -1 next time.
  if (_bgmVolume < 0) BgmVolume();
  if (_sfxVolume < 0) SfxVolume();
  if (_voiceVolume < 0) VoiceVolume();
  save.SaveAll({{PREF_BGM_VOLUME, _bgmVolume}, {PREF_SFX_VOLUME, _sfxVolume}, {PREF_VOICE_VOLUME, _voiceVolume}});
}

// ---- effects

bool AudioManager::CanPlaySound(const std::string& audioName) {
  // Asking is not free of effects: a yes records the time, so a caller that asks first and then
  // calls PlaySfx has its own request dropped. A refusal leaves the time alone. After a play at
  // 10.0 s, 10.3 is refused and 10.5 accepted.
  double now = GetWorld().GetClock().UnscaledTime();
  auto it = soundFxLimit.find(audioName);
  // A hair under the limit still counts as the limit: frame times add up in binary fractions.
  if (it != soundFxLimit.end() && now - it->second < kSoundFxLimit - 1e-6) return false;
  soundFxLimit[audioName] = now;
  return true;
}

void AudioManager::PlaySfx(const std::string& audioName, float volumeScale, bool oneShot, bool isLoop, double delay,
                           std::function<void()> actionMoveCam) {
  if (!CanPlaySound(audioName)) return;
  StartRoutine(SfxRoutine(audioName, volumeScale, oneShot, isLoop, delay, std::move(actionMoveCam)), "PlaySfx");
}

// The parameters are taken by value because the routine outlives the call that started it;
// references to the caller's strings could dangle after the first wait.
engine::Routine AudioManager::SfxRoutine(std::string audioName, float volumeScale, bool oneShot, bool isLoop,
                                         double delay, std::function<void()> actionMoveCam) {
  bool upgrade = audioName == "upgrade";
  if (upgrade) {
    // Comes before the guard, so an upgrade request that finds another one pending still moves the
    // camera.
    if (actionMoveCam) actionMoveCam();
    if (isPlayingUpgrade) co_return;
    // Held until the clip has been started, not until it ends. With a delay of 2 seconds, a
    // request one second later passes the rate limit but stops at this flag.
    isPlayingUpgrade = true;
  }
  if (delay > 0) co_await engine::WaitSeconds{delay};
  else co_await engine::WaitFrames{1};
  CacheClip(m_SfxPath, audioName);
  // Read after the wait, so a volume saved during the delay counts. A scale of 0.5 with a stored
  // 0.8 and a default scale of 1 gives 0.4.
  float volume = volumeScale * SfxVolume() * DefaultSfxVolumeScale;
  auto& clip = m_AudioDict[audioName];
  if (clip && (oneShot || isLoop)) {
    // `oneShot` wins over `isLoop`, and it defaults to true, so a looping effect has to pass false
    // for it. With both false the clip is only cached.
    int play = Output().Play(AudioSource::Sfx, *clip, volume, isLoop && !oneShot);
    if (play >= 0) _sfxPlays[audioName].push_back(play);
  }
  if (upgrade) isPlayingUpgrade = false;
}

void AudioManager::PlaySfx(const std::vector<std::string>& audioNames, float volumeScale) {
  if (audioNames.empty()) return;
  // The rate limit applies to the drawn name, not to the group: car_screech_2 can start right
  // after car_screech_1.
  PlaySfx(audioNames[static_cast<size_t>(_random.Range(0, static_cast<int>(audioNames.size())))], volumeScale);
}

void AudioManager::StopSfx() {
  Output().StopSource(AudioSource::Sfx);
  _sfxPlays.clear();
}

void AudioManager::StopSfx(const std::string& audioName) {
  auto it = _sfxPlays.find(audioName);
  if (it == _sfxPlays.end()) return;
  for (int play : it->second) Output().Stop(play);
  _sfxPlays.erase(it);
}

void AudioManager::StopSound(std::string_view name) {
  // PlayNamed may have drawn any one of the operation's clips, so all of them are stopped; those
  // without a tracked play are skipped.
  for (auto& clip : ClipsOfOperation(std::string(name))) StopSfx(clip);
}

double AudioManager::GetLength(const std::string& audioName) const {
  auto it = m_AudioDict.find(audioName);
  // Never loads anything: a clip that is uncached or missing gives 0, so cache it first when the
  // length matters.
  if (it == m_AudioDict.end() || !it->second || !_output) return 0;
  return _output->Length(*it->second);
}

void AudioManager::CacheSfx(const std::vector<std::string>& audioNames) {
  for (auto& name : audioNames) CacheSfx(name);
}

// ---- cache

std::optional<int> AudioManager::LoadClip(const std::string& folder, const std::string& audioName, bool music) {
  std::string base = folder + "/" + audioName;
  for (const char* ext : {".wav", ".ogg"}) {
    if (!music && std::string_view(ext) == ".ogg") break;  // effects are mixer chunks: WAV only
    if (auto bytes = engine::Resources::TryLoadBytes(base + ext)) {
      // The first file found decides. If the output cannot read a .wav, the search ends there
      // without trying the .ogg.
      if (auto clip = Output().Load(*bytes, audioName)) return clip;
      engine::Log::Error("AudioManager: cannot read the clip {}{}", base, ext);
      return std::nullopt;
    }
  }
  engine::Log::Error("audioclip not found {}", base);
  return std::nullopt;
}

void AudioManager::CacheClip(const std::string& path, const std::string& audioName) {
  // The cache is keyed by name alone, so `path` matters only the first time a name is asked for.
  if (m_AudioDict.count(audioName)) return;
  // A missing clip is remembered as missing: logged once, then silence without a retry.
  m_AudioDict[audioName] = LoadClip(path, audioName, /*music=*/false);
}

void AudioManager::ClearCacheClip(const std::string& audioName, bool unloadClip) {
  auto it = m_AudioDict.find(audioName);
  if (it == m_AudioDict.end()) return;
  if (unloadClip && it->second) {
    // Stops the plays before their clip is unloaded, so no tracked id is left pointing at a clip
    // that is gone.
    StopSfx(audioName);
    Output().Unload(*it->second);
  }
  // Also forgets a remembered miss, so the next request looks for the file again.
  m_AudioDict.erase(it);
}

void AudioManager::ClearCacheClip() {
  for (auto& [name, clip] : m_AudioDict) {
    if (!clip) continue;
    StopSfx(name);
    Output().Unload(*clip);
  }
  m_AudioDict.clear();
}

// ---- voice

double AudioManager::PlayVoice(const std::string& audioName, float volumeScale, bool playOneShot) {
  CacheClip(m_VoicePath, audioName);
  auto& clip = m_AudioDict[audioName];
  if (!clip) return 0;
  float volume = VoiceVolume() * DefaultVoiceVolume * volumeScale;
  // A voice that is not a one-shot replaces the previous such voice. One-shots may overlap and are
  // not remembered, so a later SetVoicePitch does not reach them.
  if (!playOneShot && _voicePlay) Output().Stop(*_voicePlay);
  int play = Output().Play(AudioSource::Voice, *clip, volume, false);
  if (play >= 0) {
    Output().SetPitch(play, _voicePitch);
    if (!playOneShot) _voicePlay = play;
  }
  // The length comes back even when no play was started; only a missing clip gives 0.
  return Output().Length(*clip);
}

void AudioManager::SetVoicePitch(float pitch) {
  _voicePitch = pitch;
  if (_voicePlay) Output().SetPitch(*_voicePlay, pitch);
}

// ---- music

void AudioManager::PlayBgm(const std::string& audioName, float volumeScale) {
  _bgmVolumeScale = volumeScale;
  float volume = _bgmVolumeScale * BgmVolume() * DefaultBgmVolumeScale;
  // Three cases: the same piece still playing just takes the new volume, the same piece stopped
  // restarts from the loaded clip, and another name unloads the old clip before loading its own.
  if (_bgmClip) {
    if (_bgmName == audioName) {
      if (_bgmPlay && Output().IsPlaying(*_bgmPlay)) {
        Output().SetVolume(*_bgmPlay, volume);
      } else {
        int play = Output().Play(AudioSource::Bgm, *_bgmClip, volume, true);
        _bgmPlay = play >= 0 ? std::optional<int>(play) : std::nullopt;
      }
      return;
    }
    StopBgm(true);
  }
  _bgmClip = LoadClip(m_BgmPath, audioName, /*music=*/true);
  if (!_bgmClip) return;
  _bgmName = audioName;
  int play = Output().Play(AudioSource::Bgm, *_bgmClip, volume, true);
  _bgmPlay = play >= 0 ? std::optional<int>(play) : std::nullopt;
}

void AudioManager::StopBgm(bool clearClip) {
  if (_bgmPlay) Output().Stop(*_bgmPlay);
  _bgmPlay.reset();
  // Without `clearClip` the clip and its name stay, which lets PlayBgm restart the same piece
  // without reading the file.
  if (clearClip && _bgmClip) {
    Output().Unload(*_bgmClip);
    _bgmClip.reset();
    _bgmName.clear();
  }
}

void AudioManager::SetPauseBgm(bool paused) {
  m_PauseBgm = paused;
  if (_bgmPlay) Output().Pause(*_bgmPlay, paused);
}

// ---- engine

void AudioManager::PlayCarEngineSound() {
  if (_enginePlay && Output().IsPlaying(*_enginePlay)) return;
  CacheClip(m_SfxPath, carEngineClip);
  auto& clip = m_AudioDict[carEngineClip];
  if (!clip) return;
  // Starts at the level last computed by UpdateCarEngineSound. That is 0 at first, so the loop is
  // silent until the car moves.
  int play = Output().Play(AudioSource::Engine, *clip, _engineVolume, /*loop=*/true);
  if (play < 0) return;
  _enginePlay = play;
  Output().SetPitch(play, _enginePitch);
}

void AudioManager::UpdateCarEngineSound(float carSpeed) {
  // The effects volume scales the engine too: an effects slider at 0 silences the car as well.
  float sfx = _sfxVolume >= 0 ? _sfxVolume : SfxVolume();
  // With the effects volume at 0.5 and a default scale of 1, a moving car gets 0.15. At speed 15
  // the pitch is 1.25.
  _engineVolume = carSpeed > 0 ? kEngineVolume * sfx * DefaultSfxVolumeScale : 0.0f;
  _enginePitch = 1.0f + (carSpeed / 15.0f) * 0.25f;
  // The level and pitch are stored even with no loop running, so a loop started later begins with
  // them.
  if (!_enginePlay) return;
  Output().SetVolume(*_enginePlay, _engineVolume);
  Output().SetPitch(*_enginePlay, _enginePitch);
}

void AudioManager::StopCarEngineSound() {
  if (_enginePlay) Output().Stop(*_enginePlay);
  _enginePlay.reset();
}

// ---- named effects and haptics

std::vector<std::string> AudioManager::ClipsOfOperation(const std::string& nameOrClip) {
  // Several clips under one operation are alternatives, of which PlayNamed plays one, not a
  // sequence.
  static const std::unordered_map<std::string, std::vector<std::string>> operations = {
      {"ClickButton", {"ui_click"}},
      {"CloseButton", {"CloseBtn"}},
      {"PlayButtonTapSfx", {"sfx_button_tap"}},
      {"PlayMusicWin", {"music_win"}},
      {"PlayMusicLose", {"music_lose"}},
      {"ReviveCountDown", {"ReviveCountdown"}},
      {"PlaySfxClickShowRoom", {"ui_click_showroom"}},
      {"PlaySfxClickMap", {"ui_click_map"}},
      {"PlaySfxClickUnlock", {"ui_unlock"}},
      {"PlaySfxClickPurchase", {"ui_purchase"}},
      {"PlaySfxClickSelect", {"ui_select"}},
      {"SoundTireSqueal", {"car_screech_1", "car_screech_2"}},
      {"PlaySoundCarStart", {"bike_accelerate"}},
      {"PlaySfxCarStop", {"bike_stop"}},
      {"SoundPickUp", {"Pickup_snd"}},
      {"PlaySfxCustomerClose", {"check_point_customer_close"}},
      {"PlaySfxCustomerRandom",
       {"check_point_customer_voice_1", "check_point_customer_voice_2", "check_point_customer_voice_3"}},
      {"PlaySfxCheckPoint", {"check_point"}},
      {"PlaySfxCheckPointCash", {"check_point_cash"}},
      {"CashRegister", {"Cash Register"}},
      {"CarCrash", {"car_crash"}},
      {"TrainHorn", {"trainHorn"}},
      {"SoundCarHorn", {"bike_horn"}},
      {"SoundLuckyWheelResult", {"LuckyWheelResult"}},
      {"SoundRewardCoin", {"Coin"}},
  };
  auto it = operations.find(nameOrClip);
  // An unknown name passes through as a clip name, so a misspelt operation shows up only as a clip
  // that was not found.
  return it == operations.end() ? std::vector<std::string>{nameOrClip} : it->second;
}

void AudioManager::PlayNamed(const std::string& nameOrClip) {
  auto clips = ClipsOfOperation(nameOrClip);
  if (clips.size() == 1) PlaySfx(clips.front());
  else PlaySfx(clips);
}

void AudioManager::Vibrate() {
  // Checked before counting, so VibrationCount covers only the vibrations sent to the output.
  if (!VibrationOn(GetWorld())) return;
  ++_vibrations;
  Output().Vibrate();
}

}  // namespace curbside

#pragma once
// The one place that plays sound, once per world: named effects on the effects channel with a
// per-name rate limit, the music and voice channels, the looping music track, the engine loop of
// the player's car, and the phone's vibration. It answers gameplay's GameFeedback (registered in
// the world while it lives); app/ forwards the screens' GameSounds to it.
//
// Clips load on first use from the shipped "Sounds/Sfx", "Sounds/Bgm" and "Sounds/Voice" folders
// (WAV, or OGG for music) and stay cached; a missing clip is logged once and then plays as
// silence. The sound goes to the world's AudioOutput (the mixer in a window); without one the
// manager keeps a RecordingAudioOutput of its own, so tests and headless runs hear nothing and
// can read what would have played.
//
// Volumes live in the save under "BGM_VOLUME", "SFX_VOLUME", "VOICE_VOLUME" (default 1); every
// effect and voice reads its volume from the save again, so a volume set without Save() lasts
// until the next play. Main thread only.
#include "engine/core/random.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/audio/audio_output.h"
#include "game/core/game_feedback.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace curbside {

class AudioManager : public engine::Component, public GameFeedback {
 public:
  static constexpr const char* PREF_BGM_VOLUME = "BGM_VOLUME";
  static constexpr const char* PREF_SFX_VOLUME = "SFX_VOLUME";
  static constexpr const char* PREF_VOICE_VOLUME = "VOICE_VOLUME";
  // The same name may not start again within this many seconds.
  static constexpr double kSoundFxLimit = 0.5;
  // The engine loop's level while the car moves, before the effects volume scales it.
  static constexpr float kEngineVolume = 0.3f;

  // The registered manager of `world`, or nullptr.
  static AudioManager* Current(engine::World& world);

  float DefaultBgmVolume = 1, DefaultSfxVolume = 1, DefaultVoiceVolume = 1;
  float DefaultBgmVolumeScale = 1, DefaultSfxVolumeScale = 1, DefaultVoiceVolumeScale = 1;
  std::string m_BgmPath = "Sounds/Bgm";
  std::string m_SfxPath = "Sounds/Sfx";
  std::string m_VoicePath = "Sounds/Voice";
  std::string m_ButtonTapSfx = "sfx_button_tap";
  // The clips of the second music source and of the engine loop.
  std::string lazyHiphopClip = "lazyHiphop";
  std::string carEngineClip = "car_engine_loop";
  // The traffic warning belongs to the popups; they set it.
  std::function<void(bool)> showWarning;

  // Volumes. The getters read the save (and remember the value); the setters change the channel
  // now and are kept only by Save().
  float BgmVolume();
  void SetBgmVolume(float value);
  float SfxVolume();
  void SetSfxVolume(float value);
  float VoiceVolume();
  void SetVoiceVolume(float value);
  void ChangeBGSound(bool state);
  void ChangeSFXSound(bool state);
  // The settings' music slider: the music channel and the music track (at a tenth), then saved.
  void ChangeMusicVolume(float value);
  // Writes the three volumes in one save; a volume not read yet is read first, so a fresh install
  // stores its defaults, never "not read".
  void Save();

  // Effects. A request within kSoundFxLimit of the same name's last accepted one is dropped (the
  // limit runs on unscaled time, so a screen's sound still plays while the game is paused at time
  // scale 0). The clip starts one frame later at the earliest, `delay` seconds of game time when
  // given. "upgrade" plays once at a time; `actionMoveCam` runs at once either way.
  void PlaySfx(const std::string& audioName, float volumeScale = 1, bool oneShot = true, bool isLoop = false,
               double delay = 0, std::function<void()> actionMoveCam = {});
  // One of the names, each as likely.
  void PlaySfx(const std::vector<std::string>& audioNames, float volumeScale = 1);
  // Stops every effect on the channel.
  void StopSfx();
  // Stops only the plays of one effect (the squeal when the drift marks end), so a cash register
  // or a crash that is sounding goes on.
  void StopSfx(const std::string& audioName);
  bool CanPlaySound(const std::string& audioName);
  double GetLength(const std::string& audioName) const;
  void CacheSfx(const std::string& audioName) { CacheClip(m_SfxPath, audioName); }
  void CacheSfx(const std::vector<std::string>& audioNames);

  // Voice: plays once (or as the voice channel's clip) and returns the clip's length.
  double PlayVoice(const std::string& audioName, float volumeScale = 1, bool playOneShot = true);
  void SetVoicePitch(float pitch);

  // Music channel. The game's music is the lazyHiphop track, which starts by itself.
  void PlayBgm(const std::string& audioName, float volumeScale = 1);
  void StopBgm(bool clearClip);
  void SetPauseBgm(bool paused);
  bool PauseBgm() const { return m_PauseBgm; }

  // Cache.
  void CacheClip(const std::string& path, const std::string& audioName);
  void ClearCacheClip(const std::string& audioName, bool unloadClip);
  void ClearCacheClip();
  bool IsCached(const std::string& audioName) const { return m_AudioDict.count(audioName) != 0; }

  // The car's engine: start, then follow the speed each frame. Volume kEngineVolume x the effects
  // volume while moving, 0 at rest; pitch 1 + speed / 15 x 0.25 (speed 30 gives 1.5).
  void PlayCarEngineSound();
  void UpdateCarEngineSound(float carSpeed);
  void StopCarEngineSound();
  float EngineVolume() const { return _engineVolume; }
  float EnginePitch() const { return _enginePitch; }

  // The named effects of the screens and gameplay ("SoundTireSqueal", "PlaySfxCheckPointCash"...)
  // by their clip names; a name that is no operation is a clip name.
  static std::vector<std::string> ClipsOfOperation(const std::string& nameOrClip);
  void PlayNamed(const std::string& nameOrClip);
  void ClickButton() { PlaySfx("ui_click"); }
  void CashRegister() { PlaySfx("Cash Register"); }
  void PlaySfxCheckPoint() { PlaySfx("check_point"); }

  // GameFeedback.
  void PlaySound(std::string_view name) override { PlayNamed(std::string(name)); }
  void StopSound(std::string_view name) override;
  void StartEngineSound() override { PlayCarEngineSound(); }
  void UpdateEngineSound(float speed) override { UpdateCarEngineSound(speed); }
  // Once through the output (the device's haptics), when the player's "Vibration" setting is on.
  void Vibrate() override;
  void ShowWarning(bool shown) override {
    if (showWarning) showWarning(shown);
  }
  int VibrationCount() const { return _vibrations; }

  AudioOutput& Output();
  // The own recording output when no output was published in the world; nullptr otherwise.
  RecordingAudioOutput* Recording() { return _ownOutput.get(); }
  std::optional<int> MusicPlay() const { return _musicPlay; }
  std::optional<int> EnginePlay() const { return _enginePlay; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine SfxRoutine(std::string audioName, float volumeScale, bool oneShot, bool isLoop, double delay,
                             std::function<void()> actionMoveCam);
  float ReadVolume(const char* key, float fallback, float& field);
  std::optional<int> LoadClip(const std::string& folder, const std::string& audioName, bool music);
  void StartMusicTrack();

  float _bgmVolume = -1, _sfxVolume = -1, _voiceVolume = -1;  // -1: not read yet
  float _bgmVolumeScale = 1;
  float _voicePitch = 1;
  std::map<std::string, double> soundFxLimit;
  std::map<std::string, std::optional<int>> m_AudioDict;  // nullopt: missing, logged once
  std::map<std::string, std::vector<int>> _sfxPlays;     // effect name to its plays, for StopSfx
  bool m_PauseBgm = false;
  bool isPlayingUpgrade = false;
  std::optional<int> _bgmClip, _bgmPlay;
  std::string _bgmName;
  std::optional<int> _musicClip, _musicPlay, _enginePlay, _voicePlay;
  float _engineVolume = 0, _enginePitch = 1;
  int _vibrations = 0;
  AudioOutput* _output = nullptr;
  std::unique_ptr<RecordingAudioOutput> _ownOutput;
  // The sounds' own draws, so a random squeal never shifts the gameplay's random sequence.
  engine::Random _random{0x50f7};
};

}  // namespace curbside

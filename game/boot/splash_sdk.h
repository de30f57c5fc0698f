#pragma once
// What the splash asks of the SDK and of the services, in the order its loading routine asks.
// The game answers through the SDK's facades (TavrixSplashSdk); tests script their own answers.
// Both are found in the splash's world: world.Get<SplashSdk>() (the SDK's when none is published)
// and world.Get<SplashServices>() (nothing when none is published). Main thread only.
#include "engine/scene/game_object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace curbside {

class SplashSdk {
 public:
  virtual ~SplashSdk() = default;

  // The screen is a tablet: its shorter side is above 0 and the longer over the shorter is below
  // 1.65.
  virtual bool IsTablet() const = 0;
  // Empty while the component initialises; true or false once it has finished, well or not.
  virtual std::optional<bool> AdsInitialized() const = 0;
  virtual std::optional<bool> RemoteConfigInitialized() const = 0;
  // While false, the open ad shown on a return to the app is held back.
  virtual void SetCanShowBackOpenAd(bool can) = 0;

  virtual std::string SplashMRecAdName() const = 0;
  virtual bool HasMRec(const std::string& name) const = 0;
  // Puts the MREC at the bottom of the screen, `y` units from its place there, not collapsible.
  virtual void PlaceMRecAtBottom(const std::string& name, float y) = 0;
  virtual void LoadMRec(const std::string& name) = 0;
  virtual void ShowMRec(const std::string& placement, const std::string& name) = 0;
  virtual void HideMRec(const std::string& name) = 0;
  // Back to the MREC's placement from the settings.
  virtual void ResetAdViewMRec(const std::string& name) = 0;
  virtual void PreloadTemplateResources() = 0;

  // Whether a splash ad is wanted at this start; `adType` 0 is an app-open ad, 2 an interstitial.
  virtual bool IsShowSplashAd(int& adType, std::string& adName) = 0;
  virtual bool HasOpenAd(const std::string& name) const = 0;
  virtual bool HasInterstitial(const std::string& name) const = 0;
  virtual void LoadOpenAd(const std::string& name) = 0;
  virtual void LoadInterstitial(const std::string& name) = 0;
  virtual bool IsOpenAdReady(const std::string& name) const = 0;
  virtual bool IsInterstitialReady(const std::string& name) const = 0;
  // `onDone` runs once when the ad closes or fails, maybe long after the splash has gone.
  virtual void ShowOpenAd(const std::string& placement, const std::string& name, std::function<void()> onDone) = 0;
  virtual void ShowInterstitialImmediately(const std::string& placement, const std::string& name,
                                           std::function<void()> onDone) = 0;
  virtual void PreloadAdsManually() = 0;

  // The player gave their age on an earlier start.
  virtual bool IsAgeConsentSubmitted() const = 0;
  virtual bool GetRemoteBool(const std::string& key, bool fallback) const = 0;

  // An analytics event with one whole-number parameter, to every analytics back-end.
  virtual void LogEventToAll(const std::string& event, const std::string& param, int64_t value) = 0;
  virtual void ShowBanner(const std::string& placement) = 0;
};

// The age-consent popup while the splash holds it.
class AgeGate {
 public:
  virtual ~AgeGate() = default;
  // `onDismissed` runs once the age is submitted (maybe after the splash has gone). False when the
  // gate could not be shown (its template is missing): the splash goes on without it.
  virtual bool Show(std::function<void()> onDismissed) = 0;
  virtual void Hide() = 0;
};

// The services the splash starts: each may be missing (not built into this game, or a test that
// does not need it), and the splash then goes on without it.
struct SplashServices {
  // The periodic connectivity check, starting after `delaySeconds`; returns at once.
  std::function<void(float delaySeconds)> startConnectivityCheck;
  // The age-consent popup made from the template at `path` as a child of `parent`; null when the
  // template cannot be loaded, which skips the gate.
  std::function<std::unique_ptr<AgeGate>(engine::GameObject& parent, const std::string& path)> makeAgeGate;
};

// The SDK's facades behind SplashSdk.
std::shared_ptr<SplashSdk> MakeTavrixSplashSdk();

}  // namespace curbside

#pragma once
// Ad unit objects: one configured ad slot of a back-end with its load status, its request, expiry
// and showing times, its retry bookkeeping and, for banners and MRECs, its view options. The
// network manager drives them on the main thread; each back-end derives its own classes to answer
// readiness and to release its SDK-side view.
#include "engine/core/clock.h"
#include "engine/routine/routine.h"
#include "sdk/ads/ad_types.h"
#include "sdk/core/data_sdk_manager.h"

#include <functional>
#include <glm/glm.hpp>

namespace Tavrix {

// Real seconds since start-up as the ad units see them: the scene clock of the back-end that owns
// them. Without one (a unit made outside a back-end) time stands at 0.
class AdUnitClock {
 public:
  void SetClock(const engine::Clock* clock) { _clock = clock; }
  double Now() const { return _clock ? _clock->RealtimeSinceStartup() : 0.0; }

 private:
  const engine::Clock* _clock = nullptr;
};

using AdShowDone = std::function<void(AdShowStatus)>;
using RewardedShowDone = std::function<void(AdShowStatus, bool)>;

// Fields shared by the three full-screen formats.
class AbstractFullScreenAd : public AdUnitClock {
 public:
  static constexpr double Never = DataSdkManager::MinRealtimeFromStart;

  explicit AbstractFullScreenAd(AdUnitConfig config) : Config(std::move(config)) {}
  virtual ~AbstractFullScreenAd() = default;

  AdUnitConfig Config;
  AdStatus Status = AdStatus::NotLoaded;
  double RequestTime = Never, ExpiredTime = Never, ShowingTime = Never;
  std::string Placement;
  int LoadedRetryAttempts = 0;
  engine::RoutineId CoTryReloadAd = 0;
  bool IsWaitingLoadToShow = false;
  // A ready unit whose show waits out its delay: a second request must not show it again.
  bool IsDelayingShow = false;
  std::string AdSourceName;

  virtual double TimeExpiredSec() const = 0;
  virtual double TimeOutLoadSec() const { return 120; }
  virtual bool IsReadyToShow() const = 0;
  virtual void DestroyAd() {}

  // A load that has run past its time-out is given up: NotLoaded and true.
  bool UpdateStatusLoading();
  void SetExpiredTime() { ExpiredTime = Now() + TimeExpiredSec(); }
  double GetLoadedDuration(double timeLoadAdNetwork) const;
  AdData GetAdData() const;
  virtual void Reset();
};

// A full-screen format with the caller's callback kept while its ad shows: `DoneT` carries the
// show's status, and for rewarded ads whether the reward was earned.
template <class DoneT>
class AbstractFullScreenAdWithDone : public AbstractFullScreenAd {
 public:
  using AbstractFullScreenAd::AbstractFullScreenAd;
  using Done = DoneT;
  Done OnAdShowDone;
  void Reset() override {
    OnAdShowDone = nullptr;
    AbstractFullScreenAd::Reset();
  }
};

class AbstractOpenAd : public AbstractFullScreenAdWithDone<AdShowDone> {
 public:
  using AbstractFullScreenAdWithDone::AbstractFullScreenAdWithDone;
  static constexpr AdUnitType Type = AdUnitType::OpenAd;
  double TimeExpiredSec() const override { return 14400; }
};

class AbstractInterstitial : public AbstractFullScreenAdWithDone<AdShowDone> {
 public:
  using AbstractFullScreenAdWithDone::AbstractFullScreenAdWithDone;
  static constexpr AdUnitType Type = AdUnitType::Interstitial;
  double TimeExpiredSec() const override { return 3600; }
};

class AbstractRewarded : public AbstractFullScreenAdWithDone<RewardedShowDone> {
 public:
  using AbstractFullScreenAdWithDone::AbstractFullScreenAdWithDone;
  static constexpr AdUnitType Type = AdUnitType::Reward;
  // The reward was earned. Written and read on the main thread only (the back-end queues it).
  bool IsCanClaimReward = false;
  double TimeExpiredSec() const override { return 3600; }
  void Reset() override {
    IsCanClaimReward = false;
    AdSourceName.clear();
    AbstractFullScreenAdWithDone::Reset();
  }
};

// Banners and MRECs (an MREC is a banner unit of size MREC).
class AbstractBanner : public AdUnitClock {
 public:
  static constexpr double Never = DataSdkManager::MinRealtimeFromStart;
  static constexpr AdUnitType Type = AdUnitType::Banner;

  explicit AbstractBanner(AdUnitConfig config);
  virtual ~AbstractBanner() = default;

  AdUnitConfig Config;
  AdStatus LoadStatus = AdStatus::NotLoaded;
  double RequestTime = Never;
  std::string Placement;
  int LoadedRetryAttempts = 0;
  engine::RoutineId CoTryReloadAd = 0;
  bool IsShowing = false;          // the caller wants it shown
  bool IsBannerViewShowed = true;  // the SDK view is shown
  AdViewOptions CurrentAdViewOptions;
  bool IsNewAdViewRequired = true;
  std::string AdSourceName;

  virtual double TimeOutLoadSec() const { return 60; }
  virtual bool IsReadyToShow() const = 0;
  virtual void DestroyAd() {}

  bool IsMRec() const { return Config.Size == AdUnitSize::MREC; }
  AdViewOptions AdViewOptionsDefault() const;
  void UpdateAdView(const AdViewOptions& options);
  void ResetAdView() { UpdateAdView(AdViewOptionsDefault()); }
  bool UpdateStatusLoading();
  double GetLoadedDuration(double timeLoadAdNetwork) const;
  AdData GetAdData() const;
  // The MREC's top-left corner in screen pixels from the top-left of the screen.
  glm::vec2 GetMRecCustomPosition() const;
};

// Native ads are configured but not served.
class AbstractNativeAd {
 public:
  AdUnitConfig Config;
  AdStatus Status = AdStatus::NotLoaded;
  double RequestTime = DataSdkManager::MinRealtimeFromStart;
  std::string Placement;
  int LoadedRetryAttempts = 0;
  engine::RoutineId CoTryReloadAd = 0;
  std::string AdSourceName;
};

}  // namespace Tavrix

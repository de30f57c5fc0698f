/*
 * Routes ad requests for each format to the back-end configured for it, and decides when
 * interstitials, the splash ad and the open ad on return to the app may run. Start-up binds the
 * back-ends, subscribes to the shared ad events, waits a bounded time for consent, back-ends and
 * remote config, then runs the queued callbacks and may start preloading. The static calls look up
 * the live instance and pass the request on. Display events write back the last-shown times and
 * the full-screen flag, which the interstitial rules and the resume handler read later. The
 * back-end pointers have to be set before the singleton awakes, because the per-format choice is
 * made there once.
 */
#include "sdk/ads/ads_manager.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/ads/ad_break.h"
#include "sdk/ads/ads_manager_callbacks.h"
#include "sdk/ads/banner_background.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/ads/network_managers.h"
#include "sdk/analytics/ads_manager_tracking_event.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/screen_utils.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/internet_checker.h"
#include "sdk/services/app_tracking_manager.h"
#include "sdk/services/google_ump_manager.h"
#include "sdk/services/splash_loading_lite.h"

#include <fmt/format.h>

#include <algorithm>

namespace Tavrix {
namespace {

using Iaa = DataSdkManager::IaaSettings;

bool DebugLog() { return Iaa::IsDebugLogEnabled(); }

// "{0}" of a float as the log lines print it.
std::string Num(double v) { return fmt::format("{}", static_cast<float>(v)); }

}  // namespace

// ---- set-up --------------------------------------------------------------------------------

void AdsManager::SetNetworkManagers(AdmobNetworkManager* admob, MaxNetworkManager* max,
                                    IronSourceNetworkManager* ironSource) {
  // The pointers may be null; later code tests them before use. OnSingletonAwake copies them into
  // the per-format fields, so setting them after that leaves the formats bound to the old values.
  _admobManager = admob;
  _maxManager = max;
  _ironSourceManager = ironSource;
}

void AdsManager::SetAdScreens(BannerBackground* cover, BannerCollapsiable* collapsible, AdBreak* adBreak) {
  _bannerBackgroundCover = cover;
  _bannerCollapsible = collapsible;
  _adBreak = adBreak;
}

void AdsManager::OnSingletonAwake() {
  // All three times start at the marker the ad units use for "never", so the elapsed-time checks
  // have a defined starting point before the first pause or ad.
  _timeAppPaused = _lastIntersDisplayedTime = _lastRewardDisplayedTime = DataSdkManager::MinRealtimeFromStart;
  // Turns a configured network into its back-end. AdNetwork::None, or a network whose manager was
  // not supplied, gives nullptr, which the rest of the class treats as "this format has no
  // mediation".
  auto pick = [this](AdNetwork n) -> AbstractNetworkManager* {
    switch (n) {
      case AdNetwork::Admob: return _admobManager;
      case AdNetwork::IronSource: return _ironSourceManager;
      case AdNetwork::AppLovin: return _maxManager;
      default: return nullptr;
    }
  };
  // Each format is chosen on its own, so banners may come from one network while rewarded ads come
  // from another.
  _bannerNetwork = pick(Iaa::BannerNetwork());
  _intersNetwork = pick(Iaa::IntersNetwork());
  _rewardNetwork = pick(Iaa::RewardNetwork());
  _openAdNetwork = pick(Iaa::OpenAdNetwork());
  _nativeNetwork = pick(Iaa::NativeNetwork());
}

void AdsManager::OnDestroy() {
  // An instance that is not the live singleton leaves without touching anything.
  if (!IsLiveInstance()) return;
  // The handlers capture this and sit in static events that outlive the object, so they have to be
  // removed before it goes.
  for (auto& u : _unsubscribe) u();
  _unsubscribe.clear();
}

double AdsManager::Now() const { return gameObject().GetScene().GetClock().RealtimeSinceStartup(); }

// A new process starts with no facade state and no listeners on the ad events.
[[maybe_unused]] static const bool kAdsStaticsReset = OnSdkStaticsReset([] {
  AdsManager::IsInitialized.reset();
  AdsManager::IsCanShowBackOpenAd = false;
  AdsManager::OnInitialized.Clear();
  AdsManagerCallbacks::OpenAd.Clear();
  AdsManagerCallbacks::Banner.Clear();
  AdsManagerCallbacks::Interstitial.Clear();
  AdsManagerCallbacks::Rewarded.Clear();
  AdsManagerCallbacks::Native.OnPaidEvent.Clear();
});

void AdsManager::InitializeStatic(std::function<void()> onInitialized) {
  if (auto* self = Instance()) self->Initialize(std::move(onInitialized));
}

// The callback is queued before any test, so one path serves both cases: after a successful
// initialization it runs at once, and while the routine is still running it waits in the queue for
// the routine to run it.
void AdsManager::Initialize(std::function<void()> onInitialized) {
  OnInitialized.Add(std::move(onInitialized));
  if (IsInitialized == true) {
    OnInitialized.RunAndClear();
    return;
  }
  if (_initStarted) return;
  _initStarted = true;
  TavrixLogger::Log("AdsManager: Initializing");
  StartRoutine(CoInitialize(), "AdsManager.Initialize");
}

// Each wait has its own budget, so an unanswered consent prompt or a silent SDK delays start-up
// but cannot block it: 3 s for tracking, 10 s for consent, 10 s for the back-ends and 5 s for
// remote config, about 28 s at worst.
engine::Routine AdsManager::CoInitialize() {
  // Subscribing comes first so that events raised while the back-ends start already reach the
  // handlers.
  SubscribeHandlers();
  constexpr double step = 0.1;
  // The budget falls by 0.1 per poll, so 3 s is 30 polls. Repeated subtraction of 0.1 may leave a
  // tiny remainder instead of 0; comparing with 1e-9 keeps that from adding one more poll.
  if (DataSdkManager::IsSdkAutoAtt())
    for (double budget = 3; budget > 1e-9 && !AppTrackingManager::IsRequestAuthorized(); budget -= step)
      co_await engine::WaitSeconds{step};
  if (DataSdkManager::IsSdkAutoUmp())
    for (double budget = 10; budget > 1e-9 && !GoogleUmpManager::CanRequestAds(); budget -= step)
      co_await engine::WaitSeconds{step};
  // All three back-ends are started, including one that no format has been bound to; null entries
  // are skipped here and count as reported below.
  std::vector<AbstractNetworkManager*> backends{_admobManager, _maxManager, _ironSourceManager};
  for (auto* b : backends)
    if (b) b->Initialize(nullptr);
  // Asks whether every back-end has answered, not whether it succeeded: has_value is true for a
  // stored false as well.
  auto allReported = [&] {
    return std::all_of(backends.begin(), backends.end(), [](auto* b) { return !b || b->IsInitialized.has_value(); });
  };
  for (double budget = 10; budget > 1e-9 && !allReported(); budget -= step) co_await engine::WaitSeconds{step};
  for (double budget = 5; budget > 1e-9 && !RemoteConfigManager::IsInitialized.has_value(); budget -= step)
    co_await engine::WaitSeconds{step};
  // Evaluated again after the remote config wait, so a back-end that answers during those extra
  // seconds still counts. False means at least one had not reported by then; the callbacks run in
  // either case.
  IsInitialized = allReported();
  OnInitialized.RunAndClear();
  auto state = [](AbstractNetworkManager* b) { return b ? OptionalText(b->IsInitialized) : std::string(); };
  TavrixLogger::Log(fmt::format("AdsManager: Initialized - {0} {1} {2}", state(_admobManager), state(_maxManager),
                                state(_ironSourceManager)));
  // Preloading follows the callbacks, so code waiting for initialization runs before the first
  // automatic load is requested.
  if (Iaa::IsAutoPreloadEnabled()) StartPreload(true);
}

// Only formats with a configured network get handlers. The setting is tested here, not the bound
// pointer.
void AdsManager::SubscribeHandlers() {
  const bool banner = Iaa::BannerNetwork() != AdNetwork::None, inters = Iaa::IntersNetwork() != AdNetwork::None,
             reward = Iaa::RewardNetwork() != AdNetwork::None, openAd = Iaa::OpenAdNetwork() != AdNetwork::None,
             native = Iaa::NativeNetwork() != AdNetwork::None;
  if (Iaa::IsUseTrackingDefault()) AdsManagerTrackingEvent::Initialize(banner, inters, reward, openAd, native);
  // Stores a removal action for each subscription. The event is captured by reference, which holds
  // because the events are statics of AdsManagerCallbacks; a local event here would dangle.
  auto keep = [this](auto& event, int id) { _unsubscribe.push_back([&event, id] { event.Remove(id); }); };
  // The delayed call below tests this handle before touching the object, since the manager may be
  // destroyed within the half second.
  auto life = GetHandle();
  // The flag belongs to the latest full-screen request: the clearing that an earlier show's end
  // scheduled must not clear it for a newer one, nor while another request is still on screen
  // (a busy refusal during an ad break ends at once). Otherwise the next return to the app shows
  // an open ad right after a full-screen ad, and that open ad's own return shows the next one.
  auto displayed = [this](const AdData&) {
    _isShowingFullAd = true;
    ++_fullAdRequests;
    ++_fullAdsInFlight;
  };
  // Ends one full-screen request and clears the flag 0.5 s later if nothing newer happened.
  // Example: show A makes the request number 1 and ends; show B starts 0.2 s later and makes it 2;
  // A's delayed call compares 1 with 2 and leaves the flag set for B.
  auto clearLater = [this, life] {
    if (_fullAdsInFlight > 0) --_fullAdsInFlight;
    const int request = _fullAdRequests;
    Invoke([this, life, request] {
      if (life && request == _fullAdRequests && _fullAdsInFlight == 0) _isShowingFullAd = false;
    }, 0.5);
  };
  if (openAd) {
    auto& e = AdsManagerCallbacks::OpenAd;
    keep(e.OnDisplayEvent, e.OnDisplayEvent.Add(displayed));
    keep(e.OnDisplayCompletedEvent,
         e.OnDisplayCompletedEvent.Add([clearLater](const AdData&, AdShowStatus) { clearLater(); }));
  }
  if (inters) {
    auto& e = AdsManagerCallbacks::Interstitial;
    keep(e.OnDisplayEvent, e.OnDisplayEvent.Add(displayed));
    keep(e.OnDisplayCompletedEvent,
         e.OnDisplayCompletedEvent.Add([clearLater](const AdData&, AdShowStatus) { clearLater(); }));
    // The interval clock starts from the displayed event, not from the display request, so a
    // request that never reaches the screen does not push back the next interstitial.
    keep(e.OnDisplayedEvent, e.OnDisplayedEvent.Add([this](const AdData&) { _lastIntersDisplayedTime = Now(); }));
  }
  if (reward) {
    auto& e = AdsManagerCallbacks::Rewarded;
    keep(e.OnDisplayEvent, e.OnDisplayEvent.Add(displayed));
    keep(e.OnDisplayCompletedEvent, e.OnDisplayCompletedEvent.Add([this](const AdData&, AdShowStatus s, bool earned) {
      // Cleared only when the application next comes back to the foreground.
      if (_fullAdsInFlight > 0) --_fullAdsInFlight;
      _isShowingFullAd = true;
      // Only a show that ended well with the reward earned starts the quiet period that
      // IsCanShowInterstitial measures; an abandoned rewarded ad does not hold interstitials back.
      if (s == AdShowStatus::ShowOk && earned) _lastRewardDisplayedTime = Now();
    }));
  }
}

// ---- preloading and the splash ad ----------------------------------------------------------

void AdsManager::PreloadAdsManually() {
  if (auto* self = Instance()) self->StartPreload(false);
}

void AdsManager::StartPreload(bool withSplash) {
  // The flag is not reset in this file, so the first caller decides: after PreloadAdsManually, the
  // automatic preload and its splash ad are skipped.
  if (_isPreloadAdsStarted) return;
  _isPreloadAdsStarted = true;
  StartRoutine(CoPreload(withSplash), "AdsManager.Preload");
}

// Formats load one after another, each step awaited before the next begins, with the splash ad
// ahead of all. Formats the user has removed are skipped; rewarded ads have no such switch here.
engine::Routine AdsManager::CoPreload(bool withSplash) {
  if (withSplash) co_await CoPreloadSplashAd();
  if (_bannerNetwork && !DataSdkManager::IsRemoveBanner()) co_await _bannerNetwork->PreloadBannerMRecs();
  if (_intersNetwork && !DataSdkManager::IsRemoveInters()) co_await _intersNetwork->PreloadInterstitial();
  if (_rewardNetwork) co_await _rewardNetwork->PreloadRewarded();
  if (_openAdNetwork && !DataSdkManager::IsRemoveOpenAd()) co_await _openAdNetwork->PreloadOpenAd();
}

// Picks the splash format and unit name for the caller. The outputs are meaningful only when the
// result is true, as a refusal may leave them at the open-ad defaults.
bool AdsManager::IsShowSplashAd(AdUnitType& adType, std::string& adName) {
  adType = AdUnitType::OpenAd;
  adName = "";
  // With ad_splash_show_from_session at 3, session counts below 3 get no splash ad and a count of
  // 3 is the first that does.
  if (DataSdkManager::UserData::SessionCount() < RemoteConfigManager::GetLong("ad_splash_show_from_session", 0))
    return false;
  // Zero, also the default, selects an open ad; any other value selects an interstitial. Each
  // choice respects its own removal switch.
  if (static_cast<int32_t>(RemoteConfigManager::GetLong("ad_splash_type", 0)) != 0) {
    if (DataSdkManager::IsRemoveInters()) return false;
    adType = AdUnitType::Interstitial;
    adName = Iaa::SplashIntersName();
  } else {
    if (DataSdkManager::IsRemoveOpenAd()) return false;
    adType = AdUnitType::OpenAd;
    adName = Iaa::SplashOpenAdName();
  }
  return true;
}

// Loads the splash unit and holds up the remaining preloads until it is ready or the time-out
// passes. It does not show the ad. A missing back-end or unknown unit ends the step at once,
// without waiting.
engine::Routine AdsManager::CoPreloadSplashAd() {
  AdUnitType type;
  std::string name;
  if (!IsShowSplashAd(type, name)) co_return;
  double timeout = RemoteConfigManager::GetDouble("ad_splash_load_time_out", Iaa::SplashAdLoadTimeout());
  std::function<bool()> ready;
  if (type == AdUnitType::Interstitial) {
    auto* ad = _intersNetwork ? _intersNetwork->GetInterstitialByName(name) : nullptr;
    if (!ad) co_return;
    _intersNetwork->LoadInterstitial(*ad);
    ready = [ad] { return ad->IsReadyToShow(); };
  } else {
    auto* ad = _openAdNetwork ? _openAdNetwork->GetOpenAdByName(name) : nullptr;
    if (!ad) co_return;
    _openAdNetwork->LoadOpenAd(*ad);
    ready = [ad] { return ad->IsReadyToShow(); };
  }
  // Polls every 0.05 s, so a time-out of 5 allows about 100 polls. With zero or less the load is
  // still requested but not waited for. The captured unit pointer has to stay valid for the whole
  // wait.
  while (!ready() && timeout > 0) {
    co_await engine::WaitSeconds{0.05};
    timeout -= 0.05;
  }
}

// ---- forwarding ----------------------------------------------------------------------------

#define TAVRIX_BACKEND(field) \
  auto* self = Instance();    \
  auto* net = self ? self->field : nullptr

// The pattern of the forwarders below: the macro declares self and net, and net is null when there
// is no instance or no back-end for the format. Loads and view changes then do nothing, and
// lookups return nullptr.
void AdsManager::LoadOpenAd(const std::string& adName) {
  TAVRIX_BACKEND(_openAdNetwork);
  if (net) net->LoadOpenAd(adName);
}
AbstractOpenAd* AdsManager::GetOpenAdByName(const std::string& adName) {
  TAVRIX_BACKEND(_openAdNetwork);
  return net ? net->GetOpenAdByName(adName) : nullptr;
}
void AdsManager::ShowOpenAd(const std::string& placement, const std::string& adName, AdShowDone onAdShowDone) {
  ShowOpenAd(placement, 0, adName, std::move(onAdShowDone));
}
// The back-end takes the unit name before the waiting time, the reverse of the order here.
void AdsManager::ShowOpenAd(const std::string& placement, double timeWaitToLoading, const std::string& adName,
                            AdShowDone onAdShowDone) {
  TAVRIX_BACKEND(_openAdNetwork);
  if (net) return net->ShowOpenAd(placement, adName, timeWaitToLoading, std::move(onAdShowDone));
  // Like every other format: a request without a back-end still hears back.
  if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation);
}

void AdsManager::LoadBanner(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->LoadBanner(adName);
}
void AdsManager::ShowBanner(const std::string& placement, const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->ShowBannerMRec(placement, net->GetBannerByName(adName), adName, false);
}
void AdsManager::HideBanner(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->HideBanner(adName);
}
AbstractBanner* AdsManager::GetBannerByName(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  return net ? net->GetBannerByName(adName) : nullptr;
}
// MREC calls go through the banner back-end, as an MREC is a banner unit of another size and has
// no network setting of its own.
void AdsManager::LoadMRec(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->LoadMRec(adName);
}
void AdsManager::ShowMRec(const std::string& placement, const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->ShowMRec(placement, adName);
}
void AdsManager::HideMRec(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->HideMRec(adName);
}
AbstractBanner* AdsManager::GetMRecByName(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  return net ? net->GetMRecByName(adName) : nullptr;
}
// An empty name leaves the choice of unit to the back-end.
void AdsManager::UpdateAdViewBanner(const AdViewOptions& options) { UpdateAdViewBanner("", options); }
void AdsManager::UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->UpdateAdViewBanner(adName, options);
}
void AdsManager::ResetAdViewBanner(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->ResetAdViewBanner(adName);
}
void AdsManager::UpdateAdViewMRec(const AdViewOptions& options) { UpdateAdViewMRec("", options); }
void AdsManager::UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->UpdateAdViewMRec(adName, options);
}
void AdsManager::ResetAdViewMRec(const std::string& adName) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->ResetAdViewMRec(adName);
}
void AdsManager::HideAllBanner() {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->HideAllBanner();
}
// The collapsible banner is stopped before the MRECs are hidden; HideAllBanner leaves it running.
void AdsManager::HideAllMrec() {
  BannerCollapsibleDeactive();
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->HideAllMrec();
}
void AdsManager::HideAllBannerMrec() {
  BannerCollapsibleDeactive();
  TAVRIX_BACKEND(_bannerNetwork);
  if (!net) return;
  net->HideAllBanner();
  net->HideAllMrec();
}
void AdsManager::DismissBannerMRecs() {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->DismissBannerMRecs();
}
void AdsManager::RestoreBannerMRecs() {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->RestoreBannerMRecs();
}
void AdsManager::DismissInternetBannerMRecs() {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->DismissInternetBannerMRecs();
}
void AdsManager::RestoreInternetBannerMRecs() {
  TAVRIX_BACKEND(_bannerNetwork);
  if (net) net->RestoreInternetBannerMRecs();
}
void AdsManager::BannerCollapsibleActive(float timeDelayShow) {
  auto* self = Instance();
  if (self && self->_bannerNetwork && self->_bannerCollapsible) self->_bannerCollapsible->StartAd(timeDelayShow);
}
void AdsManager::BannerCollapsibleDeactive() {
  auto* self = Instance();
  if (self && self->_bannerNetwork && self->_bannerCollapsible) self->_bannerCollapsible->StopAd();
}
// Needs only the cover object, not a banner back-end, unlike the collapsible calls above.
void AdsManager::ShowBannerBg(AdUnitSize adBannerSize, AdUnitPosition adPosition) {
  auto* self = Instance();
  if (self && self->_bannerBackgroundCover) self->_bannerBackgroundCover->Show(adBannerSize, adPosition);
}
void AdsManager::HideBannerBg() {
  auto* self = Instance();
  if (self && self->_bannerBackgroundCover) self->_bannerBackgroundCover->Hide();
}

// Gives the size in screen pixels, or {0, 0} without a banner back-end. Every size but MREC is
// then limited to 15% of the screen height. On a 2400 px high screen the limit is 360: at 3 px per
// dp a 50 dp banner stays at 150, while size None drops from 2400 to 360.
glm::vec2 AdsManager::GetBannerSizeInPx(AdUnitSize size) {
  TAVRIX_BACKEND(_bannerNetwork);
  if (!net) return {0, 0};
  const auto& device = Device::Current();
  const float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
  auto px = [](float dp) { return static_cast<float>(ScreenUtils::ConvertDpToPixel(dp)); };
  // A width or height of zero or less stands for the full screen in that direction.
  auto standard = [&](AdSizeConst::Size s) {
    return glm::vec2(s.width <= 0 ? W : px(s.width), s.height <= 0 ? H : px(s.height));
  };
  glm::vec2 result;
  switch (size) {
    case AdUnitSize::None: result = {W, H}; break;
    case AdUnitSize::Adaptive: {
      // If the back-end gives no usable height, the full screen height is taken instead, which the
      // limit below then reduces to 15%.
      float h = px(net->GetAdaptiveBannerHeight(-1));
      result = {W, h <= 0 ? H : h};
      break;
    }
    // Returns early to escape the height limit: at 3 px per dp an MREC is 750 px high and would be
    // cut to 360 on a 2400 px screen.
    case AdUnitSize::MREC: return standard(AdSizeConst::MediumRectangle);
    case AdUnitSize::IABBanner: result = standard(AdSizeConst::IABBanner); break;
    case AdUnitSize::Leaderboard: result = standard(AdSizeConst::Leaderboard); break;
    default: result = standard(AdSizeConst::Banner); break;
  }
  result.y = std::min(result.y, 0.15f * H);
  return result;
}

// Adds the unsafe strip on the banner's side of the screen. Example: height 2400, safe area y 60
// and height 2240, banner 150. At the top the strip is 2400 - 2300 = 100, giving 250; otherwise it
// is 60, giving 210. Centre positions take the bottom strip too. Without a back-end the banner
// part is 0 but the strip is still added.
float AdsManager::GetBannerHeightInPx(AdUnitSize size, AdUnitPosition position, bool ignoreSafeArea) {
  float h = GetBannerSizeInPx(size).y;
  if (ignoreSafeArea) return h;
  const auto& device = Device::Current();
  ScreenRect safe = device.SafeArea();
  if (IsTopPosition(position)) return h + (static_cast<float>(device.ScreenHeight()) - (safe.height + safe.y));
  return h + safe.y;
}

void AdsManager::LoadInterstitial(const std::string& adName) {
  TAVRIX_BACKEND(_intersNetwork);
  if (net) net->LoadInterstitial(adName);
}
AbstractInterstitial* AdsManager::GetInterstitialByName(const std::string& adName) {
  TAVRIX_BACKEND(_intersNetwork);
  return net ? net->GetInterstitialByName(adName) : nullptr;
}
void AdsManager::LoadRewarded(const std::string& adName) {
  TAVRIX_BACKEND(_rewardNetwork);
  if (net) net->LoadRewarded(adName);
}
AbstractRewarded* AdsManager::GetRewardedByName(const std::string& adName) {
  TAVRIX_BACKEND(_rewardNetwork);
  return net ? net->GetRewardedByName(adName) : nullptr;
}

// ---- interstitials and the show policy -----------------------------------------------------

bool AdsManager::IsCanShowInterstitial(const std::string& placement, std::string& checkList) {
  // Past the mediation test no rule returns early, so checkList names every rule that failed, not
  // just the first. Missing remote values default to an active placement and limits of 0, which
  // block nothing unless a time or count is negative.
  checkList.clear();
  auto* self = Instance();
  if (!self || !self->_intersNetwork) {
    checkList = "[NoMediation]";
    return false;
  }
  const double now = self->Now();
  const bool active = RemoteConfigManager::GetBoolean("ad_inter_active_" + placement, true);
  const float step = static_cast<float>(RemoteConfigManager::GetLong("ad_inters_step", 0));
  const float interval = static_cast<float>(RemoteConfigManager::GetLong("ad_inters_time_interval", 0));
  const float reduceReward = static_cast<float>(RemoteConfigManager::GetLong("ad_inters_time_reduce_reward", 0));
  float timePlay = static_cast<float>(RemoteConfigManager::GetLong("ad_inters_time_play_to_show", 0));
  // On the first open the longer limit wins: 60 s normally and 120 s for a first open gives 120.
  if (DataSdkManager::IsFirstOpen())
    timePlay = std::max(timePlay, static_cast<float>(RemoteConfigManager::GetLong("ad_inters_time_first_open_to_show", 0)));
  bool ok = true;
  if (!active) {
    checkList += "[Active: False] ";
    ok = false;
  }
  if (double elapsed = now - self->_lastRewardDisplayedTime; elapsed < reduceReward) {
    checkList += fmt::format("[Reward: {0}] ", Num(elapsed));
    ok = false;
  }
  // With an interval of 30 and the last interstitial at 100 s, a request at 120 s is refused with
  // "[Interval: 20]"; from 130 s on it passes.
  if (double elapsed = now - self->_lastIntersDisplayedTime; elapsed < interval) {
    checkList += fmt::format("[Interval: {0}] ", Num(elapsed));
    ok = false;
  }
  // Measured from start-up, not from the last ad, so it holds back interstitials only in the early
  // part of a run.
  if (now < timePlay) {
    checkList += fmt::format("[TimePlay: {0}] ", Num(now));
    ok = false;
  }
  if (int stored = DataSdkManager::UserData::StepInterstitial(); static_cast<float>(stored) < step) {
    checkList += fmt::format("[Step: {0}] ", stored);
    ok = false;
  }
  if (ok) checkList.clear();
  return ok;
}

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> onAdStartCallShow,
                                  float delayAfterStartCallShow, AdShowDone onAdShowDone) {
  ShowInterstitial(placement, "", 0, std::move(onAdStartCallShow), delayAfterStartCallShow, std::move(onAdShowDone));
}
void AdsManager::ShowInterstitial(const std::string& placement, float timeWaitToLoading,
                                  std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                                  AdShowDone onAdShowDone) {
  ShowInterstitial(placement, "", timeWaitToLoading, std::move(onAdStartCallShow), delayAfterStartCallShow,
                   std::move(onAdShowDone));
}
// The other overloads end here. It applies the show rules first and answers NotPassRequire without
// contacting the back-end when one fails.
void AdsManager::ShowInterstitial(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                                  std::function<void()> onAdStartCallShow, float delayAfterStartCallShow,
                                  AdShowDone onAdShowDone) {
  std::string checkList;
  if (!IsCanShowInterstitial(placement, checkList)) {
    if (DebugLog()) TavrixLogger::Log("AdsManager:ShowInterstitial: Not eligible to show interstitial: " + checkList);
    if (onAdShowDone) onAdShowDone(AdShowStatus::NotPassRequire);
    return;
  }
  // Neither pointer needs a test here: the check above has already refused a missing instance or
  // back-end.
  auto* net = Instance()->_intersNetwork;
  bool ready = net->IsInterstitialReadyToShow(adName);
  float delay = delayAfterStartCallShow;
  // The start callback runs only if an ad is ready or will be waited for. Ready with a delay of
  // 0.5: callback, then 0.5 s. Not ready with a wait of 3: callback and no delay, as loading
  // already takes time. Not ready and no wait: no callback, and the back-end still gets the
  // request.
  if (timeWaitToLoading > 0 || ready) {
    if (onAdStartCallShow) onAdStartCallShow();
    if (!ready) delay = 0;
  }
  net->ShowInterstitial(placement, adName, timeWaitToLoading, delay, std::move(onAdShowDone));
  // The step counter restarts when the request is handed over, without waiting for the show's
  // outcome, so counting toward the next interstitial begins here.
  if (DataSdkManager::UserData::StepInterstitial() >= RemoteConfigManager::GetLong("ad_inters_step", 0))
    DataSdkManager::UserData::SetStepInterstitial(0);
}

// Skips the show rules and leaves the step counter alone. A resulting displayed event still
// restarts the interval that ShowInterstitial obeys.
void AdsManager::ShowInterstitialImmediately(const std::string& placement, const std::string& adName,
                                             AdShowDone onAdShowDone) {
  TAVRIX_BACKEND(_intersNetwork);
  if (net) return net->ShowInterstitial(placement, adName, 0, 0, std::move(onAdShowDone));
  if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation);
}

// Works without an instance, since the count lives in the user data. Interstitials are refused
// until it reaches ad_inters_step.
void AdsManager::IncreaseStepInterstitial(int numStep) {
  DataSdkManager::UserData::SetStepInterstitial(DataSdkManager::UserData::StepInterstitial() + numStep);
}

// ---- rewarded ads --------------------------------------------------------------------------

void AdsManager::ShowRewarded(const std::string& placement, RewardedShowDone done, bool backup) {
  ShowRewarded(placement, "", 0, std::move(done), backup);
}
void AdsManager::ShowRewarded(const std::string& placement, const std::string& adName, RewardedShowDone done,
                              bool backup) {
  ShowRewarded(placement, adName, 0, std::move(done), backup);
}
void AdsManager::ShowRewarded(const std::string& placement, float wait, RewardedShowDone done, bool backup) {
  ShowRewarded(placement, "", wait, std::move(done), backup);
}
void AdsManager::ShowRewarded(const std::string& placement, const std::string& adName, float timeWaitToLoading,
                              RewardedShowDone onAdShowDone, bool isUseInterBackup) {
  TAVRIX_BACKEND(_rewardNetwork);
  if (!net) {
    if (onAdShowDone) onAdShowDone(AdShowStatus::NoMediation, false);
    return;
  }
  // The placement and callback are captured by value because the answer can come after this call
  // has returned.
  net->ShowRewarded(placement, adName, timeWaitToLoading,
                    [placement, isUseInterBackup, done = std::move(onAdShowDone)](AdShowStatus s, bool earned) {
                      // Any status other than ShowOk leads to the backup. An ad that was shown but
                      // closed before the reward is ShowOk with false, so it is passed on as it is
                      // and no interstitial follows.
                      if (s != AdShowStatus::ShowOk && isUseInterBackup) {
                        // A backup interstitial that ends with ShowOk counts as an earned reward:
                        // the caller gets ShowOk and true. If it fails too, the caller gets the
                        // interstitial's status and false, still in a single call.
                        ShowInterstitialImmediately(placement, "", [done](AdShowStatus backup) {
                          if (done) done(backup, backup == AdShowStatus::ShowOk);
                        });
                        return;
                      }
                      if (done) done(s, earned);
                    });
}

// ---- ad break ------------------------------------------------------------------------------

void AdsManager::AdBreakStart() {
  auto* self = Instance();
  if (self && self->_intersNetwork && self->_adBreak) self->_adBreak->StartAutoAd();
}
void AdsManager::AdBreakStop() {
  auto* self = Instance();
  if (self && self->_intersNetwork && self->_adBreak) self->_adBreak->StopAutoAd();
}
void AdsManager::AdBreakPause() {
  auto* self = Instance();
  // Pausing only sets a flag on the ad break, so unlike start and stop it does not need an
  // interstitial back-end.
  if (self && self->_adBreak) self->_adBreak->IsPaused = true;
}
void AdsManager::AdBreakResume() {
  auto* self = Instance();
  if (self && self->_adBreak) self->_adBreak->IsPaused = false;
}

#undef TAVRIX_BACKEND

// ---- the return-to-app open ad -------------------------------------------------------------

void AdsManager::OnApplicationPause(bool paused) {
  if (!IsLiveInstance()) return;
  if (paused) {
    _timeAppPaused = Now();
    if (DebugLog()) TavrixLogger::Log("Game Pause");
    return;
  }
  TavrixLogger::Log("Game Resume");
  // Must run before the flag is cleared. The return from a full-screen ad is also a resume, and
  // clearing first would let an open ad follow it directly.
  ShowReturnOpenAdIfReady();
  _isShowingFullAd = false;
}

void AdsManager::ShowReturnOpenAdIfReady() {
  // An open ad is due only after a long enough absence: with an interval of 30, leaving at 100 s
  // and returning at 110 s shows nothing. The overlay object must also be configured.
  double interval = RemoteConfigManager::GetDouble("ad_openad_time_interval_show", 0);
  if (!IsCanShowBackOpenAd || _isReturnOpenAdShowing || DataSdkManager::IsRemoveOpenAd() || _isShowingFullAd ||
      Now() - _timeAppPaused < interval || !Iaa::LiteSplashLoading())
    return;
  // Set before the routine starts so that another resume during its waits cannot start a second
  // one.
  _isReturnOpenAdShowing = true;
  StartRoutine(CoReturnOpenAd(), "AdsManager.ReturnOpenAd");
}

// Covers the screen, loads the default open ad, shows it and then undoes the preparation. There is
// no early exit after the banners and internet check are suspended; a new one would have to repeat
// the steps at the end, or both would stay off.
engine::Routine AdsManager::CoReturnOpenAd() {
  // The overlay covers the screen anyway: no no-internet popup over it, and no probe meanwhile.
  InternetChecker::StopCheck();
  if (_bannerNetwork) _bannerNetwork->DismissOpenBannerMRecs();
  SplashLoadingLite* overlay = nullptr;
  if (auto* object = Iaa::LiteSplashLoading()) overlay = object->GetComponent<SplashLoadingLite>();
  if (overlay) overlay->Show(10);
  Device::Current().UnloadUnusedAssets();
  AbstractOpenAd* ad = _openAdNetwork ? _openAdNetwork->GetOpenAdByName("") : nullptr;
  if (ad) {
    _openAdNetwork->LoadOpenAd(*ad);
    // Up to 200 polls of 0.05 s, about 10 s. The loop ends early once the ad is ready; otherwise
    // the show is skipped and the overlay goes away.
    for (double waited = 0; waited < 10 - 1e-9 && !ad->IsReadyToShow(); waited += 0.05)
      co_await engine::WaitRealSeconds{0.05};
    if (ad->IsReadyToShow()) {
      // Shared with the callback because the routine stops waiting after 3 s; a later answer then
      // writes to memory the lambda still owns, not to a finished routine's local.
      auto answered = std::make_shared<bool>(false);
      // Passes the unit's own name so that the show request names the same unit that was just
      // loaded.
      ShowOpenAd("return_game", 0, ad->Config.Name, [answered](AdShowStatus) { *answered = true; });
      // Keeps the overlay up until the show is answered or about 3 s pass, whichever comes first.
      for (double waited = 0; waited < 3 - 1e-9 && !*answered; waited += 0.05)
        co_await engine::WaitRealSeconds{0.05};
    }
  }
  if (overlay) overlay->Hide();
  _isReturnOpenAdShowing = false;
  if (_bannerNetwork) _bannerNetwork->RestoreOpenBannerMRecs();
  InternetChecker::StartCheck(0);
}

}  // namespace Tavrix

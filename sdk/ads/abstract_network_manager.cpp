/*
 * Runs the life of one network's ad units: loading with time-outs and growing retry delays,
 * showing, closing and reloading, while the network calls themselves go to the LoadNetwork,
 * ShowNetwork and HideNetwork methods. The full-screen formats share one set of templates that
 * find their list, texts, events and removal switch by unit type; banners and MRECs share a
 * second, plain path. State lives in the unit (status, request time, retry routine, pending
 * callback), and the network's reports hop to the main thread before they change it. Loads are
 * refused until initialization has reported success.
 */
#include "sdk/ads/abstract_network_manager.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/sdk_utils.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Tavrix {

// The words a format's log lines are built from.
struct AbstractNetworkManager::Texts {
  const char* kind;          // "Manager: Interstitial '"
  const char* op;            // LoadInterstitial, ShowInterstitial, TryReloadInterstitial
  const char* loadNotFound;  // the operation named by the load's not-found error
  const char* readyOp;
  // The four endings follow the unit's name, so they open with the quote that kind leaves
  // unclosed: kind + "main" + loadedEnd reads "Manager: Interstitial 'main' loaded". failedEnd is
  // followed by the error text.
  const char* loadedEnd;
  const char* failedEnd;
  const char* openedEnd;
  const char* closedEnd;
  const char* preloadLine;
};

namespace {

// Marks a unit with no load request under way. Code that measures from RequestTime has to test for
// it first, or it would report a meaningless span.
constexpr double kNever = DataSdkManager::MinRealtimeFromStart;


// Returns a borrowed pointer; the list's unique_ptr keeps ownership. The null at the end is cast
// because a deduced return type needs both returns to have the same type.
template <class L, class F>
auto* FindIn(const L& list, F&& match) {
  for (auto& u : list)
    if (match(*u)) return u.get();
  return static_cast<typename L::value_type::element_type*>(nullptr);
}

// An empty name means the first unit in the list, so a caller with one unit per format need not
// name it. With duplicate names the first match wins; an empty list or an unknown name gives null.
template <class L>
auto* ByName(const L& list, const std::string& name) {
  if (list.empty()) return static_cast<typename L::value_type::element_type*>(nullptr);
  if (name.empty()) return list.front().get();
  return FindIn(list, [&](const auto& u) { return u.Config.Name == name; });
}

// Unlike ByName, an empty id gets no special treatment: it is compared like any other value.
template <class L>
auto* ById(const L& list, const std::string& id) {
  return FindIn(list, [&](const auto& u) { return u.Config.AdUnitIdAndroid == id; });
}

// Gives the shortest text that reads back as the same number, not a fixed count of decimals:
// 0.0125 is logged as "0.0125".
std::string Fixed(double v) { return fmt::format("{}", v); }

}  // namespace

// ---- set-up and start ----------------------------------------------------------------------

AbstractNetworkManager::~AbstractNetworkManager() = default;

void AbstractNetworkManager::Awake() {
  InitializeAdUnit();
}

// Empties the manager's lists, destroying whatever units they hold. An inactive manager returns at
// once and keeps both its lists and _listsBuilt as they were.
void AbstractNetworkManager::InitializeAdUnit() {
  if (!IsActive()) return;
  // The dismiss lists hold raw pointers into the banner and MREC lists, so they are emptied before
  // those units are destroyed.
  _dismissBannerList.clear();
  _dismissOpenBannerList.clear();
  _dismissNoInternetBannerList.clear();
  auto destroyAll = [](auto& list) {
    // DestroyAd runs while the unit is still alive; clearing the list afterwards frees the
    // objects.
    for (auto& u : list) u->DestroyAd();
    list.clear();
  };
  destroyAll(_openAdList);
  destroyAll(_bannerAdList);
  destroyAll(_mrecAdList);
  destroyAll(_interAdList);
  destroyAll(_rewardAdList);
  _listsBuilt = true;
}

// The listener is queued first. If initialization has already succeeded, completion is reported
// again so that this late listener still runs; otherwise it waits for the next
// OnInitializeCompleted.
void AbstractNetworkManager::Initialize(std::function<void()> onInitialized) {
  if (DebugLog() && IsActive()) Log(NetworkName() + "Manager: Initializing");
  OnInitialized.Add(std::move(onInitialized));
  if (IsInitialized == true) {
    TavrixLogger::LogWarning(NetworkName() + "Manager: Was previously initialized");
    OnInitializeCompleted(true);
  }
}

void AbstractNetworkManager::OnInitializeCompleted(bool isSuccess) {
  if (DebugLog() && IsActive())
    Log(NetworkName() + "Manager: Initialization " + (isSuccess ? "successed" : "failed"));
  // The report may come on the SDK's thread; the flag is read on the main thread, so it is set
  // there, together with the listeners' run.
  OnMain([this, isSuccess] {
    // The flag is set before the listeners run, so a listener may start loading straight away.
    // They run after a failure as well, so a listener has to check the flag. The queue is emptied,
    // and a listener runs once for each time it was added.
    IsInitialized = isSuccess;
    if (!OnInitialized.Empty()) OnInitialized.RunAndClear();
  });
}

// The way from a network callback to the main thread. The actions capture raw unit pointers, so a
// unit must still exist when its action runs.
void AbstractNetworkManager::OnMain(std::function<void()> action) {
  MainThreadExecutor::Execute(GetHandle(), std::move(action));
}

// Real time from the scene's clock. Request times, load time-outs and the reward wait are measured
// on it, so they must not be mixed with times from another clock.
double AbstractNetworkManager::Now() const { return gameObject().GetScene().GetClock().RealtimeSinceStartup(); }

bool AbstractNetworkManager::DebugLog() const { return DataSdkManager::IaaSettings::IsDebugLogEnabled(); }
void AbstractNetworkManager::Log(const std::string& line) const { TavrixLogger::Log(line); }
void AbstractNetworkManager::LogWarning(const std::string& line) const { TavrixLogger::LogWarning(line); }
void AbstractNetworkManager::LogError(const std::string& line) const { TavrixLogger::LogError(line); }
// A unit looked up by a name it does not have: a line for the developer, with ad debug logging on.
void AbstractNetworkManager::NotFound(const std::string& line) const {
  if (DebugLog()) TavrixLogger::LogError(line);
}

// Seconds to wait before a retry, doubling up to a cap: attempt 1 gives 2, attempt 3 gives 8, and
// with maxRetryAttempts 6 attempt 9 still gives 64. The maximum limits the delay and not the
// number of retries, which go on until a load succeeds or something stops them.
double AbstractNetworkManager::GetReloadTimeInterval(int retryAttempt, int maxRetryAttempts) {
  return std::pow(2.0, std::min(retryAttempt, maxRetryAttempts));
}

// ---- per-format plumbing -------------------------------------------------------------------

template <>
std::vector<std::unique_ptr<AbstractOpenAd>>& AbstractNetworkManager::ListOf<AbstractOpenAd>() {
  // These specialisations are what the shared templates use to tell the formats apart. They must
  // stay above the code that uses them, because C++ does not allow a specialisation after its
  // first implicit instantiation. A new full-screen format needs one of each.
  return _openAdList;
}
template <>
std::vector<std::unique_ptr<AbstractInterstitial>>& AbstractNetworkManager::ListOf<AbstractInterstitial>() {
  return _interAdList;
}
template <>
std::vector<std::unique_ptr<AbstractRewarded>>& AbstractNetworkManager::ListOf<AbstractRewarded>() {
  return _rewardAdList;
}

template <>
const AbstractNetworkManager::Texts& AbstractNetworkManager::TextsOf<AbstractOpenAd>() {
  // The strings are matched to the fields of Texts by position, so a field added or moved there
  // must be added or moved in the three tables here too.
  static const Texts t{"Manager: OpenAd '",
                       "OpenAd",
                       "LoadOpenAd",
                       "IsOpenAdReadyToShow",
                       "' loaded an ad",
                       "' failed to load an ad with error : ",
                       "' content opened",
                       "' content closed",
                       "Manager:PreloadOpenAd: Start preload"};
  return t;
}
template <>
const AbstractNetworkManager::Texts& AbstractNetworkManager::TextsOf<AbstractInterstitial>() {
  static const Texts t{"Manager: Interstitial '",
                       "Interstitial",
                       "LoadInterstitial",
                       "IsInterstitialReadyToShow",
                       "' loaded",
                       "' failed to load an ad with error: ",
                       "' full screen content opened",
                       "' full screen content closed",
                       "Manager:PreloadInterstitial: Start preload Interstitial"};
  return t;
}
template <>
const AbstractNetworkManager::Texts& AbstractNetworkManager::TextsOf<AbstractRewarded>() {
  // The not-found line says "LoadReward", while LoadFull builds "LoadRewarded" from op; a search
  // through the logs has to allow for both.
  static const Texts t{"Manager: Rewarded '",
                       "Rewarded",
                       "LoadReward",
                       "IsRewardedReadyToShow",
                       "' loaded",
                       "' failed to load an ad with error: ",
                       "' full screen content opened",
                       "' full screen content closed",
                       "Manager:PreloadRewarded: Start preload Rewarded"};
  return t;
}

// The return type is deduced because each format has its own event set. A deduced type is known
// only once the body has been seen, which is one more reason to keep these definitions above their
// callers.
template <>
auto& AbstractNetworkManager::EventsOf<AbstractOpenAd>() {
  return AdsManagerCallbacks::OpenAd;
}
template <>
auto& AbstractNetworkManager::EventsOf<AbstractInterstitial>() {
  return AdsManagerCallbacks::Interstitial;
}
template <>
auto& AbstractNetworkManager::EventsOf<AbstractRewarded>() {
  return AdsManagerCallbacks::Rewarded;
}

template <>
bool AbstractNetworkManager::IsRemoved<AbstractOpenAd>() {
  return DataSdkManager::IsRemoveOpenAd();
}
template <>
bool AbstractNetworkManager::IsRemoved<AbstractInterstitial>() {
  return DataSdkManager::IsRemoveInters();
}
template <>
bool AbstractNetworkManager::IsRemoved<AbstractRewarded>() {
  return DataSdkManager::IsRemoveReward();
}

template <>
void AbstractNetworkManager::NetworkLoad<AbstractOpenAd>(AbstractOpenAd& ad) {
  LoadNetworkOpenAd(ad);
}
template <>
void AbstractNetworkManager::NetworkLoad<AbstractInterstitial>(AbstractInterstitial& ad) {
  LoadNetworkInterstitial(ad);
}
template <>
void AbstractNetworkManager::NetworkLoad<AbstractRewarded>(AbstractRewarded& ad) {
  LoadNetworkRewarded(ad);
}
template <>
void AbstractNetworkManager::NetworkShow<AbstractOpenAd>(AbstractOpenAd& ad) {
  ShowNetworkOpenAd(ad);
}
template <>
void AbstractNetworkManager::NetworkShow<AbstractInterstitial>(AbstractInterstitial& ad) {
  ShowNetworkInterstitial(ad);
}
template <>
void AbstractNetworkManager::NetworkShow<AbstractRewarded>(AbstractRewarded& ad) {
  ShowNetworkRewarded(ad);
}

// ---- look-ups ------------------------------------------------------------------------------

AbstractOpenAd* AbstractNetworkManager::GetOpenAdByName(const std::string& n) const { return ByName(_openAdList, n); }
AbstractBanner* AbstractNetworkManager::GetBannerByName(const std::string& n) const { return ByName(_bannerAdList, n); }
AbstractBanner* AbstractNetworkManager::GetMRecByName(const std::string& n) const { return ByName(_mrecAdList, n); }
AbstractInterstitial* AbstractNetworkManager::GetInterstitialByName(const std::string& n) const {
  return ByName(_interAdList, n);
}
AbstractRewarded* AbstractNetworkManager::GetRewardedByName(const std::string& n) const {
  return ByName(_rewardAdList, n);
}
AbstractOpenAd* AbstractNetworkManager::GetOpenAdById(const std::string& id) const { return ById(_openAdList, id); }
AbstractBanner* AbstractNetworkManager::GetBannerById(const std::string& id) const { return ById(_bannerAdList, id); }
AbstractBanner* AbstractNetworkManager::GetMRecById(const std::string& id) const { return ById(_mrecAdList, id); }
AbstractInterstitial* AbstractNetworkManager::GetInterstitialById(const std::string& id) const {
  return ById(_interAdList, id);
}
AbstractRewarded* AbstractNetworkManager::GetRewardedById(const std::string& id) const {
  return ById(_rewardAdList, id);
}

bool AbstractNetworkManager::IsOpenAdReadyToShow(const std::string& name) const {
  if (auto* ad = GetOpenAdByName(name)) return ad->IsReadyToShow();
  NotFound(NetworkName() + "Manager:IsOpenAdReadyToShow: No ad unit found with the name '" + name + "'");
  return false;
}
bool AbstractNetworkManager::IsInterstitialReadyToShow(const std::string& name) const {
  if (auto* ad = GetInterstitialByName(name)) return ad->IsReadyToShow();
  NotFound(NetworkName() + "Manager:IsInterstitialReadyToShow: No ad unit found with the name '" + name + "'");
  return false;
}
// Unlike the two checks above, an unknown name gives false without a log line.
bool AbstractNetworkManager::IsRewardedReadyToShow(const std::string& name) const {
  auto* ad = GetRewardedByName(name);
  return ad && ad->IsReadyToShow();
}

// ---- loading full-screen ads ---------------------------------------------------------------

template <class U>
void AbstractNetworkManager::LoadFullByName(const std::string& name, U* ad) {
  // The caller has already done the look-up; the name is passed along just for the log line when
  // that look-up found nothing.
  if (!ad) {
    NotFound(NetworkName() + "Manager:" + TextsOf<U>().loadNotFound + ": No ad unit found with the name '" + name +
             "'");
    return;
  }
  LoadFull(*ad);
}

void AbstractNetworkManager::LoadOpenAd(const std::string& name) { LoadFullByName(name, GetOpenAdByName(name)); }
void AbstractNetworkManager::LoadOpenAd(AbstractOpenAd& ad) { LoadFull(ad); }
void AbstractNetworkManager::LoadInterstitial(const std::string& name) {
  LoadFullByName(name, GetInterstitialByName(name));
}
void AbstractNetworkManager::LoadInterstitial(AbstractInterstitial& ad) { LoadFull(ad); }
void AbstractNetworkManager::LoadRewarded(const std::string& name) { LoadFullByName(name, GetRewardedByName(name)); }
void AbstractNetworkManager::LoadRewarded(AbstractRewarded& ad) { LoadFull(ad); }

// The single gate for full-screen loads: requests by name, preloads, retries, show requests that
// wait and reloads after a show come through here. A unit passes only in NotLoaded or
// WaitedToRetryLoad, after the steps below have turned a timed-out or stale unit back into
// NotLoaded. One that is Loading or Showing is left alone, so calling this repeatedly does not
// start a second request.
template <class U>
void AbstractNetworkManager::LoadFull(U& ad) {
  const auto& t = TextsOf<U>();
  const std::string N = NetworkName();
  const std::string op = std::string("Load") + t.op;
  const std::string& name = ad.Config.Name;
  if (IsInitialized != true) {
    if (DebugLog())
      LogWarning(N + "Manager:" + op + ": Unable to load ad '" + name + "'. Reason: AdNetwork is not initialized");
    return;
  }
  // A load asked for now replaces the waiting retry. Left running, the retry would fire later and
  // ask for the same unit again.
  if (ad.CoTryReloadAd) {
    StopRoutine(ad.CoTryReloadAd);
    ad.CoTryReloadAd = 0;
  }
  if (IsRemoved<U>()) {
    LogWarning(N + "Manager:" + op + ": Remove Ad is actived. Loading ad '" + name + "' is not necessary");
    return;
  }
  if (ad.IsReadyToShow()) {
    if (DebugLog())
      Log(N + "Manager:" + op + ": No need to load ad '" + name + "'. Reason: Ad has already been loaded previously");
    return;
  }
  // A request that got no answer within the unit's time-out is reported as failed, and the code
  // then goes on to start a new load in the same call. With no request time recorded the failure
  // is reported as 0 seconds.
  if (ad.Status == AdStatus::Loading && Now() - ad.RequestTime > ad.TimeOutLoadSec()) {
    double since = ad.RequestTime == kNever ? 0 : Now() - ad.RequestTime;
    ad.Status = AdStatus::NotLoaded;
    EventsOf<U>().OnLoadedFailedEvent.Invoke(ad.GetAdData(), static_cast<float>(since), "Load ad time out");
    ad.RequestTime = kNever;
  }
  // A loaded ad that is no longer ready (expired, or the SDK let it go) is loaded afresh.
  if (ad.Status == AdStatus::Loaded) ad.Status = AdStatus::NotLoaded;
  // WaitedToRetryLoad is let through because this is also how the retry itself arrives:
  // CoTryReload does not change the status before calling here.
  if (ad.Status != AdStatus::NotLoaded && ad.Status != AdStatus::WaitedToRetryLoad) {
    if (DebugLog())
      Log(fmt::format("{0}Manager:{3}: Unable to load ad '{1}'. Reason: Ad status is {2}", N, name,
                      ToString(ad.Status), op));
    return;
  }
  EventsOf<U>().OnLoadEvent.Invoke(ad.GetAdData());
  // Status and time are set before the network is asked, so a report that comes back during the
  // call finds the unit already marked as Loading.
  ad.Status = AdStatus::Loading;
  ad.RequestTime = Now();
  if (SdkUtils::IsNetworkReachable()) NetworkLoad(ad);
  else {
    // Failed at the moment it was asked: 0 seconds. Measured after the hop to the main thread it
    // would be a frame's time, which reports as 1.
    ad.RequestTime = kNever;
    // Being offline takes the same path as a failure reported by the network, so the event is
    // raised and the retry is scheduled in the same way.
    HandleLoadFailed(&ad, 0, "No internet connection");
  }
}

// The null check and the log line run on the caller's thread; the unit itself is changed on the
// main thread. The network reports milliseconds, so 1500 is passed to GetLoadedDuration as 1.5.
template <class U>
void AbstractNetworkManager::HandleLoaded(U* ad, double loadMillis) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().kind + ad->Config.Name + TextsOf<U>().loadedEnd);
  OnMain([ad, loadMillis] {
    ad->Status = AdStatus::Loaded;
    ad->SetExpiredTime();
    // A success ends the run of failures, so the next failure starts again from the shortest
    // delay.
    ad->LoadedRetryAttempts = 0;
    float seconds = static_cast<float>(ad->GetLoadedDuration(loadMillis / 1000.0));
    EventsOf<U>().OnLoadedEvent.Invoke(ad->GetAdData(), seconds);
    // Cleared last, after the duration has been taken and the event raised.
    ad->RequestTime = kNever;
  });
}

// Reports the failure, then either puts the unit back to NotLoaded or schedules a retry, as its
// configuration says. The event is raised before the status changes, so a listener still sees the
// unit as it was when the load failed.
template <class U>
void AbstractNetworkManager::HandleLoadFailed(U* ad, double loadMillis, const std::string& error) {
  if (!ad) return;
  if (DebugLog()) LogError(NetworkName() + TextsOf<U>().kind + ad->Config.Name + TextsOf<U>().failedEnd + error);
  OnMain([this, ad, loadMillis, error] {
    float seconds = static_cast<float>(ad->GetLoadedDuration(loadMillis / 1000.0));
    EventsOf<U>().OnLoadedFailedEvent.Invoke(ad->GetAdData(), seconds, error);
    ad->RequestTime = kNever;
    if (!ad->Config.IsReloadIfFail) {
      ad->Status = AdStatus::NotLoaded;
      // With no automatic retry the count has no further use; a later load by hand starts from
      // zero.
      ad->LoadedRetryAttempts = 0;
      return;
    }
    ScheduleRetry(*ad);
  });
}

// Keeps at most one retry running per unit: a second failure report while one is waiting changes
// neither the count nor the delay. The count goes up before the delay is worked out, so the first
// retry waits 2 seconds and the second 4, if MaxRetryAttempts allows it.
template <class U>
void AbstractNetworkManager::ScheduleRetry(U& ad) {
  if (ad.CoTryReloadAd && gameObject().GetScene().Routines().IsRunning(ad.CoTryReloadAd)) return;
  ad.Status = AdStatus::WaitedToRetryLoad;
  ad.LoadedRetryAttempts += 1;
  double delay = GetReloadTimeInterval(ad.LoadedRetryAttempts, ad.Config.MaxRetryAttempts);
  ad.CoTryReloadAd = 0;
  auto id = StartRoutine(CoTryReload(delay, &ad), "AdRetry");
  // A routine that ended at once (the unit was no longer waiting) leaves nothing to cancel.
  if (gameObject().GetScene().Routines().IsRunning(id)) ad.CoTryReloadAd = id;
}

template <class U>
engine::Routine AbstractNetworkManager::CoTryReload(double delay, U* ad) {
  // The unit may have moved on before the routine got to run; then there is nothing to retry.
  if (ad->Status != AdStatus::WaitedToRetryLoad) co_return;
  const std::string op = std::string("Manager:TryReload") + TextsOf<U>().op;
  if (DebugLog()) Log(NetworkName() + op + ": Start waiting retry load '" + ad->Config.Name + "'");
  co_await engine::WaitSeconds{delay};
  // Forgotten before LoadFull is called, because LoadFull stops the routine this handle names, and
  // that would be the very routine making the call.
  ad->CoTryReloadAd = 0;
  if (DebugLog()) Log(NetworkName() + op + ": Start retry load '" + ad->Config.Name + "'");
  LoadFull(*ad);
}

// Loads the units marked for preloading one after another, giving each up to 5 seconds to become
// ready before the next one starts. Only readiness ends the wait early, so a unit whose load fails
// still uses up its full 5 seconds.
template <class U>
engine::Routine AbstractNetworkManager::PreloadFull() {
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().preloadLine);
  std::vector<U*> units;
  // The pointers are copied first because the routine is suspended between units, and a change to
  // the list meanwhile would invalidate an iterator over it. The units themselves must stay alive.
  for (auto& u : ListOf<U>()) units.push_back(u.get());
  for (U* u : units) {
    if (!u->Config.IsPreload) continue;
    LoadFull(*u);
    // Fifty steps of 0.1. The small margin keeps rounding in the running sum from adding a
    // fifty-first.
    for (double waited = 0; waited < 5.0 - 1e-9 && !u->IsReadyToShow(); waited += 0.1)
      co_await engine::WaitSeconds{0.1};
  }
}

engine::Routine AbstractNetworkManager::PreloadOpenAd() { return PreloadFull<AbstractOpenAd>(); }
engine::Routine AbstractNetworkManager::PreloadInterstitial() { return PreloadFull<AbstractInterstitial>(); }
engine::Routine AbstractNetworkManager::PreloadRewarded() { return PreloadFull<AbstractRewarded>(); }

// ---- showing full-screen ads ---------------------------------------------------------------

void AbstractNetworkManager::ShowOpenAd(const std::string& placement, const std::string& adName,
                                        double timeWaitToLoading, AdShowDone onAdShowDone) {
  // The decision is taken on the main thread, whoever asks.
  OnMain([this, placement, adName, timeWaitToLoading, done = std::move(onAdShowDone)]() mutable {
    // The 0 is the delay before showing; of the three formats only interstitial requests can carry
    // one.
    DecideShow<AbstractOpenAd>(placement, adName, timeWaitToLoading, 0, std::move(done));
  });
}

void AbstractNetworkManager::ShowInterstitial(const std::string& placement, const std::string& adName,
                                              double timeWaitToLoading, double timeDelayShow,
                                              AdShowDone onAdShowDone) {
  // The arguments are captured by value because the action may run after this call has returned.
  // The lambda is mutable so that the callback can be moved on out of it.
  OnMain([this, placement, adName, timeWaitToLoading, timeDelayShow, done = std::move(onAdShowDone)]() mutable {
    DecideShow<AbstractInterstitial>(placement, adName, timeWaitToLoading, timeDelayShow, std::move(done));
  });
}

void AbstractNetworkManager::ShowRewarded(const std::string& placement, const std::string& adName,
                                          double timeWaitToLoading, RewardedShowDone onAdShowDone) {
  OnMain([this, placement, adName, timeWaitToLoading, done = std::move(onAdShowDone)]() mutable {
    DecideShow<AbstractRewarded>(placement, adName, timeWaitToLoading, 0, std::move(done));
  });
}

// Ends a request that did not reach the screen: runs the caller's callback, raises the completed
// event and logs. It leaves the unit's state alone, so it can also refuse a request while the unit
// is busy with another one. With no unit found, the log shows the requested name. A rewarded
// request reports that no reward was earned.
template <class U>
void AbstractNetworkManager::FinishShow(U* ad, const std::string& adName, const AdData& data,
                                        const typename U::Done& done, AdShowStatus s) {
  const std::string line = fmt::format("{0}Manager:Show{3}: Ad '{1}' show execution completed. Status: {2}",
                                       NetworkName(), ad ? ad->Config.Name : adName, ToString(s), TextsOf<U>().op);
  // An exception from the caller's code is logged and goes no further, so the completed event is
  // still raised after it.
  auto callback = [&] {
    if (!done) return;
    try {
      if constexpr (std::is_same_v<U, AbstractRewarded>) done(s, false);
      else done(s);
    } catch (const std::exception& e) {
      LogError(std::string("An ad show callback failed: ") + e.what());
    }
  };
  auto event = [&] {
    if constexpr (std::is_same_v<U, AbstractRewarded>) EventsOf<U>().OnDisplayCompletedEvent.Invoke(data, s, false);
    else EventsOf<U>().OnDisplayCompletedEvent.Invoke(data, s);
  };
  // Open ads log before the callback and the event, the other formats after them; keep this in
  // mind when reading the order of log lines.
  if constexpr (std::is_same_v<U, AbstractOpenAd>) {
    if (DebugLog()) Log(line);
    callback();
    event();
  } else {
    callback();
    event();
    if (DebugLog()) Log(line);
  }
}

// Settles what becomes of a show request. Each path either ends it through FinishShow or hands the
// callback on to ShowImmediately or to a waiting routine, never both, so the caller is not
// answered twice. The checks run from the general to the particular: network ready, format
// removed, unit found, unit free, ad ready, willing to wait.
template <class U>
void AbstractNetworkManager::DecideShow(const std::string& placement, const std::string& adName,
                                        double timeWaitToLoading, double timeDelayShow,
                                        typename U::Done onAdShowDone) {
  // Until a unit has been chosen there is just the placement and the format to report, so the
  // other fields stay empty.
  AdData requestData{placement, "", static_cast<int>(U::Type), ""};
  EventsOf<U>().OnDisplayEvent.Invoke(requestData);
  if (IsInitialized != true) return FinishShow<U>(nullptr, adName, requestData, onAdShowDone, AdShowStatus::SdkNotInit);
  if (IsRemoved<U>()) return FinishShow<U>(nullptr, adName, requestData, onAdShowDone, AdShowStatus::RemoveAd);
  U* ad = nullptr;
  for (auto& u : ListOf<U>())
    if (adName.empty() || u->Config.Name == adName) {
      ad = u.get();
      break;
    }
  if (!ad) {
    NotFound(NetworkName() + "Manager:Show" + TextsOf<U>().op + ": No ad unit found with the name '" + adName + "'");
    return FinishShow<U>(nullptr, adName, requestData, onAdShowDone, AdShowStatus::AdUnitNotExists);
  }
  // Already taken by another request waiting for its load or waiting out its delay (a ready unit
  // would otherwise be shown twice): this one must not disturb it.
  if (ad->IsWaitingLoadToShow || ad->IsDelayingShow)
    return FinishShow<U>(ad, adName, ad->GetAdData(), onAdShowDone, AdShowStatus::AdBusyShowing);
  // On screen the unit is not ready, so the request ends as for any unit that is not. It keeps
  // its placement and does not wait: taking the unit's placement would report the ad on screen
  // under this request's, and a wait would queue a second full-screen ad right behind the first.
  if (ad->Status == AdStatus::Showing) {
    AdData data = ad->GetAdData();
    data.Placement = placement;
    AdShowStatus s = AdShowStatus::AdNotAvailable;
    // An open ad reports AdNotAvailable even when the device is offline; the other formats tell
    // the two cases apart.
    if constexpr (!std::is_same_v<U, AbstractOpenAd>)
      if (!SdkUtils::IsNetworkReachable()) s = AdShowStatus::NoInternet;
    return FinishShow<U>(ad, adName, data, onAdShowDone, s);
  }
  // Set only after the busy checks, so a refused request cannot relabel the ad that another
  // request is holding.
  ad->Placement = placement;
  if (ad->IsReadyToShow()) {
    // Cleared before the showing starts, so a reward earned in an earlier showing cannot count for
    // this one.
    if constexpr (std::is_same_v<U, AbstractRewarded>) ad->IsCanClaimReward = false;
    if (timeDelayShow <= 0) ShowImmediately(*ad, std::move(onAdShowDone));
    else StartRoutine(CoDelayShow(ad, timeDelayShow, std::move(onAdShowDone)), "AdDelayShow");
    return;
  }
  if (timeWaitToLoading > 0) {
    StartRoutine(CoWaitToShow(ad, timeWaitToLoading, std::move(onAdShowDone)), "AdWaitToShow");
    return;
  }
  // Not ready, and the caller is unwilling to wait: the request ends here, and no load is started
  // for it.
  AdShowStatus s = AdShowStatus::AdNotAvailable;
  if constexpr (!std::is_same_v<U, AbstractOpenAd>)
    if (!SdkUtils::IsNetworkReachable()) s = AdShowStatus::NoInternet;
  FinishShow<U>(ad, adName, ad->GetAdData(), onAdShowDone, s);
}

// The callback is parked in the unit and stays there until CloseWith takes it, on closing or on a
// failed show. The state is written before the network is called, so a report made during that
// call finds it complete.
template <class U>
void AbstractNetworkManager::ShowImmediately(U& ad, typename U::Done onAdShowDone) {
  ad.Status = AdStatus::Showing;
  ad.ShowingTime = Now();
  ad.OnAdShowDone = std::move(onAdShowDone);
  NetworkShow(ad);
}

template <class U>
engine::Routine AbstractNetworkManager::CoWaitToShow(U* ad, double timeWaitToLoading, typename U::Done onAdShowDone) {
  ad->IsWaitingLoadToShow = true;
  LoadFull(*ad);
  co_await engine::WaitSeconds{1.5};
  double budget = timeWaitToLoading;
  // Leaving Loading ends the wait early, since a load that has failed will not become ready within
  // this request. The caller is then told LoadTimeOut, the same as when the budget runs out.
  while (budget >= 0 && !ad->IsReadyToShow() && ad->Status == AdStatus::Loading) {
    co_await engine::WaitRealSeconds{0.2};
    budget -= 0.2;
  }
  ad->IsWaitingLoadToShow = false;
  if (ad->IsReadyToShow()) {
    if constexpr (std::is_same_v<U, AbstractRewarded>) ad->IsCanClaimReward = false;
    ShowImmediately(*ad, std::move(onAdShowDone));
  } else {
    FinishShow<U>(ad, ad->Config.Name, ad->GetAdData(), onAdShowDone, AdShowStatus::LoadTimeOut);
  }
}

template <class U>
engine::Routine AbstractNetworkManager::CoDelayShow(U* ad, double delay, typename U::Done onAdShowDone) {
  // Marks the unit as taken while it waits. It is still ready during the delay, so without the
  // flag another request could show it first.
  ad->IsDelayingShow = true;
  co_await engine::WaitRealSeconds{delay};
  ad->IsDelayingShow = false;
  ShowImmediately(*ad, std::move(onAdShowDone));
}

// The common end of a showing: caller's callback first, then the completed event, then the unit's
// reset. rewardEarned comes in by value, so the reset cannot change what is reported.
template <class U>
void AbstractNetworkManager::CloseWith(U& ad, AdShowStatus s, bool rewardEarned) {
  // Taken out and cleared before it runs, so a callback that leads to another close of this unit
  // cannot be run twice. The explicit null is needed because a moved-from std::function is not
  // guaranteed to be empty.
  auto done = std::move(ad.OnAdShowDone);
  ad.OnAdShowDone = nullptr;
  // Copied before the callback runs, so the event reports this showing even if the callback
  // changes the unit.
  AdData data = ad.GetAdData();
  try {
    if constexpr (std::is_same_v<U, AbstractRewarded>) {
      if (done) done(s, rewardEarned);
    } else {
      (void)rewardEarned;
      if (done) done(s);
    }
  } catch (const std::exception& e) {
    LogError(std::string("An ad show callback failed: ") + e.what());
  }
  if constexpr (std::is_same_v<U, AbstractRewarded>) EventsOf<U>().OnDisplayCompletedEvent.Invoke(data, s, rewardEarned);
  else EventsOf<U>().OnDisplayCompletedEvent.Invoke(data, s);
  // Comes before the callers' reload, because LoadFull refuses a unit that is still marked as
  // Showing.
  ad.Reset();
}

template <class U>
void AbstractNetworkManager::HandleOpened(U* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().kind + ad->Config.Name + TextsOf<U>().openedEnd);
  OnMain([ad] { EventsOf<U>().OnDisplayedEvent.Invoke(ad->GetAdData()); });
}

// Open ads and interstitials are finished at once. A rewarded ad goes through CoRewardWait
// instead, because the report that the reward was earned may arrive after the one that the ad was
// closed.
template <class U>
void AbstractNetworkManager::HandleClosed(U* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().kind + ad->Config.Name + TextsOf<U>().closedEnd);
  OnMain([this, ad] {
    if constexpr (std::is_same_v<U, AbstractRewarded>) {
      StartRoutine(CoRewardWait(ad), "RewardWait");
    } else {
      EventsOf<U>().OnClosedEvent.Invoke(ad->GetAdData());
      CloseWith(*ad, AdShowStatus::ShowOk, false);
      if (ad->Config.IsReloadAfterShow) LoadFull(*ad);
    }
  });
}

// Looks at the reward flag about every 0.05 seconds and stops as soon as it is set, so a reward
// that came before the close costs no wait. After the deadline the ad is closed as not rewarded,
// though the show itself still counts as ShowOk.
engine::Routine AbstractNetworkManager::CoRewardWait(AbstractRewarded* ad) {
  // Up to 0.5 s of real time, however long a frame takes.
  const double deadline = Now() + 0.5 - 1e-6;
  while (!ad->IsCanClaimReward && Now() < deadline) co_await engine::WaitRealSeconds{0.05};
  AdsManagerCallbacks::Rewarded.OnClosedEvent.Invoke(ad->GetAdData());
  CloseWith(*ad, AdShowStatus::ShowOk, ad->IsCanClaimReward);
  if (ad->Config.IsReloadAfterShow) LoadFull(*ad);
}

// A failed show raises two events, the display failure and then the completed event from CloseWith
// with ShowFailed, but no closed event. The caller's callback runs between the two.
template <class U>
void AbstractNetworkManager::HandleShowFailed(U* ad, const std::string& error) {
  if (!ad) return;
  if (DebugLog())
    LogWarning(NetworkName() + TextsOf<U>().kind + ad->Config.Name + "' failed to open full screen content with error: " +
               error);
  OnMain([this, ad, error] {
    EventsOf<U>().OnDisplayFailedEvent.Invoke(ad->GetAdData(), error);
    CloseWith(*ad, AdShowStatus::ShowFailed, false);
    if (ad->Config.IsReloadAfterShow) LoadFull(*ad);
  });
}

template <class U>
void AbstractNetworkManager::HandlePaid(U* ad, const AdPaid& paid) {
  if (!ad) return;
  if (DebugLog())
    Log(fmt::format("{0}Manager: {4} '{1}' paid {2} {3}", NetworkName(), ad->Config.Name, Fixed(paid.Revenue),
                    paid.CurrencyCode, TextsOf<U>().op));
  OnMain([ad, paid] { EventsOf<U>().OnPaidEvent.Invoke(ad->GetAdData(), paid); });
}

template <class U>
void AbstractNetworkManager::HandleClicked(U* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().kind + ad->Config.Name + "' was clicked");
  OnMain([ad] { EventsOf<U>().OnClickedEvent.Invoke(ad->GetAdData()); });
}

// Impressions are logged and nothing more: no event is raised and no unit state changes, so there
// is no hop to the main thread.
template <class U>
void AbstractNetworkManager::HandleImpression(U* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + TextsOf<U>().kind + ad->Config.Name + "' recorded an impression");
}

// From here on are the entry points for a network's own callbacks. The templates are defined in
// this source file and cannot be instantiated from elsewhere, so these plain methods fix the unit
// type and pass the call on.
void AbstractNetworkManager::OnOpenAdLoaded(AbstractOpenAd* ad, double ms) { HandleLoaded(ad, ms); }
void AbstractNetworkManager::OnOpenAdLoadFailed(AbstractOpenAd* ad, double ms, const std::string& e) {
  HandleLoadFailed(ad, ms, e);
}
void AbstractNetworkManager::OnOpenAdPaid(AbstractOpenAd* ad, const AdPaid& p) { HandlePaid(ad, p); }
void AbstractNetworkManager::OnOpenAdImpressionRecorded(AbstractOpenAd* ad) { HandleImpression(ad); }
void AbstractNetworkManager::OnOpenAdClicked(AbstractOpenAd* ad) { HandleClicked(ad); }
void AbstractNetworkManager::OnOpenAdOpened(AbstractOpenAd* ad) { HandleOpened(ad); }
void AbstractNetworkManager::OnOpenAdClosed(AbstractOpenAd* ad) { HandleClosed(ad); }
void AbstractNetworkManager::OnOpenAdShowFailed(AbstractOpenAd* ad, const std::string& e) { HandleShowFailed(ad, e); }
void AbstractNetworkManager::OnInterstitialLoaded(AbstractInterstitial* ad, double ms) { HandleLoaded(ad, ms); }
void AbstractNetworkManager::OnInterstitialLoadFailed(AbstractInterstitial* ad, double ms, const std::string& e) {
  HandleLoadFailed(ad, ms, e);
}
void AbstractNetworkManager::OnInterstitialPaid(AbstractInterstitial* ad, const AdPaid& p) { HandlePaid(ad, p); }
void AbstractNetworkManager::OnInterstitialImpressionRecorded(AbstractInterstitial* ad) { HandleImpression(ad); }
void AbstractNetworkManager::OnInterstitialClicked(AbstractInterstitial* ad) { HandleClicked(ad); }
void AbstractNetworkManager::OnInterstitialOpened(AbstractInterstitial* ad) { HandleOpened(ad); }
void AbstractNetworkManager::OnInterstitialClosed(AbstractInterstitial* ad) { HandleClosed(ad); }
void AbstractNetworkManager::OnInterstitialShowFailed(AbstractInterstitial* ad, const std::string& e) {
  HandleShowFailed(ad, e);
}
void AbstractNetworkManager::OnRewardedLoaded(AbstractRewarded* ad, double ms) { HandleLoaded(ad, ms); }
void AbstractNetworkManager::OnRewardedLoadFailed(AbstractRewarded* ad, double ms, const std::string& e) {
  HandleLoadFailed(ad, ms, e);
}
void AbstractNetworkManager::OnRewardedPaid(AbstractRewarded* ad, const AdPaid& p) { HandlePaid(ad, p); }
void AbstractNetworkManager::OnRewardedImpressionRecorded(AbstractRewarded* ad) { HandleImpression(ad); }
void AbstractNetworkManager::OnRewardedClicked(AbstractRewarded* ad) { HandleClicked(ad); }
void AbstractNetworkManager::OnRewardedOpened(AbstractRewarded* ad) { HandleOpened(ad); }
void AbstractNetworkManager::OnRewardedClosed(AbstractRewarded* ad) { HandleClosed(ad); }
void AbstractNetworkManager::OnRewardedShowFailed(AbstractRewarded* ad, const std::string& e) {
  HandleShowFailed(ad, e);
}

// ---- banners and MRECs ---------------------------------------------------------------------

void AbstractNetworkManager::LoadBanner(const std::string& name) {
  if (auto* ad = GetBannerByName(name)) return LoadBanner(*ad);
  NotFound(NetworkName() + "Manager:LoadBanner: No ad unit found with the name '" + name + "'");
}

// MRECs are loaded by the same code as banners, and a missing one is logged under the name
// LoadBanner too.
void AbstractNetworkManager::LoadMRec(const std::string& name) {
  if (auto* ad = GetMRecByName(name)) return LoadBanner(*ad);
  NotFound(NetworkName() + "Manager:LoadBanner: No ad unit found with the name '" + name + "'");
}

// Follows LoadFull, with one difference: only a load in progress blocks a new one. A banner that
// is already loaded is loaded again when asked. MRECs come through here as well, so they obey the
// banner removal switch and raise the Banner events.
void AbstractNetworkManager::LoadBanner(AbstractBanner& ad) {
  const std::string N = NetworkName();
  const std::string& name = ad.Config.Name;
  if (IsInitialized != true) {
    if (DebugLog())
      LogWarning(N + "Manager:LoadBanner: Unable to load ad '" + name + "'. Reason: AdNetwork is not initialized");
    return;
  }
  // As for full-screen ads, a load asked for now takes the place of the waiting retry.
  if (ad.CoTryReloadAd) {
    StopRoutine(ad.CoTryReloadAd);
    ad.CoTryReloadAd = 0;
  }
  if (DataSdkManager::IsRemoveBanner()) {
    LogWarning(N + "Manager:LoadBanner: Remove Ad is actived. Loading ad '" + name + "' is not necessary");
    return;
  }
  // A request left unanswered too long is reported as failed and replaced by a new one within this
  // same call.
  if (ad.LoadStatus == AdStatus::Loading && Now() - ad.RequestTime > ad.TimeOutLoadSec()) {
    double since = ad.RequestTime == kNever ? 0 : Now() - ad.RequestTime;
    ad.LoadStatus = AdStatus::NotLoaded;
    AdsManagerCallbacks::Banner.OnLoadedFailedEvent.Invoke(ad.GetAdData(), static_cast<float>(since),
                                                           "Load ad time out");
    ad.RequestTime = kNever;
  }
  if (ad.LoadStatus == AdStatus::Loading) {
    if (DebugLog())
      Log(fmt::format("{0}Manager:LoadBanner: Unable to load ad '{1}'. Reason: Ad status is {2}", N, name,
                      ToString(ad.LoadStatus)));
    return;
  }
  AdsManagerCallbacks::Banner.OnLoadEvent.Invoke(ad.GetAdData());
  ad.LoadStatus = AdStatus::Loading;
  ad.RequestTime = Now();
  if (SdkUtils::IsNetworkReachable()) LoadNetworkBanner(ad);
  else {
    ad.RequestTime = kNever;  // 0 seconds, as for a full-screen ad above
    HandleBannerLoadFailed(&ad, 0, "No internet connection");
  }
}

void AbstractNetworkManager::OnBannerLoaded(AbstractBanner* ad, double loadMillis) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' loaded an ad");
  OnMain([this, ad, loadMillis] {
    float seconds = static_cast<float>(ad->GetLoadedDuration(loadMillis / 1000.0));
    AdsManagerCallbacks::Banner.OnLoadedEvent.Invoke(ad->GetAdData(), seconds);
    ad->LoadedRetryAttempts = 0;
    ad->RequestTime = kNever;
    // The view needs to be replaced, so the banner is loaded again and not shown. NotLoaded must
    // be set first, since LoadBanner turns away a unit that is still Loading.
    if (ad->IsNewAdViewRequired) {
      ad->LoadStatus = AdStatus::NotLoaded;
      LoadBanner(*ad);
      return;
    }
    ad->LoadStatus = AdStatus::Loaded;
    // Whether to show is decided now and not when the load began: a banner hidden while loading
    // stays hidden, and one asked for while loading appears here.
    if (ad->IsShowing) ShowNetworkBanner(*ad);
    else HideNetworkBanner(*ad);
  });
}

void AbstractNetworkManager::OnBannerLoadFailed(AbstractBanner* ad, double loadMillis, const std::string& error) {
  HandleBannerLoadFailed(ad, loadMillis, error);
}

// The banner counterpart of HandleLoadFailed and ScheduleRetry, working on LoadStatus and using
// the same delays.
void AbstractNetworkManager::HandleBannerLoadFailed(AbstractBanner* ad, double loadMillis, const std::string& error) {
  if (!ad) return;
  if (DebugLog())
    LogError(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' failed to load an ad with error : " + error);
  OnMain([this, ad, loadMillis, error] {
    float seconds = static_cast<float>(ad->GetLoadedDuration(loadMillis / 1000.0));
    AdsManagerCallbacks::Banner.OnLoadedFailedEvent.Invoke(ad->GetAdData(), seconds, error);
    ad->RequestTime = kNever;
    if (!ad->Config.IsReloadIfFail) {
      ad->LoadStatus = AdStatus::NotLoaded;
      ad->LoadedRetryAttempts = 0;
      return;
    }
    // A retry is already waiting; a second failure report must not start another or lengthen the
    // delay.
    if (ad->CoTryReloadAd && gameObject().GetScene().Routines().IsRunning(ad->CoTryReloadAd)) return;
    ad->LoadStatus = AdStatus::WaitedToRetryLoad;
    ad->LoadedRetryAttempts += 1;
    double delay = GetReloadTimeInterval(ad->LoadedRetryAttempts, ad->Config.MaxRetryAttempts);
    ad->CoTryReloadAd = 0;
    auto id = StartRoutine(CoTryReloadBanner(delay, ad), "BannerRetry");
    // Remembered only while it is running, so that LoadBanner has a live routine to cancel.
    if (gameObject().GetScene().Routines().IsRunning(id)) ad->CoTryReloadAd = id;
  });
}

engine::Routine AbstractNetworkManager::CoTryReloadBanner(double delay, AbstractBanner* ad) {
  if (ad->LoadStatus != AdStatus::WaitedToRetryLoad) co_return;
  if (DebugLog()) Log(NetworkName() + "Manager:TryReloadBanner: Start waiting retry load '" + ad->Config.Name + "'");
  co_await engine::WaitSeconds{delay};
  // Cleared first because LoadBanner stops the routine named here, which would be this one.
  ad->CoTryReloadAd = 0;
  if (DebugLog()) Log(NetworkName() + "Manager:TryReloadBanner: Start retry load '" + ad->Config.Name + "'");
  LoadBanner(*ad);
}

// The banner callbacks below serve MRECs too, and those that raise an event raise it on Banner.
// Their log lines say "Banner" for both.
void AbstractNetworkManager::OnBannerPaid(AbstractBanner* ad, const AdPaid& paid) {
  if (!ad) return;
  if (DebugLog())
    Log(fmt::format("{0}Manager: Banner '{1}' paid {2} {3}", NetworkName(), ad->Config.Name, Fixed(paid.Revenue),
                    paid.CurrencyCode));
  OnMain([ad, paid] { AdsManagerCallbacks::Banner.OnPaidEvent.Invoke(ad->GetAdData(), paid); });
}
void AbstractNetworkManager::OnBannerImpressionRecorded(AbstractBanner* ad) {
  if (ad && DebugLog()) Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' recorded an impression");
}
void AbstractNetworkManager::OnBannerClicked(AbstractBanner* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' was clicked");
  OnMain([ad] { AdsManagerCallbacks::Banner.OnClickedEvent.Invoke(ad->GetAdData()); });
}
void AbstractNetworkManager::OnBannerOpened(AbstractBanner* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' content opened");
  OnMain([ad] { AdsManagerCallbacks::Banner.OnDisplayedEvent.Invoke(ad->GetAdData()); });
}
void AbstractNetworkManager::OnBannerClosed(AbstractBanner* ad) {
  if (!ad) return;
  if (DebugLog()) Log(NetworkName() + "Manager: Banner '" + ad->Config.Name + "' content closed");
  OnMain([ad] { AdsManagerCallbacks::Banner.OnClosedEvent.Invoke(ad->GetAdData()); });
}

// Loads MRECs before banners, one at a time, with up to 25 steps of 0.2 seconds for each. As in
// PreloadFull, a failed load still uses up its 5 seconds.
engine::Routine AbstractNetworkManager::PreloadBannerMRecs() {
  if (DebugLog()) Log(NetworkName() + "Manager:PreloadBanner: Start preload Banner and MRec");
  std::vector<AbstractBanner*> units;
  for (auto& u : _mrecAdList) units.push_back(u.get());
  for (auto& u : _bannerAdList) units.push_back(u.get());
  for (auto* u : units) {
    if (!u->Config.IsPreload) continue;
    LoadBanner(*u);
    for (double waited = 0; waited < 5.0 - 1e-9 && !u->IsReadyToShow(); waited += 0.2)
      co_await engine::WaitSeconds{0.2};
  }
}

void AbstractNetworkManager::ShowBanner(const std::string& placement, const std::string& adName) {
  ShowBannerMRec(placement, GetBannerByName(adName), adName, false);
}
void AbstractNetworkManager::ShowMRec(const std::string& placement, const std::string& adName) {
  ShowBannerMRec(placement, GetMRecByName(adName), adName, false);
}

// Shows a banner or an MREC, loading it first if it is not ready. A restore is not a new request:
// it raises neither the display nor the completed event, and the unit keeps the placement it had,
// which is why Restore can pass an empty one.
void AbstractNetworkManager::ShowBannerMRec(const std::string& placement, AbstractBanner* ad,
                                            const std::string& adName, bool isShowFromRestore) {
  AdData data{placement, "", static_cast<int>(AdUnitType::Banner), ""};
  if (!isShowFromRestore) {
    AdsManagerCallbacks::Banner.OnDisplayEvent.Invoke(data);
    if (ad) ad->Placement = placement;
  }
  auto finish = [&](AdShowStatus s) {
    if (DebugLog())
      Log(fmt::format("{0}Manager:ShowBannerMRec: Ad '{1}' show execution completed. Status: {2}", NetworkName(),
                      ad ? ad->Config.Name : adName, ToString(s)));
    if (!isShowFromRestore) AdsManagerCallbacks::Banner.OnDisplayCompletedEvent.Invoke(ad ? ad->GetAdData() : data, s);
  };
  if (!ad) {
    NotFound(NetworkName() + "Manager:ShowBannerMRec: No ad unit found with the name '" + adName + "'");
    return finish(AdShowStatus::AdUnitNotExists);
  }
  if (DataSdkManager::IsRemoveBanner()) return finish(AdShowStatus::RemoveAd);
  // The background belongs to banners alone. It is put up before the readiness check, so it is
  // already there while the banner is still loading.
  if (!ad->IsMRec()) AdsManager::ShowBannerBg(ad->Config.Size, ad->CurrentAdViewOptions.Position);
  // Records the wish to be visible, which OnBannerLoaded reads when a load finishes.
  ad->IsShowing = true;
  if (!ad->IsReadyToShow()) {
    // The request returns here without calling finish; OnBannerLoaded puts the banner up later. If
    // a load is already under way, LoadBanner leaves it alone and the result is the same.
    LoadBanner(*ad);
    return;
  }
  ShowNetworkBanner(*ad);
  finish(AdShowStatus::ShowOk);
}

// An empty name hides the first banner in the list, not all of them; HideAllBanner goes through
// the whole list.
void AbstractNetworkManager::HideBanner(const std::string& adName) {
  if (auto* ad = GetBannerByName(adName)) return HideBannerMRec(*ad);
  NotFound(NetworkName() + "Manager:HideBannerMRec: No ad unit found with the name '" + adName + "'");
}
void AbstractNetworkManager::HideMRec(const std::string& adName) {
  if (auto* ad = GetMRecByName(adName)) return HideBannerMRec(*ad);
  NotFound(NetworkName() + "Manager:HideBannerMRec: No ad unit found with the name '" + adName + "'");
}

void AbstractNetworkManager::HideBannerMRec(AbstractBanner& ad) {
  if (!ad.IsMRec()) AdsManager::HideBannerBg();
  // Also reaches a banner that is still loading: when the load completes, OnBannerLoaded finds the
  // flag off and keeps it hidden.
  ad.IsShowing = false;
  HideNetworkBanner(ad);
  if (DebugLog()) Log(NetworkName() + "Manager:HideBannerMRec: Ad '" + ad.Config.Name + "' hide");
}

void AbstractNetworkManager::UpdateAdViewBanner(const std::string& adName, const AdViewOptions& options) {
  if (auto* ad = GetBannerByName(adName)) return ad->UpdateAdView(options);
  NotFound(NetworkName() + "Manager:UpdateAdViewBanner: No ad unit found with the name '" + adName + "'");
}
void AbstractNetworkManager::UpdateAdViewMRec(const std::string& adName, const AdViewOptions& options) {
  if (auto* ad = GetMRecByName(adName)) return ad->UpdateAdView(options);
  NotFound(NetworkName() + "Manager:UpdateAdViewMRec: No ad unit found with the name '" + adName + "'");
}
void AbstractNetworkManager::ResetAdViewBanner(const std::string& adName) {
  if (auto* ad = GetBannerByName(adName)) return ad->ResetAdView();
  NotFound(NetworkName() + "Manager:ResetAdViewBanner: No ad unit found with the name '" + adName + "'");
}
void AbstractNetworkManager::ResetAdViewMRec(const std::string& adName) {
  if (auto* ad = GetMRecByName(adName)) return ad->ResetAdView();
  NotFound(NetworkName() + "Manager:ResetAdViewMRec: No ad unit found with the name '" + adName + "'");
}

void AbstractNetworkManager::HideAllBanner() {
  for (auto& u : _bannerAdList) HideBannerMRec(*u);
}
void AbstractNetworkManager::HideAllMrec() {
  for (auto& u : _mrecAdList) HideBannerMRec(*u);
}

// Hides the banners and MRECs now showing and notes them in the given list. Those already hidden
// are not noted, so Restore does not bring up one the game had put away.
void AbstractNetworkManager::Dismiss(std::vector<AbstractBanner*>& list, const char* op) {
  if (DebugLog()) Log(NetworkName() + "Manager:" + op + ": Dissmiss all Banner and MRec ads");
  list.clear();
  for (auto* l : {&_bannerAdList, &_mrecAdList})
    for (auto& u : *l)
      if (u->IsShowing) {
        // Noted before hiding, because HideBannerMRec turns off the IsShowing flag this test
        // depends on.
        list.push_back(u.get());
        HideBannerMRec(*u);
      }
}

void AbstractNetworkManager::Restore(std::vector<AbstractBanner*>& list, const char* op) {
  if (DebugLog()) Log(NetworkName() + "Manager:" + op + ": Restore all Banner and MRec ads");
  if (list.empty()) return;
  // Works from a copy with the list already emptied, so showing a banner cannot disturb the loop,
  // and a second Restore finds nothing to do.
  auto copy = list;
  list.clear();
  for (auto* u : copy) ShowBannerMRec("", u, u->Config.Name, true);
}

// Each reason for dismissing has its own list, and a Restore reads just that one, so a Dismiss
// must be paired with the Restore of the same name.
void AbstractNetworkManager::DismissBannerMRecs() { Dismiss(_dismissBannerList, "DismissBannerMRecs"); }
void AbstractNetworkManager::RestoreBannerMRecs() { Restore(_dismissBannerList, "RestoreBannerMRecs"); }
void AbstractNetworkManager::DismissOpenBannerMRecs() { Dismiss(_dismissOpenBannerList, "DismissOpenBannerMRecs"); }
void AbstractNetworkManager::RestoreOpenBannerMRecs() { Restore(_dismissOpenBannerList, "RestoreOpenBannerMRecs"); }
void AbstractNetworkManager::DismissInternetBannerMRecs() {
  Dismiss(_dismissNoInternetBannerList, "DismissInternetBannerMRecs");
}
void AbstractNetworkManager::RestoreInternetBannerMRecs() {
  Restore(_dismissNoInternetBannerList, "RestoreInternetBannerMRecs");
}

}  // namespace Tavrix

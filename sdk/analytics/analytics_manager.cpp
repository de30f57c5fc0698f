/*
 * Routes events, ad revenue and user properties from static calls to the Firebase and Appsflyer
 * components of the live instance, and keeps the session count. Waking up counts a session and
 * Start logs it; a return from a long enough pause counts and logs another. Initialize starts both
 * back-ends and runs the waiting callbacks once each of them has reported, whatever the result.
 * The initialized state and its callbacks are static, so they outlive the component and are
 * cleared by a reset hook.
 */
#include "sdk/analytics/analytics_manager.h"

#include "engine/core/saturating.h"

#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_utils.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace Tavrix {
namespace {
// The initializer runs for its side effect of registering the reset; the bool merely gives it a
// place to run. Without the reset, a later SDK object would find IsInitialized already true and
// skip starting its back-ends.
[[maybe_unused]] const bool kAnalyticsStaticsReset = OnSdkStaticsReset([] {
  AnalyticsManager::IsInitialized.reset();
  AnalyticsManager::OnInitialized.Clear();
});


// The UTC date as yyyyMMdd.
std::string UtcDate() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // Eight digits and the terminator take 9 bytes, so 16 is enough.
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &utc);
  return text;
}

// Returns the live instance, or null when the caller must drop its data. The static flag is not
// reset, so the warning appears once per process and names just the first dropped item.
AnalyticsManager* Live(const std::string& eventName) {
  auto* self = AnalyticsManager::Instance();
  if (!self) {
    static bool warned = false;
    if (!warned)
      TavrixLogger::LogWarning("AnalyticsManager: no SDK object; analytics events are dropped (first: " + eventName +
                               ")");
    warned = true;
  }
  return self;
}

}  // namespace

// The session is counted here, before Start logs it, so the reported count includes the current
// session. The saturating add holds the count at its maximum instead of overflowing.
void AnalyticsManager::OnSingletonAwake() {
  _isPausedAtLeastOnce = false;
  _timePaused = DataSdkManager::MinRealtimeFromStart;
  DataSdkManager::UserData::SetSessionCount(engine::SaturatingAdd(DataSdkManager::UserData::SessionCount(), 1));
}

void AnalyticsManager::Start() {
  // The listener holds a handle, not this, so a notice that comes after the component is gone
  // finds null and does nothing.
  auto self = HandleAs<AnalyticsManager>();
  _lowMemoryListener = Device::AddLowMemoryListener([self] {
    if (auto* m = self.Get()) m->OnLowMemory();
  });
  LogSessionStart();
}

void AnalyticsManager::OnDestroy() {
  // An id of 0 means nothing is registered, as when the component is destroyed before Start has
  // run.
  if (_lowMemoryListener) Device::RemoveLowMemoryListener(_lowMemoryListener);
  _lowMemoryListener = 0;
}

void AnalyticsManager::LogSessionStart() {
  LogFirebaseEvent("app_sesion_start", {{"status", std::string("network_") + (SdkUtils::IsNetworkReachable() ? "on" : "off")},
                                        {"count", DataSdkManager::UserData::SessionCount()}});
}

// Pausing records the time; resuming compares it with the session timeout. With a timeout of 30 s
// and a pause at 100, a return at 120 continues the session, while a return at 140 counts and logs
// a new one. A _timePaused that is not positive never starts a session.
void AnalyticsManager::OnApplicationPause(bool paused) {
  if (!IsLiveInstance()) return;
  double now = gameObject().GetScene().GetClock().RealtimeSinceStartup();
  if (paused) {
    _isPausedAtLeastOnce = true;
    _timePaused = now;
    return;
  }
  if (_timePaused > 0 && now - _timePaused > DataSdkManager::Analytics::SessionTimeOut()) {
    DataSdkManager::UserData::SetSessionCount(engine::SaturatingAdd(DataSdkManager::UserData::SessionCount(), 1));
    LogSessionStart();
  }
}

void AnalyticsManager::OnLowMemory() {
  // The duration is the running time in whole seconds, with the fraction cut off. The event is
  // logged before any assets are unloaded, and unloading needs the remote flag, which defaults to
  // off.
  LogFirebaseEvent("app_low_memory",
                   {{"status", std::string("app_pause_") + (_isPausedAtLeastOnce ? "True" : "False")},
                    {"duration", static_cast<int>(gameObject().GetScene().GetClock().RealtimeSinceStartup())}});
  if (RemoteConfigManager::GetBoolean("app_unload_unused_assets_on_low_memory", false))
    Device::Current().UnloadUnusedAssets();
}

void AnalyticsManager::Initialize(std::function<void()> onInitialized) {
  // Queued before the state check, so one path serves both cases: run at once when already
  // initialized, or later from OnBackendReported.
  OnInitialized.Add(std::move(onInitialized));
  if (IsInitialized.value_or(false)) {
    OnInitialized.RunAndClear();
    return;
  }
  if (DataSdkManager::Analytics::IsDebugLogEnabled()) TavrixLogger::Log("AnalyticsManager: Initializing");
  if (!firebaseManager || !appsflyerManager) {
    TavrixLogger::LogError("AnalyticsManager: the SDK object has no analytics back-ends");
    return;
  }
  auto self = HandleAs<AnalyticsManager>();
  // Subscribed before the back-end is started, so the properties are not missed if it reports
  // during the Initialize call.
  firebaseManager->OnInitialized.Add([self] {
    if (auto* m = self.Get()) m->SetUserProperties();
  });
  // Both back-ends share this callback, and whichever reports last completes the initialization.
  // AppsflyerManager reports from inside its own Initialize, so the callback can run before this
  // method returns.
  auto update = [self] {
    if (auto* m = self.Get()) m->OnBackendReported();
  };
  firebaseManager->Initialize(update);
  appsflyerManager->Initialize(update, nullptr);
}

void AnalyticsManager::OnBackendReported() {
  if (IsInitialized.value_or(false)) return;
  // Tests whether a result exists, not whether it is true, so a back-end that failed does not hold
  // up the callbacks.
  if (!firebaseManager->IsInitialized.has_value() || !appsflyerManager->IsInitialized.has_value()) return;
  // Set before the callbacks run, so one that calls Initialize again is served at once and does
  // not start the back-ends a second time.
  IsInitialized = true;
  OnInitialized.RunAndClear();
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log(fmt::format("AnalyticsManager: Initialized - {} {}", OptionalText(firebaseManager->IsInitialized),
                                  OptionalText(appsflyerManager->IsInitialized)));
}

// Runs when the Firebase side reports. The first-open date and version are written on the first
// open alone, while the session count is refreshed each time.
void AnalyticsManager::SetUserProperties() {
  if (DataSdkManager::IsFirstOpen()) {
    firebaseManager->SetUserProperty("first_open_date", UtcDate());
    firebaseManager->SetUserProperty("first_open_version", Device::Current().ApplicationVersion());
  }
  firebaseManager->SetUserProperty("session_count", std::to_string(DataSdkManager::UserData::SessionCount()));
}

void AnalyticsManager::LogEvent(const std::string& eventName, const Params& paramValues, bool isLogAll,
                                std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer,
                                bool isParamHasNumber) {
  auto* self = Live(eventName);
  if (!self) return;
  // isLogAll supplies the default and an explicit flag overrides it. With isLogAll true and
  // isLogAppsflyer false, the event goes to Firebase alone; with isLogAll false and both flags
  // empty, it goes nowhere.
  bool toFirebase = isLogAll ? isLogFirebase.value_or(true) : isLogFirebase.value_or(false);
  bool toAppsflyer = isLogAll ? isLogAppsflyer.value_or(true) : isLogAppsflyer.value_or(false);
  if (toFirebase && self->firebaseManager) self->firebaseManager->LogEvent(eventName, paramValues, isParamHasNumber);
  if (toAppsflyer && self->appsflyerManager) self->appsflyerManager->LogEvent(eventName, paramValues);
}

void AnalyticsManager::LogEvent(const std::string& eventName, const std::string& paramName, ParamValue paramValue,
                                bool isLogAll, std::optional<bool> isLogFirebase, std::optional<bool> isLogAppsflyer,
                                bool isParamHasNumber) {
  LogEvent(eventName, Params{{paramName, std::move(paramValue)}}, isLogAll, isLogFirebase, isLogAppsflyer,
           isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const Params& paramValues,
                                        bool isParamHasNumber) {
  // With isLogAll false, the explicit true selects Firebase and the empty flag leaves Appsflyer
  // out.
  LogEvent(eventName, paramValues, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogFirebaseEvent(const std::string& eventName, const std::string& paramName,
                                        ParamValue paramValue, bool isParamHasNumber) {
  LogEvent(eventName, Params{{paramName, std::move(paramValue)}}, false, true, std::nullopt, isParamHasNumber);
}

void AnalyticsManager::LogAdEvent(const std::string& eventName, const Params& paramValues, bool isParamHasNumber) {
  LogFirebaseEvent(eventName, paramValues, isParamHasNumber);
}

void AnalyticsManager::LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                                    const std::string& adSource, const std::string& adUnit,
                                    const std::string& adFormat, const std::string& placement,
                                    const std::string& countryCode, bool isLogFirebase, bool isLogAppsflyer) {
  // The two back-ends take these values in different orders, and many are plain strings, so a
  // swapped pair would still compile. Placement and country code go to Appsflyer alone.
  auto* self = Live("ad revenue");
  if (!self) return;
  if (isLogFirebase && self->firebaseManager)
    self->firebaseManager->LogAdRevenue(revenue, currency, adPlatform, adSource, adUnit, adFormat);
  if (isLogAppsflyer && self->appsflyerManager)
    self->appsflyerManager->LogAdRevenue(adSource, adPlatform, revenue, currency, adUnit, adFormat, placement,
                                         countryCode);
}

void AnalyticsManager::SetFirebaseProperty(const std::string& key, const std::string& value) {
  auto* self = Live("property " + key);
  if (self && self->firebaseManager) self->firebaseManager->SetUserProperty(key, value);
}

}  // namespace Tavrix

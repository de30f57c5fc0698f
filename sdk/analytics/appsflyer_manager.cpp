/*
 * Feeds the attribution service: Initialize sets it up and launches a routine that waits for
 * consent or a deadline before starting it. Until a successful start, events collect in a bounded
 * queue, which OnStarted then sends in order; ad revenue is not queued but refused. Service
 * answers are passed to the main thread through a handle to this component, so one that arrives
 * after its destruction is dropped. Being initialized and being started are separate states, and
 * sending depends on the second.
 */
#include "sdk/analytics/appsflyer_manager.h"

#include "engine/core/json_reader.h"

#include "sdk/analytics/event_utils.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/app_tracking_manager.h"
#include "sdk/services/google_ump_manager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Tavrix {
namespace {

// Turns each value into culture-independent text, keeping the order and any repeated names.
StringPairs AsText(const Params& params) {
  StringPairs out;
  for (auto& [name, value] : params) out.emplace_back(name, value.ToInvariantString());
  return out;
}

}  // namespace

void AppsflyerManager::Initialize(std::function<void()> onInitialized, std::function<void()> onStartSuccess) {
  OnInitialized.Add(std::move(onInitialized));
  // A new call replaces the earlier start callback, whereas initialization callbacks add up until
  // they are run.
  OnStartSuccess.Clear();
  OnStartSuccess.Add(std::move(onStartSuccess));
  if (IsInitialized.value_or(false)) {
    ReportInitialization();
    ReportStart();
    return;
  }
  TavrixLogger::Log("AppsflyerManager: Initializing");
  if (!service) {
    TavrixLogger::LogError("AppsflyerManager: no attribution service was handed in");
    // The failure is still reported, because AnalyticsManager waits for a result from both
    // back-ends before it runs its own callbacks. IsStarted stays empty, so events are queued and
    // the null service is not used.
    IsInitialized = false;
    ReportInitialization();
    return;
  }
  service->SetIsDebug(DataSdkManager::Appsflyer::IsDebug());
  // The callback captures a handle and copies of its data, then hops to the main thread, where the
  // handle is resolved again before OnConversion is called.
  auto receiver = GetHandle();
  service->InitSDK(DataSdkManager::Appsflyer::DevKey(), DataSdkManager::Appsflyer::AppId(),
                   [receiver](ConversionCallback callback, std::string data) {
                     MainThreadExecutor::Execute(receiver, [receiver, callback, data] {
                       if (auto* self = receiver.As<AppsflyerManager>().Get()) self->OnConversion(callback, data);
                     });
                   });
  service->EnableConsentStringCollection(true);
  StartRoutine(StartSdkRoutine(), "AppsflyerManager.StartSDK");
  // Set without waiting for the routine, so callers may go on while events are still being queued.
  IsInitialized = true;
  ReportInitialization();
}

engine::Routine AppsflyerManager::StartSdkRoutine() {
  // Evaluated again at each step, since consent may arrive during the wait. The ad-consent check
  // counts only when the SDK runs the consent flow itself.
  auto ready = [] {
    return AppTrackingManager::IsRequestAuthorized() &&
           (!DataSdkManager::IsSdkAutoUmp() || GoogleUmpManager::CanRequestAds());
  };
  // A deadline rather than a summed budget: a step can take a frame more than 0.1 s, and the wait
  // must still end after about 60 s.
  auto& clock = gameObject().GetScene().GetClock();
  // The small slack absorbs rounding: steps of 0.1 s may add up to just under 60, which would
  // otherwise cost one more step. Starting at time 10, the wait ends at 69.999999. Once the
  // deadline passes, the start goes ahead whatever ready() returns.
  const double deadline = clock.Time() + StartBudgetSeconds - 1e-6;
  while (!ready() && clock.Time() < deadline) co_await engine::WaitSeconds{StartStepSeconds};
  auto receiver = GetHandle();
  service->StartSDK([receiver](bool started, std::string error) {
    MainThreadExecutor::Execute(receiver, [receiver, started, error] {
      if (auto* self = receiver.As<AppsflyerManager>().Get()) self->OnStarted(started, error);
    });
  });
}

// The order matters: the result is stored, callbacks run with sending held back, and then the
// queue is sent. With A and B queued and a callback that logs C, the service receives A, B, C. If
// the queue is already full, C is dropped like any other event.
void AppsflyerManager::OnStarted(bool started, const std::string& error) {
  TavrixLogger::Log("AppsflyerManager: Start SDK completed");
  if (!started) TavrixLogger::LogError("AppsflyerManager: the attribution service did not start: " + error);
  IsStarted = started;
  // Events logged by the callbacks join the queue, so none goes out ahead of the queued ones.
  _holdForQueue = true;
  ReportStart();
  _holdForQueue = false;
  if (!started) return;  // events stay queued, as for a service that has not started yet
  // The queue is moved out before the loop, so the list being walked is separate from the one
  // LogEvent may touch. With IsStarted true and the hold released, each LogEvent call now sends
  // directly.
  auto copy = std::move(_queuedEvents);
  _queuedEvents.clear();
  for (auto& e : copy) LogEvent(e.EventName, e.Params);
}

void AppsflyerManager::ReportInitialization() {
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log(std::string("AppsflyerManager: Initialization ") +
                      (IsInitialized.value_or(false) ? "succeeded" : "failed"));
  OnInitialized.RunAndClear();
}

// Called for a failed start as well, so a callback that needs the outcome has to read IsStarted.
void AppsflyerManager::ReportStart() {
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log(std::string("AppsflyerManager: StartSDK ") + (IsStarted.value_or(false) ? "succeeded" : "failed"));
  OnStartSuccess.RunAndClear();
}

void AppsflyerManager::LogEvent(const std::string& eventName, const Params& paramValues) {
  if (IsStarted.value_or(false) && !_holdForQueue) {
    if (DataSdkManager::Analytics::IsDebugLogEnabled())
      TavrixLogger::Log("AppsflyerManager:LogEvent: " + EventUtils::ConvertEventToString(eventName, paramValues));
    service->SendEvent(eventName, AsText(paramValues));
    return;
  }
  // A full queue keeps its oldest entries and drops the new one: with a limit of 100, the 101st
  // event is lost with a warning.
  if (static_cast<int>(_queuedEvents.size()) >= LimitQueuedEvents) {
    TavrixLogger::LogWarning(
        fmt::format("AppsflyerManager:LogEvent: QueuedEvents has reached the limit of {}", LimitQueuedEvents));
    return;
  }
  if (DataSdkManager::Analytics::IsDebugLogEnabled())
    TavrixLogger::Log("AppsflyerManager:LogEvent: Event is queued " +
                      EventUtils::ConvertEventToString(eventName, paramValues));
  _queuedEvents.push_back({eventName, paramValues});
}

void AppsflyerManager::LogAdRevenue(const std::string& monetizationNetwork, AdNetwork mediationNetwork, double revenue,
                                    const std::string& revenueCurrency, const std::string& adUnit,
                                    const std::string& adType, const std::string& placement,
                                    const std::string& countryCode) {
  // Revenue does not go through the queue, so a record that arrives before a successful start is
  // logged as an error and dropped. The hold flag used for events has no effect here.
  if (!IsStarted.value_or(false)) {
    TavrixLogger::LogError("AppsflyerManager:LogAdRevenue: SDK not started");
    return;
  }
  if (revenueCurrency.empty()) {
    TavrixLogger::LogError("AppsflyerManager:LogAdRevenue: RevenueCurrency is empty");
    return;
  }
  Params additional{{"ad_unit", adUnit}, {"ad_type", adType}};
  // Country and placement are added only when known, so the service gets no empty entries for
  // them.
  if (!countryCode.empty()) additional.emplace_back("country", countryCode);
  if (!placement.empty()) additional.emplace_back("placement", placement);
  int code = static_cast<int>(mediationNetwork);
  AdRevenueRecord record;
  record.monetizationNetwork = monetizationNetwork.empty() ? "None" : monetizationNetwork;
  // Codes 1 to 3 pass unchanged and others become 13: 2 stays 2, while 0 and 7 both give 13.
  record.mediationNetwork = code >= 1 && code <= 3 ? code : 13;
  record.currency = revenueCurrency;
  record.revenue = revenue;
  service->LogAdRevenue(record, AsText(additional));
  if (DataSdkManager::Analytics::IsDebugLogEnabled()) {
    // The debug line shows the network's name instead of the mapped code, and adds the same extra
    // parameters that were sent.
    Params shown{{"adMediation", AdNetworkName(mediationNetwork)},
                 {"adMonetization", record.monetizationNetwork},
                 {"revenue", revenue},
                 {"currency", revenueCurrency}};
    shown.insert(shown.end(), additional.begin(), additional.end());
    TavrixLogger::Log("AppsflyerManager:LogAdRevenue: " + EventUtils::ConvertDicParamsToString(shown));
  }
}

void AppsflyerManager::OnConversion(ConversionCallback callback, const std::string& data) {
  // Attribution data is not used by the game; it is only written to the service's own log.
  std::string shown = data;
  // These two callbacks carry JSON, which is parsed and written out again in compact form; text
  // from other callbacks is logged as received.
  if (callback == ConversionCallback::ConversionData || callback == ConversionCallback::AppOpenAttribution) {
    auto parsed = engine::ParseJson(data);
    // Bytes that do not parse are not repeated: they may be anything the network handed over.
    shown = parsed ? parsed.value->dump() : fmt::format("unreadable data ({} bytes; {})", data.size(), parsed.error);
  }
  if (service) service->ServiceLog(ConversionCallbackName(callback), shown);
}

}  // namespace Tavrix

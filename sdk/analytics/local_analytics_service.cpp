/*
 * Stands in for the analytics service by writing each event and user property as a record to the
 * shared event log. Readiness is answered from the worker thread after the set delay, while
 * records are written on the caller's thread. Without a log the records are dropped silently and
 * the calls still work.
 */
#include "sdk/analytics/local_analytics_service.h"

#include "sdk/core/backend_clock.h"
#include "sdk/core/tavrix_logger.h"

namespace Tavrix {

LocalAnalyticsService::LocalAnalyticsService(std::shared_ptr<EventLogFile> log,
                                             std::shared_ptr<IRemoteConfigService> remoteConfig,
                                             double readyDelaySeconds, bool failReadiness)
    : _log(std::move(log)), _remoteConfig(std::move(remoteConfig)), _readyDelay(readyDelaySeconds),
      _fail(failReadiness) {}

void LocalAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // The task uses this, so the worker has to stop before the other fields are destroyed.
  BackendClock::Post(_worker, _readyDelay, [this, done = std::move(done)] {
    if (done) done(_fail ? DependencyStatus::Unavailable : DependencyStatus::Available);
  });
}

void LocalAnalyticsService::SetReportUncaughtExceptionsAsFatal(bool fatal) {
  // No crash reporter runs locally; an uncaught exception ends the run with the engine's own log.
  if (fatal) TavrixLogger::Log("LocalAnalyticsService: crash reports are not collected in local runs");
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // Starting from an explicit object makes an event without parameters show {} instead of null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Visiting the variant stores the value in its own type, so 3 stays a number and "3" a text. A
  // repeated name keeps its first position and takes the last value.
  for (auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::ordered_json record;
  record["service"] = "analytics";
  record["record"] = "event";
  record["name"] = name;
  record["params"] = std::move(params);
  if (_log) _log->Write(record);
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json record;
  record["service"] = "analytics";
  record["record"] = "user_property";
  record["name"] = name;
  record["value"] = value;
  if (_log) _log->Write(record);
}

}  // namespace Tavrix

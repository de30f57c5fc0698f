#pragma once
// The analytics service's local back-end for desktop and headless runs. Its readiness answer comes
// from its worker thread a set delay (game real time) after it is asked, and can be set to fail.
// Every event and user property goes as one JSON line to the event log, parameters in their
// order and with their types:
//   {"t":0.217,"service":"analytics","record":"event","name":"level_end","params":{"level":3,"result":"win"}}
//   {"t":0.217,"service":"analytics","record":"user_property","name":"session_count","value":"2"}
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/event_log_file.h"
#include "sdk/core/service_thread.h"

#include <atomic>
#include <memory>

namespace Tavrix {

class LocalAnalyticsService : public IAnalyticsService {
 public:
  LocalAnalyticsService(std::shared_ptr<EventLogFile> log, std::shared_ptr<IRemoteConfigService> remoteConfig,
                        double readyDelaySeconds, bool failReadiness);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetReportUncaughtExceptionsAsFatal(bool fatal) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  std::shared_ptr<IRemoteConfigService> RemoteConfig() override { return _remoteConfig; }

 private:
  std::shared_ptr<EventLogFile> _log;
  std::shared_ptr<IRemoteConfigService> _remoteConfig;
  double _readyDelay;
  bool _fail;
  ServiceThread _worker{"LocalAnalyticsService"};  // last: stops before the fields above go
};

}  // namespace Tavrix

#pragma once
// The analytics service's local back-end for desktop and headless runs. Its readiness answer comes
// from its worker thread a set delay (game real time) after it is asked, and can be set to fail.
// Every event and user property goes as one JSON line to the event log, parameters in their
// order and with their types:
//   {"t":0.217,"service":"analytics","record":"event","name":"level_end","params":{"level":3,"result":"win"}}
//   {"t":0.217,"service":"analytics","record":"user_property","name":"session_count","value":"2"}
//
// It also holds every event to the collection limits (AnalyticsLimits): an event or user property
// that breaks one is logged as a warning naming it and the rule, once per name and rule in a run,
// and is still written. The distinct event and user-property names of the installation are kept
// in `namesFile` (in the data folder) so the two per-installation counts survive restarts:
//   {"eventNames":["app_sesion_start",...],"userProperties":["first_open_date",...]}
// Names past a count are warned about but not kept, so the file stays small. The file is written
// on a thread of its own, atomically, whenever a new name is kept; a broken one is moved aside
// (logged) and counting starts again. Without a file the names are counted for the run only.
#include "engine/store/file_writer.h"
#include "engine/store/json_file_store.h"
#include "sdk/analytics/analytics_limits.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/event_log_file.h"
#include "sdk/core/service_thread.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace Tavrix {

class LocalAnalyticsService : public IAnalyticsService {
 public:
  LocalAnalyticsService(std::shared_ptr<EventLogFile> log, std::shared_ptr<IRemoteConfigService> remoteConfig,
                        double readyDelaySeconds, bool failReadiness, AnalyticsLimits limits = {},
                        std::filesystem::path namesFile = {});
  ~LocalAnalyticsService() override;

  // The file of the installation's names, beside the event log in the data folder.
  static constexpr const char* kNamesFile = "analytics_names.json";
  // Distinct (name, rule) warnings a run writes at most; one line says when they stop.
  static constexpr size_t kMaxWarnings = 1000;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetReportUncaughtExceptionsAsFatal(bool fatal) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  std::shared_ptr<IRemoteConfigService> RemoteConfig() override { return _remoteConfig; }

  // Main thread only, like LogEvent and SetUserProperty.
  const AnalyticsLimits& Limits() const { return _limits; }
  size_t DistinctEventNames() const { return _eventNames.size(); }
  size_t DistinctUserProperties() const { return _userProperties.size(); }

 private:
  enum class Rule {
    NameLength,
    NameCharacters,
    ParameterCount,
    ParameterNameLength,
    StringValueLength,
    EventNameCount,
    UserPropertyCount,
  };
  void CheckEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
  // Writes the warning unless this name and rule were warned about already in this run.
  void Warn(const std::string& what, const std::string& name, Rule rule, const std::string& text);
  // Adds `name` to `seen` (and the file) unless `cap` names are there; false when it is a name
  // past the cap.
  bool Keep(std::set<std::string>& seen, const char* key, const std::string& name, int cap);
  void LoadNames();

  std::shared_ptr<EventLogFile> _log;
  std::shared_ptr<IRemoteConfigService> _remoteConfig;
  double _readyDelay;
  bool _fail;
  AnalyticsLimits _limits;
  std::set<std::string> _eventNames;
  std::set<std::string> _userProperties;
  std::set<std::pair<std::string, Rule>> _warned;
  bool _warningsStopped = false;
  engine::FileWriter _writer;                 // before _names: the store writes through it
  std::optional<engine::JsonFileStore> _names;  // none: counted for the run only
  ServiceThread _worker{"LocalAnalyticsService"};  // last: stops before the fields above go
};

}  // namespace Tavrix

/*
 * Assembles the local service set and the complete SDK setup from data files. FromResources loads
 * the settings and the remote defaults, then passes the settings to Local, which hands LOCAL_*
 * values to the service constructors. One event log object is shared by the analytics and
 * attribution services. The remote config service gets no field of its own: it is handed to
 * analytics, which keeps it reachable.
 */
#include "sdk/core/sdk_services.h"

#include "sdk/analytics/event_log_file.h"
#include "sdk/analytics/local_analytics_service.h"
#include "sdk/analytics/local_attribution_service.h"
#include "sdk/analytics/local_remote_config_service.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/local_consent_service.h"

#include <fmt/format.h>

namespace Tavrix {
namespace {

// The event log's name comes from a data file: it must stay a plain name inside the data folder.
std::string EventLogName(const std::string& name) {
  const std::string fallback = SdkSettings{}.LOCAL_EVENT_LOG_FILE;
  std::filesystem::path p(name);
  // A name such as "logs/events.jsonl" has the parent path "logs", so it is refused and
  // "analytics.jsonl", the default of a fresh SdkSettings, is used. The checks look at the text
  // alone and do not touch the disk.
  if (name.empty() || p.has_parent_path() || p.is_absolute() || name == "." || name == "..") {
    TavrixLogger::LogError(fmt::format(
        "SdkServices: LOCAL_EVENT_LOG_FILE \"{}\" is not a plain file name; using \"{}\"", name, fallback));
    return fallback;
  }
  return name;
}

}  // namespace

SdkServices SdkServices::Local(const SdkSettings& settings, const std::filesystem::path& dataFolder) {
  auto log = std::make_shared<EventLogFile>(dataFolder / EventLogName(settings.LOCAL_EVENT_LOG_FILE));
  auto remote = std::make_shared<LocalRemoteConfigService>(settings.LOCAL_REMOTE_CONFIG_SOURCE, dataFolder,
                                                           settings.LOCAL_REMOTE_CONFIG_TIMEOUT,
                                                           settings.LOCAL_REMOTE_CONFIG_FAIL);
  SdkServices services;
  services.consent = std::make_shared<LocalConsentService>(settings.LOCAL_CONSENT_DELAY);
  services.analytics = std::make_shared<LocalAnalyticsService>(
      log, remote, settings.LOCAL_ANALYTICS_READY_DELAY, settings.LOCAL_ANALYTICS_FAIL,
      AnalyticsLimits::LoadFromResources(), dataFolder / LocalAnalyticsService::kNamesFile);
  services.attribution = std::make_shared<LocalAttributionService>(log, settings.LOCAL_ATTRIBUTION_START_DELAY,
                                                                   settings.LOCAL_ATTRIBUTION_FAIL);
  return services;
}

SdkSetup SdkSetup::FromResources(const std::filesystem::path& dataFolder) {
  SdkSetup setup;
  setup.settings = SdkSettings::LoadFromResources();
  setup.remoteDefaults = RemoteConfigDefaultSettings::LoadFromResources();
  // Must follow the settings load: Local takes its delays, log name and remote source from
  // setup.settings.
  setup.services = SdkServices::Local(setup.settings, dataFolder);
  return setup;
}

}  // namespace Tavrix

#pragma once
// The outside services the SDK talks to, handed in when the SDK object is assembled. Local() gives
// the local back-ends used on desktop and in headless runs; tests hand in scripted ones.
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/attribution_service.h"
#include "sdk/analytics/remote_config_default_settings.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/services/consent_service.h"

#include <filesystem>
#include <memory>

namespace Tavrix {

struct SdkServices {
  std::shared_ptr<IConsentService> consent;
  std::shared_ptr<IAnalyticsService> analytics;  // also hosts remote configuration
  std::shared_ptr<IAttributionService> attribution;

  // Local back-ends configured by the LOCAL_* settings: events and records go to
  // `dataFolder`/LOCAL_EVENT_LOG_FILE, remote values come from LOCAL_REMOTE_CONFIG_SOURCE; the analytics
  // back-end holds events to assets/sdk/analytics_limits.json and keeps the installation's names in
  // `dataFolder`/analytics_names.json.
  static SdkServices Local(const SdkSettings& settings, const std::filesystem::path& dataFolder);
};

// Everything the SDK object is built from.
struct SdkSetup {
  SdkSettings settings;
  RemoteConfigDefaultSettings remoteDefaults;
  SdkServices services;

  // The shipped settings (assets/sdk/settings.json), the shipped remote defaults
  // (assets/sdk/remote_defaults.json) and the local back-ends writing into `dataFolder`.
  static SdkSetup FromResources(const std::filesystem::path& dataFolder);
};

}  // namespace Tavrix

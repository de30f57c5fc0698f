#pragma once
// The SDK's one entry point for analytics: counts sessions, reports the session-start and
// low-memory events, keeps the user properties, and routes every event to the analytics back-end
// (FirebaseManager), the attribution back-end (AppsflyerManager) or both.
//
// Routing of LogEvent: the analytics service gets the event when isLogAll is set and isLogFirebase
// is not false, or when isLogAll is not set and isLogFirebase is true; the attribution service by
// the same rule with isLogAppsflyer. The analytics service is called first.
// Main thread only. Without a live instance the static calls drop the event (logged once).
#include "sdk/analytics/appsflyer_manager.h"
#include "sdk/analytics/firebase_manager.h"
#include "sdk/analytics/param_value.h"
#include "sdk/core/ad_network.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_event.h"

#include <optional>
#include <string>

namespace Tavrix {

class AnalyticsManager : public MonoSingleton<AnalyticsManager> {
 public:
  // Siblings on the SDK object, set when it is assembled; they live as long as this component.
  FirebaseManager* firebaseManager = nullptr;
  AppsflyerManager* appsflyerManager = nullptr;

  // Empty until both back-ends have reported; then true (even if one reported failure).
  static inline std::optional<bool> IsInitialized;
  static inline SdkEvent OnInitialized;

  void Initialize(std::function<void()> onInitialized);

  static void LogEvent(const std::string& eventName, const Params& paramValues = {}, bool isLogAll = false,
                       std::optional<bool> isLogFirebase = std::nullopt,
                       std::optional<bool> isLogAppsflyer = std::nullopt, bool isParamHasNumber = false);
  static void LogEvent(const std::string& eventName, const std::string& paramName, ParamValue paramValue,
                       bool isLogAll = false, std::optional<bool> isLogFirebase = std::nullopt,
                       std::optional<bool> isLogAppsflyer = std::nullopt, bool isParamHasNumber = false);
  // The analytics service only.
  static void LogFirebaseEvent(const std::string& eventName, const Params& paramValues = {},
                               bool isParamHasNumber = false);
  static void LogFirebaseEvent(const std::string& eventName, const std::string& paramName, ParamValue paramValue,
                               bool isParamHasNumber = false);
  static void LogAdEvent(const std::string& eventName, const Params& paramValues, bool isParamHasNumber = false);
  static void LogAdRevenue(double revenue, const std::string& currency, AdNetwork adPlatform,
                           const std::string& adSource, const std::string& adUnit, const std::string& adFormat,
                           const std::string& placement, const std::string& countryCode, bool isLogFirebase,
                           bool isLogAppsflyer);
  static void SetFirebaseProperty(const std::string& key, const std::string& value);

  // The application went to the background (true) or came back (false). The engine calls it.
  void OnApplicationPause(bool paused) override;
  // The platform's low-memory notice (registered while this component lives).
  void OnLowMemory();

 protected:
  void OnSingletonAwake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LogSessionStart();
  void SetUserProperties();
  void OnBackendReported();
  bool _isPausedAtLeastOnce = false;
  double _timePaused = -99999;
  int _lowMemoryListener = 0;
};

}  // namespace Tavrix

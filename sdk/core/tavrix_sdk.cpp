/*
 * Builds the SDK object and runs its start-up. CreateInScene attaches the managers in dependency
 * order, gives them their services and each other's addresses, and attaches TavrixSDK last with
 * pointers to the managers it will start. Start or InitSDK then launches the StartUp routine,
 * which settles consent and tracking permission within a deadline before InitializeServices starts
 * the managers. The ads module joins through an installer kept in a process-wide slot, so it must
 * be set before the object is built.
 */
#include "sdk/core/tavrix_sdk.h"

#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "sdk/analytics/analytics_manager.h"
#include "sdk/analytics/appsflyer_manager.h"
#include "sdk/analytics/facebook_manager.h"
#include "sdk/analytics/firebase_manager.h"
#include "sdk/analytics/remote_config_manager.h"
#include "sdk/core/ads_module.h"
#include "sdk/core/backend_clock.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/app_tracking_manager.h"
#include "sdk/services/download_manager.h"
#include "sdk/services/google_ump_manager.h"
#include "sdk/services/internet_checker.h"
#include "sdk/services/services_components.h"

#include <memory>

namespace Tavrix {
namespace {

// A function-local static is constructed on first use, so the slot is ready even for a caller that
// runs during static initialisation.
std::function<void(engine::GameObject&)>& AdsInstaller() {
  static std::function<void(engine::GameObject&)> install;
  return install;
}

// After a reset the installer is empty, so SetAdsModule must be called again before the next
// CreateInScene or that SDK object has no ads manager.
[[maybe_unused]] const bool kSdkStaticsReset = OnSdkStaticsReset([] {
  AdsInstaller() = nullptr;
  GoogleUmpManager::cachedCanRequestAds = false;
});

}  // namespace

TavrixSDK* TavrixSDK::CreateInScene(engine::Scene& scene) {
  if (!scene.GetWorld().HasData()) {
    TavrixLogger::LogError("TavrixSDK: the data folder must be open before the SDK is created");
    return Instance();
  }
  return CreateInScene(scene, SdkSetup::FromResources(scene.GetWorld().Data().Path()));
}

TavrixSDK* TavrixSDK::CreateInScene(engine::Scene& scene, SdkSetup setup) {
  auto& object = scene.CreateObject("TavrixSDK");
  // First: every other manager reads its settings through it, and it decides the first run.
  auto data = std::make_unique<DataSdkManager>();
  // Moved in before AddComponent because attaching already has effects: the check after it relies
  // on a surplus object being marked for destruction by then.
  data->sdkSettings = std::move(setup.settings);
  object.AddComponent(std::move(data));
  if (object.IsDestroying()) return Instance();  // a second SDK object: the first stays in charge

  object.AddComponent<MainThreadExecutor>();
  auto& tracking = object.AddComponent<AppTrackingManager>();
  auto ump = std::make_unique<GoogleUmpManager>();
  ump->service = std::move(setup.services.consent);
  // Taken before the move below, which leaves `ump` null. The object owns the component from then
  // on; this pointer, like `analyticsRef` and `remoteRef`, only refers to it.
  auto* consent = ump.get();
  object.AddComponent(std::move(ump));
  auto& firebase = object.AddComponent<FirebaseManager>();
  firebase.service = std::move(setup.services.analytics);
  auto& appsflyer = object.AddComponent<AppsflyerManager>();
  appsflyer.service = std::move(setup.services.attribution);
  auto analytics = std::make_unique<AnalyticsManager>();
  analytics->firebaseManager = &firebase;
  analytics->appsflyerManager = &appsflyer;
  auto* analyticsRef = analytics.get();
  object.AddComponent(std::move(analytics));
  auto remote = std::make_unique<RemoteConfigManager>();
  // The same FirebaseManager that analytics uses, so both work through the one analytics service,
  // which also hosts remote configuration.
  remote->firebaseManager = &firebase;
  remote->defaultValues = std::move(setup.remoteDefaults);
  auto* remoteRef = remote.get();
  object.AddComponent(std::move(remote));
  auto& facebook = object.AddComponent<FacebookManager>();
  // Runs before the IAdsManager lookup below, which is how the installed component reaches
  // TavrixSDK. With no installer the lookup finds no ads manager and start-up logs that ads are
  // not available.
  if (AdsInstaller()) AdsInstaller()(object);
  RegisterServiceComponents(scene.GetWorld().Components());
  object.AddComponent<InternetChecker>();
  object.AddComponent<DownloadManager>();

  auto sdk = std::make_unique<TavrixSDK>();
  sdk->_analyticsManager = analyticsRef;
  sdk->_adsManager = object.GetComponent<IAdsManager>();
  sdk->_appTrackingManager = &tracking;
  sdk->_googleUmpManager = consent;
  sdk->_remoteConfigManager = remoteRef;
  sdk->_facebookManager = &facebook;
  object.AddComponent(std::move(sdk));
  return Instance();
}

void TavrixSDK::SetAdsModule(std::function<void(engine::GameObject&)> install) { AdsInstaller() = std::move(install); }

void TavrixSDK::Start() {
  if (IsLiveInstance() && DataSdkManager::IsSdkAutoInit()) InitSDK();
}

void TavrixSDK::InitSDK() {
  if (_startupRan) {
    TavrixLogger::LogWarning("TavrixSDK: the SDK has already been started");
    return;
  }
  // Set before the routine starts, so a second InitSDK is refused even while the first is still
  // waiting for consent.
  _startupRan = true;
  StartRoutine(StartUp(), "TavrixSDK.StartUp");
}

engine::Routine TavrixSDK::StartUp() {
  // Shared with the callback, which may come after this routine has given up waiting.
  auto consentUpdated = std::make_shared<bool>(false);
  const bool waitForConsent = DataSdkManager::IsSdkAutoUmp();
  if (waitForConsent) {
    if (_googleUmpManager) {
      _googleUmpManager->UpdateConsentStatus([consentUpdated] { *consentUpdated = true; });
    } else {
      TavrixLogger::LogError("TavrixSDK: no consent manager on the SDK object; not waiting for consent");
      *consentUpdated = true;
    }
  }
  if (DataSdkManager::IsSdkAutoAtt() && !AppTrackingManager::IsRequestAuthorized())
    AppTrackingManager::RequestAuthorization();
  if (waitForConsent) {
    // A deadline rather than a summed budget: a step can take one frame more than 0.05 s, and the
    // wait must still end after about 5 s.
    auto& clock = gameObject().GetScene().GetClock();
    // Starting at 10 s, the deadline is 14.999999 s. The small margin absorbs rounding: if the
    // added frame times reach 14.9999999 instead of 15, the wait ends there without another step.
    const double deadline = clock.Time() + ConsentWaitSeconds - 1e-6;
    // Ends early only when the consent update has answered and the tracking request is settled; if
    // either is missing, the wait runs to the deadline.
    while ((!*consentUpdated || !AppTrackingManager::IsRequestAuthorized()) && clock.Time() < deadline)
      co_await engine::WaitSeconds{ConsentWaitStepSeconds};
    if (!*consentUpdated)
      TavrixLogger::LogWarning("TavrixSDK: consent did not settle within 5 s; starting the services anyway");
    if (!AppTrackingManager::IsAttAccepted()) GoogleUmpManager::cachedCanRequestAds = true;
    // The form is not awaited: the services are initialised right after this call, whatever the
    // player's answer turns out to be.
    if (!GoogleUmpManager::CanRequestAds() && _googleUmpManager) _googleUmpManager->LoadShowConsent();
  }
  InitializeServices();
}

void TavrixSDK::InitializeServices() {
  // These calls are not awaited, so the order is that of the calls, not of completion. A null
  // manager just skips its own step and the rest still start.
  if (_analyticsManager) _analyticsManager->Initialize(nullptr);
  if (_remoteConfigManager) _remoteConfigManager->Initialize(nullptr);
  if (_adsManager) _adsManager->Initialize(nullptr);
  else TavrixLogger::Log("TavrixSDK: no ads module in this build; ads are not available");
  if (_facebookManager) _facebookManager->Initialize(nullptr);
}

}  // namespace Tavrix

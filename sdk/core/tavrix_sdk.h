#pragma once
// The SDK's root. Its object carries every SDK manager and survives scene loads. When it starts
// (or on InitSDK when SDK_AUTO_INIT is off) it asks for the consent update, waits for it at most
// 5 s of game time, and then initialises analytics, remote config, ads and the social back-end, in
// that order. Main thread only.
//
// The app creates it once, in the first scene:
//   Tavrix::TavrixSDK::CreateInScene(scene);   // shipped settings, local back-ends
// The object's MainThreadExecutor drains the services' callbacks every frame by itself.
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_services.h"

#include <functional>

namespace Tavrix {

class AnalyticsManager;
class AppTrackingManager;
class FacebookManager;
class GoogleUmpManager;
class IAdsManager;
class RemoteConfigManager;

class TavrixSDK : public MonoSingleton<TavrixSDK> {
 public:
  static constexpr double ConsentWaitSeconds = 5.0;
  static constexpr double ConsentWaitStepSeconds = 0.05;

  // Builds the SDK object "TavrixSDK" in `scene` from the shipped settings, with the local
  // back-ends writing into the data folder of the scene's world. Returns the live
  // SDK: the existing one if an SDK object already exists (the new object then destroys itself).
  static TavrixSDK* CreateInScene(engine::Scene& scene);
  static TavrixSDK* CreateInScene(engine::Scene& scene, SdkSetup setup);

  // The ads module's installer: adds its IAdsManager component to the SDK object being built.
  // Set before CreateInScene; empty means no ads module.
  static void SetAdsModule(std::function<void(engine::GameObject& sdkObject)> install);

  // Runs the start-up routine (once per process; a second call is logged and ignored).
  void InitSDK();
  bool HasStarted() const { return _startupRan; }

 protected:
  void Start() override;

 private:
  // The services of the SDK object, wired when it is built; the start-up routine starts them.
  AnalyticsManager* _analyticsManager = nullptr;
  IAdsManager* _adsManager = nullptr;
  AppTrackingManager* _appTrackingManager = nullptr;
  GoogleUmpManager* _googleUmpManager = nullptr;
  RemoteConfigManager* _remoteConfigManager = nullptr;
  FacebookManager* _facebookManager = nullptr;

  engine::Routine StartUp();
  void InitializeServices();
  bool _startupRan = false;
};

}  // namespace Tavrix

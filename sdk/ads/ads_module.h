#pragma once
// Puts the ads module on the SDK object. The app installs it before creating the SDK:
//
//   auto mediation = Tavrix::AdsModule::MakeLocalService(settings, dataFolder, seed);
//   Tavrix::TavrixSDK::SetAdsModule(Tavrix::AdsModule::Installer(mediation));
//
// The installer adds the three back-ends (the working one, "AppLovin", on the given mediation SDK),
// the facade, the banner cover, the collapsible banner and the ad break.
#include "engine/scene/game_object.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/mediation/local_mediation_service.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace engine {
class ComponentRegistry;
}

namespace Tavrix {

class AdsModule {
 public:
  // The SDK's template components ("AdBreakObject", "SplashLoadingLite"); safe to call again.
  static void RegisterComponents(engine::ComponentRegistry& registry);
  static std::function<void(engine::GameObject&)> Installer(std::shared_ptr<IMediationSdk> mediation);
  // The local mediation service scripted by LOCAL_MEDIATION_SCRIPT in `dataFolder`.
  static std::shared_ptr<LocalMediationService> MakeLocalService(const SdkSettings& settings,
                                                                 const std::filesystem::path& dataFolder,
                                                                 uint64_t seed);
};

}  // namespace Tavrix

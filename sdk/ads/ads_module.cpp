/*
 * Builds the ad side of the SDK object around one shared mediation service. MakeLocalService turns
 * the settings into such a service; Installer captures one and returns a function that registers
 * the template components, hooks up the pause signal and adds the ad components to the object it
 * is given. The back-end gets its own copy of the shared pointer, so the service outlives the
 * installer function.
 */
#include "sdk/ads/ads_module.h"

#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "sdk/ads/ad_break.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/banner_background.h"
#include "sdk/ads/banner_collapsiable.h"
#include "sdk/ads/network_managers.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/splash_loading_lite.h"

#include <fmt/format.h>

namespace Tavrix {

void AdsModule::RegisterComponents(engine::ComponentRegistry& registry) {
  if (!registry.Has("AdBreakObject"))
    registry.Register("AdBreakObject", [](const nlohmann::json&, engine::TemplateContext&) {
      return std::make_unique<AdBreakObject>();
    });
  if (!registry.Has("SplashLoadingLite"))
    registry.Register("SplashLoadingLite", [](const nlohmann::json& f, engine::TemplateContext&) {
      auto c = std::make_unique<SplashLoadingLite>();
      // A key missing from the JSON takes the default given here, while a key of the wrong type
      // makes value() throw.
      c->hasProgressBar = f.value("progressBar", true);
      c->hasLoadingText = f.value("loadingText", true);
      c->hasPercentText = f.value("percentText", true);
      c->matchSizePhone = f.value("matchSizePhone", 0.0f);
      c->matchSizeTablet = f.value("matchSizeTablet", 1.0f);
      return c;
    });
}

std::function<void(engine::GameObject&)> AdsModule::Installer(std::shared_ptr<IMediationSdk> mediation) {
  return [mediation](engine::GameObject& object) {
    RegisterComponents(object.GetScene().GetWorld().Components());
    // Null for any other mediation SDK, which then gets no pause hook.
    auto* local = dynamic_cast<LocalMediationService*>(mediation.get());
    if (local && DataSdkManager::Settings().LOCAL_AD_PAUSES_APP) {
      // As on a phone: a full-screen ad sends the game to the background while it shows.
      engine::Scene* scene = &object.GetScene();
      // The object's MainThreadExecutor lends its handle to every pause call queued below; without
      // that component an empty handle is passed.
      auto receiver = object.GetComponent<MainThreadExecutor>();
      engine::Handle<engine::Component> life = receiver ? receiver->GetHandle() : engine::Handle<engine::Component>();
      local->SetAppPauseHook([scene, life](bool paused) {
        MainThreadExecutor::Execute(life, [scene, paused] { scene->BroadcastApplicationPause(paused); });
      });
    }
    auto& admob = object.AddComponent<AdmobNetworkManager>();
    // Built by hand so that its SDK is set before the object takes it over. The raw pointer taken
    // before the move stays valid, since only ownership changes hands.
    auto max = std::make_unique<MaxNetworkManager>();
    max->sdk = mediation;
    auto* maxRef = max.get();
    object.AddComponent(std::move(max));
    auto& ironSource = object.AddComponent<IronSourceNetworkManager>();
    auto& cover = object.AddComponent<BannerBackground>();
    // The facade chooses its back-ends when it wakes, so they must be set before AddComponent.
    auto ads = std::make_unique<AdsManager>();
    ads->SetNetworkManagers(&admob, maxRef, &ironSource);
    auto* adsRef = ads.get();
    object.AddComponent(std::move(ads));
    auto* collapsible = &object.AddComponent<BannerCollapsiable>();
    adsRef->SetAdScreens(&cover, collapsible, &object.AddComponent<AdBreak>());
  };
}

std::shared_ptr<LocalMediationService> AdsModule::MakeLocalService(const SdkSettings& settings,
                                                                   const std::filesystem::path& dataFolder,
                                                                   uint64_t seed) {
  std::string name = settings.LOCAL_MEDIATION_SCRIPT;
  std::filesystem::path p(name);
  // The name comes from a data file: it stays a plain file name inside the data folder.
  if (name.empty() || p.has_parent_path() || p.is_absolute() || name == "." || name == "..") {
    TavrixLogger::LogError(fmt::format(
        "AdsModule: LOCAL_MEDIATION_SCRIPT \"{}\" is not a plain file name; using \"local_mediation.json\"", name));
    name = "local_mediation.json";
  }
  return std::make_shared<LocalMediationService>(LocalMediationScript::Load(dataFolder / name), seed);
}

}  // namespace Tavrix

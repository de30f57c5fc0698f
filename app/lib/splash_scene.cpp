#include "app/lib/splash_scene.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/boot/splash_manager.h"
#include "sdk/core/tavrix_sdk.h"
#include "sdk/services/internet_checker.h"

namespace curbside {

SplashManager* BuildSplashScene(engine::Scene& scene) {
  auto& world = scene.GetWorld();
  // The SDK object comes first: it starts itself while the splash waits for it, and lives on
  // into the game scene.
  Tavrix::TavrixSDK::CreateInScene(scene);
  // What the splash starts of the services. The age gate has no popup to offer yet, so the splash
  // skips it.
  auto& services = world.Service<SplashServices>();
  services.startConnectivityCheck = [](float delaySeconds) { Tavrix::InternetChecker::StartCheck(delaySeconds); };
  engine::RegisterUiComponents(world.Components());
  RegisterBootComponents(world.Components());
  auto* root = world.GetTemplates().Instantiate(scene, std::string(kSplashSceneTemplate));
  auto* splash = root ? root->GetComponent<SplashManager>() : nullptr;
  if (!splash) engine::Log::Error("Splash scene: the template \"{}\" holds no splash", kSplashSceneTemplate);
  return splash;
}

}  // namespace curbside

#include "app/lib/game_scene.h"

#include "engine/core/log.h"
#include "engine/input/canvas_press_layer.h"
#include "engine/pool/instance_pool.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/level/game_scene_components.h"
#include "game/level/level_controller.h"
#include "game/ui/game_sounds.h"
#include "game/ui/game_ui.h"
#include "game/ui/screen_components.h"
#include "game/ui/ui_element.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_warning.h"
#include "game/vehicle/auto_pilot.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"

namespace curbside {
namespace {

// The screens' named sounds reach the scene's audio manager (and are still listed, for tests).
class ManagedGameSounds : public GameSounds {
 public:
  explicit ManagedGameSounds(engine::World& world) : _world(&world) {}
  void Play(const std::string& name) override {
    GameSounds::Play(name);
    if (auto* audio = AudioManager::Current(*_world)) audio->PlayNamed(name);
  }

 private:
  engine::World* _world;
};

// The screens: the UI canvas (taking the world's touches) with the game screen on it, and what the
// game screen is handed: the city table, the car's extra-passenger offer, the bot. (The bonus
// pick-ups pay by the level's rules; the screen only shows them.)
void BuildScreens(engine::Scene& scene, GameSceneObjects& out, AutoPilot* bot) {
  auto& world = scene.GetWorld();
  engine::RegisterUiComponents(world.Components());
  RegisterScreenComponents(world.Components());
  auto& uiObject = scene.CreateObject("GameUI");
  auto* canvas = &uiObject.AddComponent<engine::Canvas>();
  // The screens take their presses from the world's router, under the ads and the SDK's screens.
  uiObject.AddComponent<engine::CanvasPressLayer>();
  auto& ui = uiObject.AddComponent<GameUI>();
  out.ui = &ui;
  auto* hud = ui.Get<UIManager>();
  if (!hud) return;
  out.hud = hud;
  auto& car = *out.car;
  hud->mapData = &out.level->dataMap;
  hud->Show();
  car.getExtraPassenger = [hud] { hud->GetExtraPassenger(); };
  if (!bot) return;
  // The bot taps where the buttons are drawn, through the router as a finger would; it looks
  // first, so a button something covers is a press that fails, not a tap on what covers it.
  auto* router = &world.Router();
  bot->pressNext = [router, canvas] { return engine::TapElement(*router, *canvas, std::string(kNextButtonPath), true); };
  bot->pressContinue = [router, canvas] {
    return engine::TapElement(*router, *canvas, std::string(kContinueWheelPath), true);
  };
  // A screen opened over the game screen (the free-car offer, the bonus-level notice, the rating
  // question): its own button closes it.
  bot->pressDismiss = [router, canvas, &ui, hud] {
    for (auto it = ui.ActiveElements.rbegin(); it != ui.ActiveElements.rend(); ++it) {
      if (*it == hud) continue;
      for (const char* path :
           {"Holder/Panel/Play", "Holder/Panel/PlayAd", "Holder/Panel/Close", "Holder/Panel/Back", "Holder/Box/Rating/Panel/Close"})
        if (auto* button = (*it)->transform().Find(path);
            button && engine::TapElement(*router, *canvas, button->gameObject(), true))
          return true;
    }
    return false;
  };
}

}  // namespace

GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
  GameSceneObjects out;
  // Tweens tick before the renderer reads the scene.
  engine::TweenManager::Of(scene);
  RegisterGameSceneComponents(scene.GetWorld().Components());
  auto* root = scene.GetWorld().GetTemplates().Instantiate(scene, std::string(kGameSceneTemplate));
  if (!root) {
    engine::Log::Error("Game scene: the template \"{}\" could not be loaded", kGameSceneTemplate);
    return out;
  }
  auto find = [root](const char* name) {
    auto* t = root->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  };
  auto* gmObject = find("GameManager");
  auto* carObject = find("Car");
  auto* camObject = find("MainCamera");
  auto* levelObject = find("LevelController");
  out.gameManager = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
  out.car = carObject ? carObject->GetComponent<CarController>() : nullptr;
  out.level = levelObject ? levelObject->GetComponent<LevelController>() : nullptr;
  out.mainCamera = camObject;
  out.miniMapCamera = find("MiniMapCamera");
  if (!out.gameManager || !out.car || !out.level || !camObject) {
    engine::Log::Error("Game scene: the template \"{}\" lacks the game manager, the car, the camera or the level director",
                       kGameSceneTemplate);
    return out;
  }

  AutoPilot* bot = nullptr;
  if (options.autoplay)
    if (auto* botObject = find("AutoPilot")) {
      botObject->SetActive(true);
      bot = botObject->GetComponent<AutoPilot>();
      if (bot) bot->reckless = options.reckless;
    }
  // The sound first: the game manager's start may already call for an effect.
  auto& audioObject = scene.CreateObject("AudioManager");
  auto& audio = audioObject.AddComponent<AudioManager>();
  auto& world = scene.GetWorld();
  // The car's call for the driver's-seat warnings reaches the warning screen.
  audio.showWarning = [&world](bool shown) { ShowTrafficWarning(world, shown); };
  if (!dynamic_cast<ManagedGameSounds*>(world.Get<GameSounds>()))
    world.Publish<GameSounds>(std::make_shared<ManagedGameSounds>(world));
  // The order the game wakes in: the player record first, then the screens, the camera and the
  // level director, which hands the car (hidden until then) its first route.
  gmObject->SetActive(true);
  // Played, not saved: the saved level stays until a win moves it.
  if (options.level > 0) out.gameManager->PlayLevelInstead(options.level, /*winsSave=*/true);
  BuildScreens(scene, out, bot);
  camObject->SetActive(true);
  levelObject->SetActive(true);
  if (auto* body = carObject->GetComponentInChildren<BodyCar>(true)) body->GetDefaultSkin();
  return out;
}

}  // namespace curbside

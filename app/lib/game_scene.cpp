#include "app/lib/game_scene.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween_manager.h"
#include "game/core/game_manager.h"
#include "game/level/game_scene_components.h"
#include "game/level/level_controller.h"
#include "game/vehicle/body_car.h"
#include "game/vehicle/car_controller.h"

namespace curbside {

GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
  GameSceneObjects out;
  // Tweens tick before the renderer reads the scene.
  engine::TweenManager::Of(scene);
  RegisterGameSceneComponents();
  auto* root = engine::Templates::Instantiate(scene, std::string(kGameSceneTemplate));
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

  if (options.autoplay)
    if (auto* bot = find("AutoPilot")) bot->SetActive(true);
  // The order the game wakes in: the player record first, then the camera and the level director,
  // which hands the car (hidden until then) its first route.
  gmObject->SetActive(true);
  if (options.level > 0) out.gameManager->GetPlayerData().currentLevel = options.level;
  camObject->SetActive(true);
  levelObject->SetActive(true);
  if (auto* body = carObject->GetComponentInChildren<BodyCar>(true)) body->GetDefaultSkin();
  return out;
}

}  // namespace curbside

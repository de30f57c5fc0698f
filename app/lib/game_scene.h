#pragma once
// The game scene's objects, made in code: the game manager, the level director, the player's car
// with its body, cameras and physics, and the bot when asked. Creation order is update order, so
// the bot comes before the car it drives.
#include "engine/scene/scene.h"

namespace engine {
class PhysicsScene;
}

namespace curbside {

class GameManager;
class LevelController;
class CarController;

struct GameSceneObjects {
  GameManager* gameManager = nullptr;
  LevelController* level = nullptr;
  CarController* car = nullptr;
  engine::GameObject* mainCamera = nullptr;
  engine::GameObject* miniMapCamera = nullptr;
};

struct GameSceneOptions {
  bool autoplay = false;
  int level = 0;  // 0: the saved level
};

GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

}  // namespace curbside

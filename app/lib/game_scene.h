#pragma once
// The game scene, built from its template (assets/templates/scenes/Game.json): the game manager, the
// level director, the player's car with its body, cameras and physics, and the bot when asked.
// Creation order is update order, so the bot comes before the car it drives.
#include "engine/scene/scene.h"

#include <string_view>

namespace engine {
class PhysicsScene;
}

namespace curbside {

class GameManager;
class LevelController;
class CarController;
class GameUI;
class UIManager;

// The game screen's buttons by their paths under the UI canvas, as the bot and tests press them.
inline constexpr const char* kNextButtonPath = "UIManager/Holder/GameOver/Next";
inline constexpr const char* kRetryButtonPath = "UIManager/Holder/GameOver/Retry";
inline constexpr const char* kContinueWheelPath = "UIManager/Holder/GameOver/ContinueWheel";
inline constexpr const char* kCancelContinuePath = "UIManager/Holder/GameOver/CancelContinue";
inline constexpr const char* kEarn2XPath = "UIManager/Holder/GameOver/Earn2X";
inline constexpr const char* kPerspectivePath = "UIManager/Holder/Start/Perspective";
inline constexpr const char* kGaragePath = "UIManager/Holder/Start/SkinMenu";
inline constexpr const char* kMapPath = "UIManager/Holder/Start/Map";

struct GameSceneObjects {
  GameManager* gameManager = nullptr;
  LevelController* level = nullptr;
  CarController* car = nullptr;
  engine::GameObject* mainCamera = nullptr;
  engine::GameObject* miniMapCamera = nullptr;
  GameUI* ui = nullptr;
  UIManager* hud = nullptr;
};

struct GameSceneOptions {
  bool autoplay = false;
  int level = 0;  // 0: the saved level
  bool reckless = false;  // the bot never waits for hazards
};

inline constexpr std::string_view kGameSceneTemplate = "scenes/Game";

// Missing objects (a broken template) are logged and left null.
GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

}  // namespace curbside

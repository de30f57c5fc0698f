#include "game/core/game.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace curbside {

std::shared_ptr<GameData> Game::Data;
std::shared_ptr<GameConfig> Game::Config;
std::shared_ptr<GameAsset> Game::Asset;
bool Game::IsLaunched = false;

void Game::Launch() {
  if (IsLaunched) return;
  auto& scene = engine::Scene::Current();
  scene.GetClock().SetTargetFrameRate(60);
  scene.GetClock().SetSleepTimeout(-1);
  auto& launcher = scene.CreateObject("GameLauncher");
  launcher.AddComponent<Game>();
  Data = std::make_shared<GameData>();
  Config = std::make_shared<GameConfig>();
  Asset = std::make_shared<GameAsset>();
  scene.DontDestroyOnLoad(launcher);
  IsLaunched = true;
}

void Game::ResetForTests() {
  IsLaunched = false;
  Data.reset();
  Config.reset();
  Asset.reset();
}

void Game::OnApplicationPause(bool paused) {
  if (paused && Data) Data->SaveAll();
}

void Game::OnApplicationQuit() {
  if (Data) Data->SaveAll();
}

void Game::OnDestroy() {
  // The launcher lives as long as the process; if its scene goes, so does the launch.
  ResetForTests();
}

}  // namespace curbside

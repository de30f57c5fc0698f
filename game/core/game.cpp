/*
 * Creates a world's single Game component and turns pause and quit into saves. Launch recognises
 * an earlier launch through the world's registration, which Awake makes and OnDestroy withdraws.
 */
#include "game/core/game.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace curbside {

Game& Game::Launch(engine::World& world) {
  if (auto* launched = world.Get<Game>()) return *launched;
  auto& scene = world.GetScene();
  scene.GetClock().SetTargetFrameRate(60);
  scene.GetClock().SetSleepTimeout(-1);
  auto& launcher = scene.CreateObject("GameLauncher");
  auto& game = launcher.AddComponent<Game>();
  // The holders are filled in only here, so Data is null in a Game added any other way; the save
  // hooks check for that.
  game.Data = std::make_shared<GameData>();
  game.Config = std::make_shared<GameConfig>();
  game.Asset = std::make_shared<GameAsset>();
  scene.DontDestroyOnLoad(launcher);
  return game;
}

bool Game::IsLaunched(const engine::World& world) { return world.Get<Game>() != nullptr; }

void Game::Awake() { GetWorld().Register(this); }

void Game::OnApplicationPause(bool paused) {
  if (paused && Data) Data->SaveAll();
}

void Game::OnApplicationQuit() {
  if (Data) Data->SaveAll();
}

// If the launcher's scene goes, so does the launch.
void Game::OnDestroy() { GetWorld().Unregister(this); }

}  // namespace curbside

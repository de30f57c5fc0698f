// The OS ending the application (SDL_APP_TERMINATING: a phone closing it from its task list)
// takes the same quit path as the window's close button: the loop stops at the next frame and the
// session's quit writes the saves and flushes the data folder before the loop returns.
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/platform/window.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "test_support/temp_dir.h"
#include "test_support/window_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace curbside;

TEST(LifecycleWindow, TheOsTerminatingTheAppQuitsWithTheSavesWritten) {
  TempDir dir;
  AppOptions o;
  o.dataDir = (dir / "data").string();
  o.noSplash = true;
  o.frames = 600;
  o.width = 180;
  o.height = 320;
  o.screenshot = (dir / "last.png").string();  // steps by simulated time, no pacing
  auto session = StartWindowSession(o);
  int64_t lastFrame = -1;
  std::string error;
  const bool ran = RunWindowLoop(*session, error, [&](engine::Window& window, int64_t frame) {
    lastFrame = frame;
    if (frame != 20) return;
    // Money no save has seen yet: only the quit path can have written it.
    if (auto* game = session->World().Get<GameManager>()) game->GetPlayerData().money = 4242;
    window.SimulateSystemEvent(engine::SystemEventKind::Terminating);
  });
  ASSERT_TRUE(ran) << error;
  EXPECT_EQ(lastFrame, 20) << "the loop ran on after the OS ended the application";
  std::ifstream in(dir / "data" / "save.json");
  ASSERT_TRUE(in) << "nothing saved";
  auto saved = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(saved["UserDataSave"]["money"], 4242) << saved.dump();
  session->Quit();
}

// The window loop against a GPU slower than the game: frames must not pile up in the driver's
// queue whether or not the swap waits. The frames go straight to the screen at full resolution
// (RenderScale 1, no smoothing), so no pass of a frame reads back what the frame drew, which in a
// software rasterizer would make every frame wait for the one before it anyway; and the loop steps
// by fixed time without sleeping (a screenshot run), so only its fence can hold it back.
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/platform/window.h"
#include "engine/render/gpu_probe.h"
#include "sdk/core/sdk_statics.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace curbside;

TEST(WindowLoop, KeepsAtMostTwoFramesOnTheGpu) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Tavrix::ResetSdkStatics();
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"RenderScale": 1, "SmoothEdges": 0, "IsPerspectiveModeActive": 0})";
  AppOptions o;
  o.dataDir = (dir / "data").string();
  o.frames = 240;
  o.autoplay = true;
  o.seed = 7;
  o.screenshot = (dir / "last.png").string();
  GameSession session(o);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;

  // Marked where a frame begins, so a mark covers every frame handed over before it. The loop's
  // fence lets a frame start once all but the last two are done: the mark made a frame earlier may
  // still be waiting, no other.
  engine::GpuFrameProbe probe;
  int mostBehind = 0;
  ASSERT_TRUE(RunWindowLoop(session, error, [&](engine::Window&, int64_t n) {
    if (n >= 30) mostBehind = std::max(mostBehind, probe.Unfinished());  // after the level has loaded
    if (n + 1 < o.frames) probe.Mark();
    else probe.Clear();  // while the window's context still exists
  })) << error << "\n(needs SDL2 with the offscreen driver and Mesa EGL: scripts/setup)";
  session.Quit();
  EXPECT_LE(mostBehind, 1) << "frames queued on the GPU behind the one just finished";
}

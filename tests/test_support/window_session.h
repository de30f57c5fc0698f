#pragma once
// A game session in an offscreen window for the window tests: started on its data folder with a
// new process's SDK and the local ad service reachable, then run through the real window loop.
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "sdk/core/device.h"
#include "sdk/core/sdk_statics.h"
#include "sdk/services/internet_checker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Sets the offscreen driver and resets the SDK before the session is made (an earlier run in this
// process has started it already); a failed start is a test failure.
inline std::unique_ptr<curbside::GameSession> StartWindowSession(const curbside::AppOptions& options) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Tavrix::ResetSdkStatics();
  // Tests never reach a public address: no connectivity probe unless a test brings its own server.
  Tavrix::InternetChecker::SetProbeUrlOverride("");
  auto session = std::make_unique<curbside::GameSession>(options);
  std::string error;
  EXPECT_TRUE(session->Init(error)) << error;
  // Ads come from the local service: the answer must not depend on this machine's network.
  if (auto* desktop = dynamic_cast<Tavrix::DesktopDevice*>(&Tavrix::Device::Current()))
    desktop->SetNetworkReachable(true);
  return session;
}

// Runs the window loop to its last frame, then quits the session as the game does.
inline void RunWindowSession(curbside::GameSession& session, const curbside::WindowFrameHook& hook) {
  std::string error;
  ASSERT_TRUE(curbside::RunWindowLoop(session, error, hook))
      << error << "\n(needs SDL2 with the offscreen driver and Mesa EGL: scripts/setup)";
  session.Quit();
}

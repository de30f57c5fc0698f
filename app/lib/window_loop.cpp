#include "app/lib/window_loop.h"

#include "engine/core/log.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"

#include <chrono>
#include <thread>

namespace curbside {

bool RunWindowLoop(GameSession& session, std::string& error) {
  const auto& options = session.Options();
  engine::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  // A screenshot run has no one watching: pace by simulated time, not by the display.
  wo.vsync = options.screenshot.empty();
  auto window = engine::Window::Create(wo, &error);
  if (!window) return false;
  engine::Renderer renderer;
  if (!renderer.Init()) {
    error = "the renderer could not start (see the log)";
    return false;
  }
  engine::Log::Info("Window: {} on the {} video driver", renderer.Description(), window->VideoDriver());
  // The GL driver keeps process-lifetime memory in its globals; keeping its libraries mapped to
  // the end lets the leak checker tell that apart from ours.
  engine::PinLoadedLibraries();
  window->SetNeverSleep(session.World().GetClock().SleepTimeout() == -1);

  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  bool fixedStep = !options.screenshot.empty();
  if (!fixedStep)
    session.World().GetClock().SetRealTimeSource(
        [start] { return std::chrono::duration<double>(clock::now() - start).count(); });

  engine::SceneRenderer sceneRenderer(renderer);
  engine::UiRenderer uiRenderer;
  if (!uiRenderer.Init(renderer.SharedFont(), renderer.IsGles())) engine::Log::Error("Window: the screens cannot be drawn");
  engine::UiDrawList uiList;
  engine::RenderFrame frame;
  auto last = clock::now();
  for (int64_t n = 0; options.frames < 0 || n < options.frames; ++n) {
    if (window->PumpEvents(session.World().GetInput())) break;
    for (auto signal : window->TakeSignals()) {
      if (signal == engine::AppSignal::LowMemory) session.LowMemory();
      else session.Pause(signal == engine::AppSignal::Pause);
    }
    {
      auto size = window->DrawableSize();
      session.SetScreen(size.x, size.y, window->Dpi());
    }
    if (session.Paused()) {
      // In the background the game stands still, as a phone would stop it, and the loop only
      // waits for the window to come back; the frame that returns does not count the absence.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      last = clock::now();
      --n;
      continue;
    }
    auto now = clock::now();
    double dt = fixedStep ? 1.0 / 60.0 : std::min(0.1, std::chrono::duration<double>(now - last).count());
    last = now;
    // The screens lay out for this frame's drawable size before they take its taps.
    if (auto* canvas = session.World().Get<engine::Canvas>()) canvas->SetScreenSize(window->DrawableSize());
    session.Step(dt);

    sceneRenderer.Build(session.World().GetScene(), window->DrawableSize(), frame);
    frame.fog.enabled = true;
    float w = static_cast<float>(frame.targetSize.x);
    if (auto problem = session.ErrorText(); !problem.empty()) {
      // A broken level file is shown to the player, not only logged.
      std::string text = "This level could not be loaded.\n\n", line;
      for (char c : problem) {
        line += c;
        if (line.size() >= 34 && c == ' ') {
          text += line + "\n";
          line.clear();
        }
      }
      text += line;
      float h = static_cast<float>(frame.targetSize.y);
      frame.overlay.AddRect({40, h * 0.35f, w - 80, h * 0.3f}, {0.1f, 0.1f, 0.12f, 0.85f});
      frame.overlay.AddText({w / 2, h * 0.35f + 40}, 30, {1, 0.85f, 0.8f, 1}, text, engine::TextAlign::Center);
    }
    renderer.Draw(frame);
    if (auto* canvas = session.World().Get<engine::Canvas>()) {
      canvas->BuildDrawList(uiRenderer.GetFont(), uiList);
      uiRenderer.Draw(uiList, frame.targetSize);
    }
    bool lastFrame = options.frames >= 0 && n + 1 == options.frames;
    if (lastFrame && !options.screenshot.empty()) {
      if (!renderer.SaveScreenshotPng(options.screenshot)) {
        error = "cannot write the screenshot " + options.screenshot;
        return false;
      }
      engine::Log::Info("Screenshot: {}", options.screenshot);
    }
    window->SwapBuffers();
    if (!wo.vsync && !fixedStep) {
      // No vsync (offscreen): keep to the target frame rate rather than spinning.
      auto frameEnd = now + std::chrono::duration<double>(session.World().GetClock().TargetFrameDelta());
      std::this_thread::sleep_until(frameEnd);
    }
  }
  session.Quit();
  return true;
}

}  // namespace curbside

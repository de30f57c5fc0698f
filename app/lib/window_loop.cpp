#include "app/lib/window_loop.h"

#include "engine/core/log.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"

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

  // The view button in the top-left corner: a press on it switches the camera and, like any touch
  // over the screen's controls, does not count as holding the accelerator.
  // Screen controls are laid out for a 720-pixel-wide screen and scaled to the real one.
  auto uiScale = [&window] { return static_cast<float>(window->DrawableSize().x) / 720.0f; };
  auto viewButton = [&uiScale] {
    float scale = uiScale();
    return glm::vec4(16 * scale, 80 * scale, 150 * scale, 60 * scale);
  };
  // Until the win screen exists, a won level shows a small panel whose "Next level" button calls
  // what that screen's button will.
  auto nextButton = [&window, &uiScale] {
    float scale = uiScale();
    float h = static_cast<float>(window->DrawableSize().y);
    return glm::vec4(210 * scale, h * 0.5f + 20 * scale, 300 * scale, 90 * scale);
  };
  auto inside = [](glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; };
  session.World().GetInput().SetOverUiQuery([&](glm::vec2 p) {
    return inside(viewButton(), p) || (session.AtLevelEnd() && inside(nextButton(), p));
  });

  engine::SceneRenderer sceneRenderer(renderer);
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
    if (session.World().GetInput().GetMouseButtonDown(0)) {
      glm::vec2 at = session.World().GetInput().MousePosition();
      if (inside(viewButton(), at)) session.ChangeView();
      else if (session.AtLevelEnd() && inside(nextButton(), at)) session.NextLevel();
    }
    session.Step(dt);

    sceneRenderer.Build(session.World().GetScene(), window->DrawableSize(), frame);
    frame.fog.enabled = true;
    float w = static_cast<float>(frame.targetSize.x);
    frame.overlay.AddRect({0, 0, w, 64}, {0, 0, 0, 0.45f});
    frame.overlay.AddText({w / 2, 16}, 32, {1, 1, 1, 1}, session.StatusLine(), engine::TextAlign::Center);
    {
      glm::vec4 b = viewButton();
      frame.overlay.AddRect({b.x, b.y, b.z, b.w}, {0.1f, 0.12f, 0.16f, 0.7f});
      frame.overlay.AddText({b.x + b.z / 2, b.y + b.w * 0.22f}, b.w * 0.45f, {1, 1, 1, 1},
                            session.FirstPersonView() ? "Chase" : "Driver", engine::TextAlign::Center);
    }
    if (session.AtLevelEnd()) {
      float scale = uiScale(), h = static_cast<float>(frame.targetSize.y);
      frame.overlay.AddRect({100 * scale, h * 0.5f - 150 * scale, 520 * scale, 290 * scale}, {0.08f, 0.1f, 0.14f, 0.82f});
      frame.overlay.AddText({w / 2, h * 0.5f - 120 * scale}, 48 * scale, {1, 0.9f, 0.45f, 1}, "Level complete!",
                            engine::TextAlign::Center);
      frame.overlay.AddText({w / 2, h * 0.5f - 50 * scale}, 34 * scale, {0.6f, 1, 0.55f, 1}, session.LevelTotalText(),
                            engine::TextAlign::Center);
      glm::vec4 b = nextButton();
      frame.overlay.AddRect({b.x, b.y, b.z, b.w}, {0.2f, 0.65f, 0.3f, 0.95f});
      frame.overlay.AddText({b.x + b.z / 2, b.y + b.w * 0.25f}, b.w * 0.45f, {1, 1, 1, 1}, "Next level",
                            engine::TextAlign::Center);
    }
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

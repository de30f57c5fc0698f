#include "app/lib/window_loop.h"

#include "app/lib/window_keys.h"
#include "app/lib/replay.h"
#include "app/lib/run_record.h"

#include "engine/core/log.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/store/data_folder.h"
#include "engine/ui/canvas.h"
#include "game/boot/splash_manager.h"
#include "sdk/core/sdk_canvas.h"
#include "sdk/mediation/local_mediation_service.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace curbside {

// The game's daylight: a high sun behind the driver's left shoulder, an open sky whose horizon is
// the fog's colour, and fog that ends where the cameras stop drawing.
void ApplyDaylight(engine::RenderFrame& frame) {
  frame.light.direction = {0.45f, -0.85f, 0.4f};
  frame.light.color = {1.0f, 0.96f, 0.88f};
  frame.light.intensity = 0.75f;
  frame.ambient = {0.45f, 0.48f, 0.56f};
  frame.sky.enabled = true;
  frame.sky.horizon = {0.8f, 0.87f, 0.94f};
  frame.sky.zenith = {0.3f, 0.53f, 0.88f};
  frame.fog.enabled = true;
  frame.fog.color = frame.sky.horizon;
  frame.fog.start = 70.0f;
  frame.fog.end = 215.0f;
}

namespace {
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Charges the wall and CPU time since the last mark to a part of the frame; reads no clock when off.
class PartTimer {
 public:
  explicit PartTimer(bool on) : _on(on) { Mark(); }
  void Charge(WindowFrameTimes::Part part) {
    if (!_on) return;
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    times.wallMs[part] += std::chrono::duration<double, std::milli>(wall - _wall).count();
    times.cpuMs[part] += cpu - _cpu;
    _wall = wall;
    _cpu = cpu;
  }
  void Mark() {
    if (!_on) return;
    _wall = std::chrono::steady_clock::now();
    _cpu = ThreadCpuMs();
  }
  WindowFrameTimes times;

 private:
  bool _on;
  std::chrono::steady_clock::time_point _wall;
  double _cpu = 0;
};
}  // namespace

bool RunWindowLoop(GameSession& session, std::string& error, const WindowFrameHook& onFrame,
                   const WindowTimesHook& onTimes, ReplayFrames* replay) {
  const auto& options = session.Options();
  engine::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.api = options.gl == "es" ? engine::GlApi::Es : options.gl == "core" ? engine::GlApi::Desktop : engine::GlApi::Auto;
  // A window fitted to the desk, in full screen when the player left it so; a size asked for on
  // the command line is a window of that size.
  wo.fitDisplay = !options.sizeGiven;
  wo.fullScreen = !options.sizeGiven && session.World().HasData() &&
                  session.World().Data().Prefs().GetInt(kFullScreenPref, 0) == 1;
  // A screenshot run has no one watching: pace by simulated time, not by the display.
  wo.vsync = options.screenshot.empty();
  auto window = engine::Window::Create(wo, &error);
  if (!window) return false;
  engine::Renderer renderer;
  // The graphics settings a phone build offers: the 3D picture's share of the screen's resolution
  // and edge smoothing. Unset, they suit the GPU (see RendererOptions::autoQuality).
  engine::RendererOptions ro;
  ro.autoQuality = true;
  if (!renderer.Init(ro)) {
    error = "the renderer could not start (see the log)";
    return false;
  }
  engine::Log::Info("Window: {} on the {} video driver", renderer.Description(), window->VideoDriver());
  if (session.World().HasData()) {
    const auto& prefs = session.World().Data().Prefs();
    // A value out of range is said, with what is used instead: a player who edited the file should
    // learn why the picture is not what they asked for.
    if (prefs.HasKey("RenderScale")) {
      float scale = prefs.GetFloat("RenderScale", 0.0f);
      if (!(scale > 0.0f)) {
        engine::Log::Error("Window: \"RenderScale\" {} is not from 0.25 to 1; the GPU's choice is used", scale);
      } else {
        float used = std::clamp(scale, 0.25f, 1.0f);
        if (used != scale)
          engine::Log::Error("Window: \"RenderScale\" {} is not from 0.25 to 1; using {}", scale, used);
        renderer.SetRenderScale(used);
      }
    }
    if (prefs.HasKey("SmoothEdges")) {
      int smooth = prefs.GetInt("SmoothEdges", -1);
      if (smooth < 0) {
        engine::Log::Error("Window: \"SmoothEdges\" {} is not 0 or 1; the GPU's choice is used", smooth);
      } else {
        if (smooth > 1) engine::Log::Error("Window: \"SmoothEdges\" {} is not 0 or 1; using 1", smooth);
        renderer.SetSmoothEdges(smooth != 0);
      }
    }
  }
  // The GL driver keeps process-lifetime memory in its globals; keeping its libraries mapped to
  // the end lets the leak checker tell that apart from ours.
  engine::PinLoadedLibraries();
  window->SetNeverSleep(session.World().GetClock().SleepTimeout() == -1);

  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  bool fixedStep = !options.screenshot.empty();
  // A recorded run reads the wall clock once a frame, at its start, and records the reading: the
  // replay hands the same reading to everything that asks during that frame.
  RecordWriter* recorder = session.Recorder();
  double frameRealTime = 0;
  if (!fixedStep && recorder)
    session.World().GetClock().SetRealTimeSource([&frameRealTime] { return frameRealTime; });
  else if (!fixedStep && !replay)
    session.World().GetClock().SetRealTimeSource(
        [start] { return std::chrono::duration<double>(clock::now() - start).count(); });
  std::optional<RecordSize> recordedSize;
  // A watched replay still pumps the window (its close button, its redraws), into a router of
  // its own: the recording's presses drive the game, not the watcher's.
  engine::Input watcherInput;
  engine::InputRouter watcherRouter(watcherInput);

  // Ads wait for the player's close button here, instead of closing by themselves; with the bot
  // at the wheel no one would press it, and the run would stand at its first full-screen ad.
  auto* ads = session.Mediation();
  if (ads && !options.autoplay && !replay) ads->SetInteractive(true);
  engine::Overlay adLayer;

  engine::SceneRenderer sceneRenderer(renderer);
  engine::UiRenderer uiRenderer;
  if (!uiRenderer.Init(renderer.SharedFont(), renderer.IsGles())) engine::Log::Error("Window: the screens cannot be drawn");
  engine::UiDrawList uiList;
  engine::RenderFrame frame;
  WindowKeys keys;
  auto last = clock::now();
  auto nextFrame = last;
  auto lastStart = clock::time_point();
  for (int64_t n = 0; options.frames < 0 || n < options.frames; ++n) {
    if (onFrame) onFrame(*window, n);
    RecordFrame recorded;
    if (recorder && !fixedStep) frameRealTime = recorded.realTime = std::chrono::duration<double>(clock::now() - start).count();
    // The game's screen is the content box: the drawable area, or its 9:16 column when the window
    // (or the full-screen display) is wider.
    const engine::PixelBox box = window->ContentBox();
    if (!replay) {
      // The SDK and the screens know this frame's screen size before its presses are routed:
      // every layer hit-tests what it draws at that size. A watched replay has the recorded sizes.
      const float dpi = window->Dpi();
      session.SetScreen(box.size.x, box.size.y, dpi);
      if (auto* canvas = session.World().Get<engine::Canvas>()) canvas->SetScreenSize(box.size);
      if (auto* splash = SplashManager::Current(session.World()); splash && splash->GetCanvas())
        splash->GetCanvas()->SetScreenSize(box.size);
      RecordSize now{box.size.x, box.size.y, dpi};
      if (recorder && recordedSize != now) recorded.size = recordedSize = now;
    }
    // The window's events go to the router, which hands each press to the one layer it lands on;
    // the keys press through it too, so a recording holds what they did.
    if (recorder) {
      session.World().Router().SetFeedObserver([&recorded](engine::InputRouter::Feed feed, glm::vec2 p, int finger) {
        static constexpr RecordEventKind kKinds[] = {RecordEventKind::Press, RecordEventKind::Move,
                                                     RecordEventKind::Release, RecordEventKind::CancelAll};
        recorded.events.push_back({kKinds[static_cast<int>(feed)], p.x, p.y, std::max(finger, 0)});
      });
    }
    const bool quit = window->PumpEvents(replay ? watcherRouter : session.World().Router());
    if (!quit && !replay) keys.Handle(*window, session, glm::vec2(box.size));
    if (recorder) session.World().Router().SetFeedObserver({});
    if (quit || (replay && replay->Done())) break;
    auto signals = window->TakeSignals();
    // A watched replay hears the recorded run's signals, not those of the watcher's window.
    if (replay) signals.clear();
    for (auto signal : signals) {
      if (recorder) {
        recorded.events.push_back({signal == engine::AppSignal::LowMemory ? RecordEventKind::LowMemory
                                   : signal == engine::AppSignal::Pause   ? RecordEventKind::Pause
                                                                          : RecordEventKind::Resume});
      }
      if (signal == engine::AppSignal::LowMemory) session.LowMemory();
      else session.Pause(signal == engine::AppSignal::Pause);
    }
    PartTimer parts(static_cast<bool>(onTimes));
    if (replay) {
      replay->PlayNext();
    } else if (session.Paused()) {
      if (recorder) {
        recorded.stepped = false;
        recorder->WriteFrame(recorded);
      }
      // In the background the game stands still, as a phone would stop it, and the loop only
      // waits for the window to come back; the frame that returns does not count the absence.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      last = clock::now();
      --n;
      continue;
    } else {
      auto now = clock::now();
      double dt = fixedStep ? session.World().GetClock().TargetFrameDelta()
                            : std::min(0.1, std::chrono::duration<double>(now - last).count());
      last = now;
      if (onTimes && lastStart != clock::time_point())
        parts.times.intervalMs = std::chrono::duration<double, std::milli>(now - lastStart).count();
      lastStart = now;
      // Written before it is stepped: a run that dies in this frame keeps it.
      if (recorder) {
        recorded.dt = dt;
        recorder->WriteFrame(recorded);
      }
      session.Step(dt);
    }
    parts.Charge(WindowFrameTimes::kStep);

    const glm::ivec2 drawable = window->DrawableSize();
    renderer.SetOutputBox(drawable, box.origin);
    sceneRenderer.Build(session.World().GetScene(), box.size, frame);
    ApplyDaylight(frame);
    parts.Charge(WindowFrameTimes::kSceneBuild);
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
    parts.Charge(WindowFrameTimes::kSceneBuild);
    renderer.Draw(frame);
    parts.Charge(WindowFrameTimes::kSubmit);
    if (n == 0) {
      // What the graphics settings (or the choice for this GPU) came to, for a player's report.
      engine::Log::Info("Window: 3D picture at {} of the screen's resolution, edges {}", renderer.RenderScale(),
                        renderer.SmoothsEdges() ? "smoothed" : "not smoothed");
    }
    const glm::ivec2 glBox(box.origin.x, drawable.y - box.origin.y - box.size.y);
    parts.Mark();
    if (auto* canvas = session.World().Get<engine::Canvas>()) {
      canvas->BuildDrawList(uiRenderer.GetFont(), uiList);
      parts.Charge(WindowFrameTimes::kUiBuild);
      uiRenderer.Draw(uiList, frame.targetSize, glBox);
      parts.Charge(WindowFrameTimes::kSubmit);
    }
    // Cameras that show a model over its screen (the garage's car).
    renderer.DrawOverScreens(frame);
    // The splash covers the game scene while it loads and settles under it.
    if (auto* splash = SplashManager::Current(session.World()); splash && splash->GetCanvas() &&
                                                                  splash->GetCanvas() != session.World().Get<engine::Canvas>()) {
      splash->GetCanvas()->BuildDrawList(uiRenderer.GetFont(), uiList);
      uiRenderer.Draw(uiList, frame.targetSize, glBox);
    }
    // Over the screens: the SDK's own screens (banner cover, ad break, loading overlay), then the
    // ad views, a full-screen ad over everything.
    adLayer.Clear();
    Tavrix::SdkCanvas::Draw(adLayer, glm::vec2(frame.targetSize));
    if (ads) ads->Draw(adLayer, static_cast<float>(frame.targetSize.x), static_cast<float>(frame.targetSize.y));
    parts.Charge(WindowFrameTimes::kUiBuild);
    renderer.DrawOverlay(adLayer, frame.targetSize);
    parts.Charge(WindowFrameTimes::kSubmit);
    bool lastFrame = options.frames >= 0 && n + 1 == options.frames;
    if (lastFrame && !options.screenshot.empty()) {
      if (!renderer.SaveScreenshotPng(options.screenshot)) {
        error = "cannot write the screenshot " + options.screenshot;
        return false;
      }
      engine::Log::Info("Screenshot: {}", options.screenshot);
    }
    parts.Mark();
    window->SwapBuffers();
    // At most two frames queued on the GPU, whether or not the swap waits for the display: a swap
    // that does not block would otherwise let the driver queue frames without end (memory grows,
    // the picture lags the game).
    renderer.EndFrame();
    parts.Charge(WindowFrameTimes::kGpuWait);
    if (onTimes) onTimes(parts.times);
    if (!fixedStep) {
      // Keep to the target frame rate. A swap that waits for the display has used the time up
      // already; one that does not (offscreen, some desktops) leaves it to this sleep. A loop that
      // fell behind starts again from now instead of rushing frames to catch up.
      const auto delta = std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(session.World().GetClock().TargetFrameDelta()));
      nextFrame += delta;
      const auto end = clock::now();
      if (end > nextFrame + delta) nextFrame = end;
      else std::this_thread::sleep_until(nextFrame);
    }
  }
  session.Quit();
  return true;
}

}  // namespace curbside

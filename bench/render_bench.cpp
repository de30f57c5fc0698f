// Frame time of a city-sized scene at the phone's 720 x 1280 on whatever GL the machine has
// (Mesa's llvmpipe in CI): 3000 instanced boxes along a ribbon road, fog, and a HUD overlay.
// Runs on SDL's offscreen driver, so it needs no display.
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/mesh/mesh_shapes.h"
#include "engine/mesh/ribbon.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Scene {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  engine::RenderFrame frame;
};

bool Build(Scene& s, benchmark::State& state, float farClip) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions options;
  options.vsync = false;  // measure the work, not the display's refresh
  std::string error;
  s.window = engine::Window::Create(options, &error);
  if (!s.window) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  s.renderer = std::make_unique<engine::Renderer>();
  if (!s.renderer->Init()) {
    state.SkipWithError("the renderer did not start");
    return false;
  }
  auto& f = s.frame;
  f.targetSize = s.window->DrawableSize();
  f.fog = {true, {0.75f, 0.85f, 0.95f}, 40.0f, 220.0f};
  f.clearColor = {0.75f, 0.85f, 0.95f, 1};

  engine::MeshId box = s.renderer->Upload(engine::MakeBox({1, 1, 1}));
  engine::MeshId ground = s.renderer->Upload(engine::MakePlane({600, 600}, {0.4f, 0.6f, 0.35f, 1}));
  // A winding road through the blocks.
  std::vector<glm::vec3> line;
  for (int i = 0; i <= 120; ++i) {
    float z = static_cast<float>(i) * 4.0f - 100.0f;
    line.push_back({std::sin(z * 0.02f) * 12.0f, 0.02f, z});
  }
  engine::MeshId road = s.renderer->Upload(engine::MakeRibbon(line, {.width = 8, .color = {0.25f, 0.25f, 0.28f, 1}}));
  f.instances.push_back({ground, glm::mat4(1.0f), glm::vec4(1), 1});
  f.instances.push_back({road, glm::mat4(1.0f), glm::vec4(1), 1});
  // 3000 buildings on a grid either side of the road, of varied heights and colours.
  for (int i = 0; i < 3000; ++i) {
    const int col = i % 30, row = i / 30;
    const float x = (static_cast<float>(col) - 14.5f) * 9.0f;
    if (std::abs(x) < 20.0f) continue;
    const float z = static_cast<float>(row) * 6.0f - 100.0f;
    const float h = 4.0f + static_cast<float>((i * 7919) % 23);
    const glm::vec4 tint(0.5f + 0.4f * static_cast<float>(i % 5) / 4.0f, 0.55f, 0.6f, 1.0f);
    f.instances.push_back({box, engine::Trs({x, h * 0.5f, z}, glm::quat(1, 0, 0, 0), {6, h, 4}), tint, 1});
  }
  // Fill up to exactly 3000 boxes with street props near the road.
  int boxes = static_cast<int>(f.instances.size()) - 2;
  for (int i = 0; boxes < 3000; ++i, ++boxes) {
    const float z = static_cast<float>(i) * 0.6f - 100.0f;
    f.instances.push_back({box, engine::Trs({(i % 2 ? 16.0f : -16.0f), 0.5f, z}), {0.9f, 0.8f, 0.2f, 1}, 1});
  }
  f.camera.position = {0, 9, -110};
  f.camera.rotation = engine::LookRotation({0, -0.25f, 1});
  f.camera.farClip = farClip;
  f.overlay.AddRect({0, 0, 720, 110}, {0, 0, 0, 0.4f});
  f.overlay.AddText({24, 28}, 48, {1, 1, 1, 1}, "LEVEL 12   $ 1250");
  return true;
}

// Argument: the camera's far clip in metres. 220 ends the view where the fog is complete (how the
// game sets its camera: nothing past it could be seen); 400 also draws the fogged-out blocks.
void BM_RenderCityFrame(benchmark::State& state) {
  Scene s;
  if (!Build(s, state, static_cast<float>(state.range(0)))) return;
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    s.frame.camera.position.z = -110.0f + std::fmod(t * 15.0f, 60.0f);  // drive forward
    s.renderer->Draw(s.frame);
    s.renderer->Finish();
    s.window->SwapBuffers();
  }
  const auto& stats = s.renderer->LastStats();
  state.counters["instances"] = static_cast<double>(stats.instancesDrawn);
  state.counters["drawCalls"] = static_cast<double>(stats.drawCalls);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderCityFrame)->Arg(220)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What a frame costs before anything is in it, at 720 x 1280 with the quality chosen for the GPU:
// the clears, the edge smoothing and the scaling onto the screen. Counters: the fastest and the
// median frame, which a shared machine disturbs least.
void BM_EmptyFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions options;
  options.vsync = false;
  std::string error;
  auto window = engine::Window::Create(options, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  engine::RendererOptions ro;
  ro.autoQuality = true;
  engine::Renderer renderer;
  if (!renderer.Init(ro)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine::RenderFrame frame;
  frame.targetSize = window->DrawableSize();
  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    renderer.Draw(frame);
    renderer.Finish();
    window->SwapBuffers();
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["bestMs"] = frameMs.empty() ? 0.0 : frameMs.front();
  state.counters["medianMs"] = frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2];
  state.counters["passes"] = renderer.LastStats().passDraws;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(1.0);

// The game itself as the player sees it at 720 x 1280, its screens included: the bot drives level 1
// (seed 7) and every frame is waited for on the GPU, so the time is the real cost of a frame.
// Arguments: the view (0 the driver's seat, 1 the chase camera) and the quality (0 chosen for the
// GPU as the game does, 1 full resolution without smoothing, 2 full resolution smoothed, 3 half
// resolution smoothed, 4 half resolution without smoothing). Counters: the most draw calls of a
// frame (3D batches, sky, smoothing and scaling passes, overlay, screens) and the render scale
// used. The CPU column is the whole process's (the rasterizer threads' work too), which a loaded
// machine disturbs less than the real time.
void BM_GameFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char pattern[] = "/tmp/curbside-render-bench-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no scratch folder");
    return;
  }
  curbside::AppOptions options;
  options.noSplash = true;  // the game's frames only
  options.autoplay = true;
  options.seed = 7;
  options.dataDir = dir;
  // The view the player chose last time, as the game reads it at start.
  std::ofstream(std::filesystem::path(dir) / "prefs.json")
      << "{\"IsPerspectiveModeActive\": " << (state.range(0) == 1 ? 0 : 1) << "}";
  curbside::GameSession session(options);
  std::string error;
  if (!session.Init(error)) {
    state.SkipWithError(("the game did not start: " + error).c_str());
    return;
  }
  engine::WindowOptions wo;
  wo.vsync = false;
  auto window = engine::Window::Create(wo, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  engine::RendererOptions ro;
  ro.autoQuality = state.range(1) == 0;
  ro.smoothEdges = state.range(1) == 2 || state.range(1) == 3;
  ro.renderScale = state.range(1) >= 3 ? 0.5f : 1.0f;
  engine::Renderer renderer;
  if (!renderer.Init(ro)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine::SceneRenderer sceneRenderer(renderer);
  engine::UiRenderer uiRenderer;
  if (!uiRenderer.Init(renderer.SharedFont(), renderer.IsGles())) {
    state.SkipWithError("the screens cannot be drawn");
    return;
  }
  engine::UiDrawList uiList;
  engine::RenderFrame frame;
  auto frameOnce = [&] {
    auto* canvas = session.World().Get<engine::Canvas>();
    if (canvas) canvas->SetScreenSize(window->DrawableSize());
    session.Step(1.0 / 60.0);
    sceneRenderer.Build(session.World().GetScene(), window->DrawableSize(), frame);
    curbside::ApplyDaylight(frame);
    renderer.Draw(frame);
    // The game's screens over the 3D picture, at full resolution, as the window loop draws them.
    if (canvas) {
      canvas->BuildDrawList(uiRenderer.GetFont(), uiList);
      uiRenderer.Draw(uiList, frame.targetSize);
    }
    renderer.Finish();
    window->SwapBuffers();
  };
  // The start view turns to the driver's seat after a second.
  for (int i = 0; i < 240; ++i) frameOnce();
  int worstCalls = 0;
  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    frameOnce();
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    worstCalls = std::max(worstCalls, renderer.LastStats().TotalDrawCalls() + uiRenderer.LastDrawCalls());
  }
  // On a shared machine the mean carries whatever else ran; the fastest frames and the median
  // show the frame's own cost, the 90th percentile what a player would feel under that load.
  std::sort(frameMs.begin(), frameMs.end());
  auto at = [&](double q) { return frameMs.empty() ? 0.0 : frameMs[static_cast<size_t>(q * static_cast<double>(frameMs.size() - 1))]; };
  state.counters["bestMs"] = at(0.0);
  state.counters["medianMs"] = at(0.5);
  state.counters["p90Ms"] = at(0.9);
  state.counters["drawCalls"] = static_cast<double>(worstCalls);
  state.counters["scale"] = renderer.RenderScale();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  session.Quit();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"chase", "quality"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 3})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

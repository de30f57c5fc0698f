// Fingers drive the game as the mouse does: SDL finger events pushed into an offscreen window
// start level 1, hold it to the win and press NEXT where it is drawn. Each finger event comes with
// the mouse copy SDL makes of it, and NEXT is touched by two fingers at once: the copies and the
// second finger press nothing, so NEXT is clicked once and level 2 starts.
#include "app/lib/game_scene.h"
#include "app/lib/game_session.h"
#include "app/lib/window_loop.h"
#include "engine/input/input.h"
#include "engine/input/input_router.h"
#include "engine/platform/pin_loaded_libraries.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/game_manager.h"
#include "game/vehicle/car_controller.h"
#include "test_support/press.h"
#include "test_support/temp_dir.h"
#include "test_support/window_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

using namespace curbside;

namespace {
// Fingers at drawable pixels, each event followed by SDL's mouse copy of it.
struct Fingers {
  engine::Window& window;
  glm::vec2 Points(glm::vec2 px) const { return px * glm::vec2(window.Size()) / glm::vec2(window.DrawableSize()); }
  void Event(engine::PointerEventKind kind, int64_t finger, glm::vec2 px) {
    window.SimulateFinger(kind, finger, Points(px));
    window.SimulatePointer(kind, Points(px), /*fromTouch=*/true);
  }
  void Down(int64_t finger, glm::vec2 px) { Event(engine::PointerEventKind::Press, finger, px); }
  void Move(int64_t finger, glm::vec2 px) { Event(engine::PointerEventKind::Move, finger, px); }
  void Up(int64_t finger, glm::vec2 px) { Event(engine::PointerEventKind::Release, finger, px); }
};

engine::Button* NextButton(engine::World& world, glm::vec2& at) {
  auto* canvas = world.Get<engine::Canvas>();
  auto* element = canvas ? canvas->transform().Find(kNextButtonPath) : nullptr;
  auto centre = ElementCentre(world, kNextButtonPath);
  if (!element || !centre) return nullptr;
  auto* button = element->gameObject().GetComponent<engine::Button>();
  if (!button || !engine::Canvas::Responds(*button) || canvas->ButtonAt(*centre) != button) return nullptr;
  if (world.Router().BandAt(*centre) != engine::InputBand::GameScreens) return nullptr;
  at = *centre;
  return button;
}
}  // namespace

// The pump alone: the first finger drives, a second finger and SDL's copies in either direction
// are not heard, and the mouse waits while a finger is down.
TEST(TouchWindow, TheFirstFingerDrivesAndCopiesAndSecondFingersAreNotHeard) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowOptions wo;
  wo.width = 180;
  wo.height = 320;
  wo.vsync = false;
  std::string error;
  auto window = engine::Window::Create(wo, &error);
  ASSERT_TRUE(window) << error;
  // The GL driver's libraries stay loaded to the end, so the leak checker can name (and pass
  // over) what they keep, as in the other window tests.
  engine::PinLoadedLibraries();
  engine::Input input;
  engine::InputRouter router(input);
  using K = engine::PointerEventKind;
  const glm::vec2 a(40, 100), b(150, 300);
  const glm::vec2 px = glm::vec2(window->DrawableSize()) / glm::vec2(window->Size());
  struct Step {
    const char* what;
    std::function<void()> push;
    bool held;
    glm::vec2 at;  // window points
  };
  const std::vector<Step> steps = {
      {"finger 1 down", [&] { window->SimulateFinger(K::Press, 1, a); }, true, a},
      {"SDL's mouse copy of a lift", [&] { window->SimulatePointer(K::Release, a, true); }, true, a},
      {"finger 2 down elsewhere", [&] { window->SimulateFinger(K::Press, 2, b); }, true, a},
      {"finger 2 moves", [&] { window->SimulateFinger(K::Move, 2, b + glm::vec2(5, 5)); }, true, a},
      {"the mouse presses", [&] { window->SimulatePointer(K::Press, b); }, true, a},
      {"finger 1 moves", [&] { window->SimulateFinger(K::Move, 1, a + glm::vec2(10, 0)); }, true, a + glm::vec2(10, 0)},
      {"finger 2 up", [&] { window->SimulateFinger(K::Release, 2, b); }, true, a + glm::vec2(10, 0)},
      {"finger 1 up", [&] { window->SimulateFinger(K::Release, 1, a + glm::vec2(10, 0)); }, false, a + glm::vec2(10, 0)},
      {"SDL's finger copy of the mouse", [&] { window->SimulateFinger(K::Press, 7, b, true); }, false, a + glm::vec2(10, 0)},
      {"the mouse presses on its own", [&] { window->SimulatePointer(K::Press, b); }, true, b},
      {"a finger while the mouse is down", [&] { window->SimulateFinger(K::Press, 3, a); }, true, b},
      {"the mouse lifts", [&] { window->SimulatePointer(K::Release, b); }, false, b},
  };
  for (const auto& step : steps) {
    step.push();
    window->PumpEvents(router);
    EXPECT_EQ(input.GetMouseButton(0), step.held) << step.what;
    EXPECT_NEAR(input.MousePosition().x, step.at.x * px.x, 1.0f) << step.what;
    EXPECT_NEAR(input.MousePosition().y, step.at.y * px.y, 1.0f) << step.what;
  }
}

TEST(TouchWindow, FingersStartLevelOneHoldItToTheWinAndPressNextOnce) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"RenderScale": 0.25, "SmoothEdges": 0})";
  AppOptions o;
  o.dataDir = (dir / "data").string();
  o.noSplash = true;
  o.frames = 60 * 60;
  o.width = 360;
  o.height = 640;
  o.screenshot = (dir / "last.png").string();  // steps by simulated time, no pacing
  auto session = StartWindowSession(o);
  enum class Phase { Drive, WaitNext, Next, Done } phase = Phase::Drive;
  bool held = false, started = false;
  glm::vec2 heldAt{0.0f}, nextAt{0.0f};
  int nextClicks = 0, levelAfterNext = 0;
  int64_t pressedAt = -1;
  RunWindowSession(*session, [&](engine::Window& window, int64_t frame) {
    Fingers fingers{window};
    auto& world = session->World();
    auto* car = world.Get<CarController>();
    auto* game = world.Get<GameManager>();
    if (!car || !game || frame < 30 || phase == Phase::Done) return;
    const glm::vec2 size(window.DrawableSize());
    const glm::vec2 low(size.x / 2, size.y * 0.7f), high(size.x / 2, size.y * 0.33f);
    switch (phase) {
      case Phase::Drive: {
        started = started || car->GetIsStart();
        if (game->GetCurrentGameState() == GameStates::End) {
          if (held) fingers.Up(1, heldAt);
          held = false;
          phase = Phase::WaitNext;
          break;
        }
        const bool halted = car->GetIsPause() || car->IsMoveEnd();
        if (held && halted) {
          fingers.Up(1, heldAt);
          held = false;
        } else if (!held && !halted) {
          heldAt = world.Router().BandAt(low) == engine::InputBand::Accelerator ? low : high;
          fingers.Down(1, heldAt);
          held = true;
        } else if (held && frame % 10 == 0) {
          // The thumb wanders a little while it holds: a move of the driving finger is no lift.
          fingers.Move(1, heldAt + glm::vec2(frame % 20 == 0 ? 3.0f : -3.0f, 0));
        }
        break;
      }
      case Phase::WaitNext:
        if (auto* next = NextButton(world, nextAt)) {
          next->AddListener([&] { ++nextClicks; });
          // Two fingers on NEXT at once, lifted in the other order.
          fingers.Down(1, nextAt);
          fingers.Down(2, nextAt + glm::vec2(2, 2));
          fingers.Up(2, nextAt + glm::vec2(2, 2));
          fingers.Up(1, nextAt);
          pressedAt = frame;
          phase = Phase::Next;
        }
        break;
      case Phase::Next:
        if (frame == pressedAt + 60) {
          levelAfterNext = game->GetPlayerData().currentLevel;
          phase = Phase::Done;
          window.SimulateSystemEvent(engine::SystemEventKind::Quit);
        }
        break;
      case Phase::Done: break;
    }
  });
  EXPECT_TRUE(started) << "the first finger down never started the car";
  ASSERT_NE(phase, Phase::Drive) << "level 1 was never won with fingers";
  ASSERT_GE(pressedAt, 0) << "NEXT never came up where a finger could press it";
  EXPECT_EQ(nextClicks, 1) << "two fingers and SDL's mouse copies must click NEXT once";
  EXPECT_EQ(levelAfterNext, 2) << "NEXT did not start level 2";
}

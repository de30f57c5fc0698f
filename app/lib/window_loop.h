#pragma once
#include "app/lib/game_session.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct RenderFrame;
class Window;
}

namespace curbside {
class ReplayFrames;

// The game's light, sky and fog, set on every frame the window draws (the render benchmark too).
void ApplyDaylight(engine::RenderFrame& frame);

// Called at the start of every frame, before the window's events are read: a test plays the
// player's part here (window->SimulatePointer) and looks at the session between frames.
using WindowFrameHook = std::function<void(engine::Window& window, int64_t frame)>;

// Where one windowed frame's main-thread time went, in milliseconds: wall time and this thread's
// CPU time of each part. The GPU wait is the swap and the wait for a queued frame's fence, where
// the thread mostly sleeps; the pacing sleep after it is in no part.
struct WindowFrameTimes {
  enum Part { kStep, kSceneBuild, kUiBuild, kSubmit, kGpuWait, kPartCount };
  double wallMs[kPartCount] = {};
  double cpuMs[kPartCount] = {};
  double intervalMs = 0;  // since the previous frame's start (0 for the first)
  static const char* Name(int part) {
    static constexpr const char* kNames[kPartCount] = {"step", "scene build", "UI build", "submit", "GPU wait"};
    return kNames[part];
  }
};
// Called after every drawn frame with its times (the window bench).
using WindowTimesHook = std::function<void(const WindowFrameTimes& times)>;

// Opens the window and runs the session in it until quit (or --frames). False with a reason when
// the window or GL context cannot be created. With `replay` (--replay --watch) the recording's
// frames drive the session, not the window's clock and events, until they run out.
bool RunWindowLoop(GameSession& session, std::string& error, const WindowFrameHook& onFrame = {},
                   const WindowTimesHook& onTimes = {}, ReplayFrames* replay = nullptr);
}  // namespace curbside

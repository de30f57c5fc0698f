#pragma once
// Where one frame's time went, step by step, for the bench's report of its slowest frame. The
// scene fills it only while profiling is on (a normal frame reads no clock); the times are wall
// seconds of this machine and never reach the simulation.
#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

struct FrameProfile {
  enum Phase {
    kFixed,        // fixed steps: FixedUpdate and the physics step with its callbacks
    kStart,        // Start of components new to the frame
    kUpdate,       // Update
    kRoutines,     // timed routines and delayed calls
    kLate,         // LateUpdate
    kEndOfFrame,   // end-of-frame hooks (the trace, the renderer's read)
    kDestroy,      // deferred destroys
    kSceneLoad,    // the background scene load's step
    kPhaseCount
  };
  std::array<double, kPhaseCount> seconds{};
  uint64_t objectsMade = 0;    // objects created during the frame
  uint64_t objectsFreed = 0;   // objects removed at its end
  // Inside the phases above: the physics engine's own solver step (the floor a frame cannot go
  // under, as the rest is ours), how many solver steps the frame took, and the bot's thinking.
  double solverSeconds = 0;
  int solverSteps = 0;
  double botSeconds = 0;

  static const char* Name(Phase phase) {
    static constexpr const char* kNames[kPhaseCount] = {"fixed steps", "starts",      "updates",     "routines",
                                                        "late updates", "end of frame", "destroys", "scene load"};
    return kNames[phase];
  }
  // The phase that took the most of the frame.
  Phase Heaviest() const {
    int best = 0;
    for (int p = 1; p < kPhaseCount; ++p)
      if (seconds[static_cast<size_t>(p)] > seconds[static_cast<size_t>(best)]) best = p;
    return static_cast<Phase>(best);
  }
};

// Adds the wall time of its own life to `into`, or reads no clock at all when `on` is false.
class ProfileCharge {
 public:
  ProfileCharge(bool on, double& into) : _into(on ? &into : nullptr) {
    if (_into) _start = std::chrono::steady_clock::now();
  }
  ~ProfileCharge() {
    if (_into) *_into += std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
  }
  ProfileCharge(const ProfileCharge&) = delete;
  ProfileCharge& operator=(const ProfileCharge&) = delete;

 private:
  double* _into;
  std::chrono::steady_clock::time_point _start;
};

}  // namespace engine

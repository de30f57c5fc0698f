#pragma once
// Tells how far the GPU is behind the frames handed to it, on fences of its own: it relies on
// nothing the Renderer does to keep frames from piling up, so a test can check that a loop keeps
// that limit, and a debug overlay can show it.
//
// Main thread only, with the same GL context current for every call; Clear (or the destructor)
// while that context still exists.
#include <deque>

namespace engine {

class GpuFrameProbe {
 public:
  GpuFrameProbe() = default;
  ~GpuFrameProbe();
  GpuFrameProbe(const GpuFrameProbe&) = delete;
  GpuFrameProbe& operator=(const GpuFrameProbe&) = delete;

  // Marks the end of the commands given so far (call once a frame, at the same point of the loop).
  void Mark();
  // Marked frames the GPU has not finished yet; finished ones are forgotten.
  int Unfinished();
  void Clear();

 private:
  std::deque<void*> _fences;  // GLsync
};

}  // namespace engine

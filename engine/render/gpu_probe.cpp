#include "engine/render/gpu_probe.h"

#include "engine/render/gl.h"

namespace engine {

GpuFrameProbe::~GpuFrameProbe() { Clear(); }

void GpuFrameProbe::Mark() {
  // Flushed at once: an unflushed fence would count as unfinished only because it was never sent.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fence) return;
  glFlush();
  _fences.push_back(fence);
}

int GpuFrameProbe::Unfinished() {
  while (!_fences.empty()) {
    GLsync front = static_cast<GLsync>(_fences.front());
    const GLenum r = glClientWaitSync(front, 0, 0);
    if (r == GL_TIMEOUT_EXPIRED) break;
    glDeleteSync(front);
    _fences.pop_front();
  }
  // Fences finish in order, so what is left after the first unfinished one is unfinished too.
  return static_cast<int>(_fences.size());
}

void GpuFrameProbe::Clear() {
  for (void* f : _fences) glDeleteSync(static_cast<GLsync>(f));
  _fences.clear();
}

}  // namespace engine

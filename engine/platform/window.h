#pragma once
// The game's window with its GL context, and the event pump that feeds the input router.
// Works without a display through SDL's "offscreen" video driver (SDL_VIDEODRIVER=offscreen,
// EGL on Mesa), which CI and the headless tests use; only when asked for (see FindDisplay).
//
// Main thread only. One Window owns one GL context, current from Create until destruction.
#include "engine/input/input_router.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class GlApi {
  Auto,     // desktop GL 3.3 core, else GLES 3.0 (a phone build asks for GLES first)
  Desktop,  // GL 3.3 core only
  Es,       // GLES 3.0 only
};

struct WindowOptions {
  std::string title = "Curbside";
  int width = 720;    // window points; portrait like the phone
  int height = 1280;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // no window on screen (tools); the offscreen driver never shows one
  GlApi api = GlApi::Auto;
};

enum class PointerEventKind { Press, Move, Release };

// What the platform tells the application besides input, in the order it happened. A pause comes
// once however many reasons there are (minimised, focus lost, sent to the background), and a
// resume only once every reason has gone.
enum class AppSignal { Pause, Resume, LowMemory };

// The system events a test or automation can queue as the OS would send them.
// Quit is the window's close button; Terminating is the OS ending the application (a phone
// closing it from its task list), which quits the same way.
enum class SystemEventKind { Minimized, Restored, FocusLost, FocusGained, EnterBackground, EnterForeground, LowMemory, Quit, Terminating };

class Window {
 public:
  // Whether a display can be reached, before anything else starts. SDL falls back to its
  // offscreen driver when it finds none, and a game would then run where no one can see it: that
  // driver counts only when SDL_VIDEODRIVER asks for it. False with the reason in *error.
  static bool FindDisplay(std::string* error = nullptr);
  // Null, with the reason logged (and in *error when given), when the video driver cannot start,
  // there is no display (FindDisplay), or no GL 3.3 core / GLES 3.0 context comes up.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {},
                                        std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts the input's frame (InputRouter::BeginFrame) and hands the router this frame's OS
  // events: the left mouse button or the first finger down (a second finger is ignored) as the
  // router's finger 0, in drawable pixels. Losing focus or going to the background cancels held fingers. Call once a
  // frame before the game's update. Returns true when the user asked to quit (closed the window) or
  // the OS is ending the application.
  bool PumpEvents(InputRouter& input);
  // The application signals the last PumpEvents saw; taking them empties the list.
  std::vector<AppSignal> TakeSignals();
  // True while the window is minimised, hidden, unfocused or the app is in the background.
  bool Paused() const { return _hidden || _unfocused || _background; }
  // Dots per inch of the window's display, or 0 when the platform does not say.
  float Dpi() const;
  void SwapBuffers();

  glm::ivec2 DrawableSize() const;  // pixels the GL draws into; the overlay's and input's space
  glm::ivec2 Size() const;          // window points (differs on high-density screens)
  // True when the context is GLES (as on a phone), false for desktop GL.
  bool IsGles() const { return _gles; }
  const std::string& VideoDriver() const { return _driver; }

  // Keeps the screen awake while the game runs (the game asks for this at launch).
  void SetNeverSleep(bool neverSleep);
  bool NeverSleeps() const;
  void SetTitle(const std::string& title);

  // Queues a pointer event as the OS would deliver it (window points), for automation and tests
  // that must go through the same path as a real mouse.
  // `fromTouch`: the copy SDL makes of a finger as a mouse event (SDL_TOUCH_MOUSEID), which the
  // pump drops.
  void SimulatePointer(PointerEventKind kind, const glm::vec2& windowPoint, bool fromTouch = false);
  // Queues a finger event as a touch screen delivers it (window points); `fromMouse` is the copy
  // SDL makes of the mouse as a finger (SDL_MOUSE_TOUCHID), which the pump drops.
  void SimulateFinger(PointerEventKind kind, int64_t finger, const glm::vec2& windowPoint, bool fromMouse = false);
  void SimulateSystemEvent(SystemEventKind kind);

 private:
  Window() = default;
  glm::vec2 ToPixels(int x, int y) const;
  glm::vec2 TouchToPixels(float x, float y) const;
  // Lets go of whatever pointer drives: the router cancels the press, and the next finger or
  // mouse press starts afresh.
  void CancelPointers(InputRouter& input);
  void SetPauseReason(bool& reason, bool on);

  struct Handles;
  std::unique_ptr<Handles> _sdl;
  bool _gles = false;
  std::string _driver;
  bool _hidden = false, _unfocused = false, _background = false;
  std::vector<AppSignal> _signals;
  int64_t _finger = -1;  // the finger that drives, -1 when none is down
  bool _mouseDown = false;
};

}  // namespace engine

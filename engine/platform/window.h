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
  // Ignores width and height and fits the window to the desk (FitPortrait on the display's usable
  // bounds); the offscreen driver has no desk and keeps them.
  bool fitDisplay = false;
  bool fullScreen = false;  // start in desktop full screen (SetFullScreen)
  // The widest picture the game draws, width over height: a wider drawable area gets a centred
  // column of this shape (ContentBox) and black bars beside it. 0 draws into all of it.
  float widestAspect = 9.0f / 16.0f;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // no window on screen (tools); the offscreen driver never shows one
  GlApi api = GlApi::Auto;
};

enum class PointerEventKind { Press, Move, Release };

// What the keyboard asks of the game. Drive: Space or Up, held (down with the first of them,
// up once both are up); Back: Esc; FullScreen: F11 or Alt+Enter. Key repeats are dropped.
enum class KeyAction { Drive, Back, FullScreen };
struct KeyEvent {
  KeyAction action;
  bool down;
};
// The keys a test or automation can press as the OS would send them.
enum class Key { Space, Up, Escape, F11, Enter };

// A rectangle of drawable pixels, origin top-left.
struct PixelBox {
  glm::ivec2 origin{0};
  glm::ivec2 size{0};
};

// The window for a desk whose usable area (the display without its panels) is `usable` points: a
// 9:16 portrait at most 90% of that height (and width), never smaller than 360 x 640.
glm::ivec2 FitPortrait(glm::ivec2 usable);
// The centred column of `drawable` at most `widestAspect` (width over height) wide; all of it when
// it is not wider or the aspect is 0.
PixelBox PillarBox(glm::ivec2 drawable, float widestAspect);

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
  // The keys the last PumpEvents saw, in order; taking them empties the list.
  std::vector<KeyEvent> TakeKeys();
  // True while the window is minimised, hidden, unfocused or the app is in the background.
  bool Paused() const { return _hidden || _unfocused || _background; }
  // Dots per inch of the window's display, or 0 when the platform does not say.
  float Dpi() const;
  void SwapBuffers();

  glm::ivec2 DrawableSize() const;  // pixels the GL draws into
  glm::ivec2 Size() const;          // window points (differs on high-density screens)
  // The part of the drawable area the game draws in (PillarBox of it): the space of the screens,
  // the overlay and the input, whose pointer positions PumpEvents gives relative to its origin. A
  // press outside it (on a bar) reaches nothing.
  PixelBox ContentBox() const;
  // Desktop full screen (the display's own mode, no mode switch), or back to the window as it was.
  void SetFullScreen(bool on);
  bool IsFullScreen() const;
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
  // Queues a key going down or up (Alt held when `alt`), as the OS would deliver it.
  void SimulateKey(Key key, bool down, bool alt = false);

 private:
  Window() = default;
  // A window point to the content box's pixels.
  glm::vec2 ToPixels(int x, int y) const;
  glm::vec2 TouchToPixels(float x, float y) const;
  // Lets go of whatever pointer drives: the router cancels the press, and the next finger or
  // mouse press starts afresh.
  void CancelPointers(InputRouter& input);
  void SetPauseReason(bool& reason, bool on);
  void ReleaseKeys();

  struct Handles;
  std::unique_ptr<Handles> _sdl;
  bool _gles = false;
  std::string _driver;
  bool _hidden = false, _unfocused = false, _background = false;
  std::vector<AppSignal> _signals;
  int64_t _finger = -1;  // the finger that drives, -1 when none is down
  bool _mouseDown = false;
  std::vector<KeyEvent> _keys;
  bool _spaceDown = false, _upDown = false;
  float _widestAspect = 0;
  glm::ivec2 _windowedSize{0};  // the window's size before it went full screen
};

}  // namespace engine

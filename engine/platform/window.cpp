/*
 * Opens an SDL window with a GL context and turns SDL's event queue into router input, key events
 * and application signals. Create starts video, tries GL versions until a context comes up and
 * returns a Window whose destructor undoes it all. PumpEvents sends pointer events to the router
 * in content-box pixels, while keys and signals collect in lists that TakeKeys and TakeSignals
 * empty. Pointer state, key state and the pause reasons persist between frames. The Simulate
 * methods push events onto the same SDL queue, so they take the pump's normal path.
 */
#include "engine/platform/window.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

// Owned by Window and released in its destructor; windowId stamps the events made by the Simulate
// methods.
struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  uint32_t windowId = 0;
};

namespace {

struct Attempt {
  bool gles;
  int major, minor;
};

// Called before each SDL_CreateWindow, because SDL picks the window's pixel format from these
// attributes when the window is made. The reset drops what an earlier attempt set, so the
// forward-compatible flag of a GL core attempt does not carry over into a GLES one.
void SetContextAttributes(const Attempt& a) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
  if (!a.gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// Tells an offscreen driver that was chosen by name from one SDL fell back to; Create turns down
// only the second.
bool OffscreenAsked() {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return wanted && SDL_strcasecmp(wanted, "offscreen") == 0;
}

bool DriverAsked() {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return wanted && *wanted;
}

constexpr const char* kNoDisplay = "no display found (DISPLAY and WAYLAND_DISPLAY are unset or cannot be reached)";

}  // namespace

// For a usable area of 1920 x 1080, the height allows 1080 * 0.9 / 16 = 60 whole units and the
// width 1920 * 0.9 / 9 = 192; the smaller gives 540 x 960. The floor of 40 units wins over the 90%
// limit, so on a very small display the window can exceed the usable area.
glm::ivec2 FitPortrait(glm::ivec2 usable) {
  // Whole multiples of 9 x 16 keep the shape exact.
  constexpr int kMinUnits = 40;  // 360 x 640
  const int byHeight = static_cast<int>(usable.y * 0.9 / 16.0);
  const int byWidth = static_cast<int>(usable.x * 0.9 / 9.0);
  const int units = std::max(kMinUnits, std::min(byHeight, byWidth));
  return {9 * units, 16 * units};
}

// With a 1920 x 1080 drawable and 9:16, the column is 607.5 pixels rounded to 608, and its origin
// is (1920 - 608) / 2 = 656. An odd remainder leaves the right bar one pixel wider than the left.
// Only the width is ever cut; a drawable taller than the shape is returned whole.
PixelBox PillarBox(glm::ivec2 drawable, float widestAspect) {
  PixelBox box{{0, 0}, drawable};
  if (widestAspect <= 0 || drawable.y <= 0) return box;
  const int widest = static_cast<int>(std::lround(static_cast<double>(drawable.y) * widestAspect));
  if (drawable.x <= widest) return box;
  box.size.x = widest;
  box.origin.x = (drawable.x - widest) / 2;
  return box;
}

bool Window::FindDisplay(std::string* error) {
  // A driver asked for by name is Create's to start or to refuse with its own reason.
  if (DriverAsked()) return true;
  // A trial start: the driver SDL settled on can be asked for only while video is running. SDL
  // counts subsystem starts, so the matching quit leaves alone video that was already up.
  bool found = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (found) {
    const char* driver = SDL_GetCurrentVideoDriver();
    found = driver && SDL_strcasecmp(driver, "offscreen") != 0 && SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!found && error) *error = kNoDisplay;
  return found;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string message) -> std::unique_ptr<Window> {
    Log::Error("Window: {}", message);
    if (error) *error = std::move(message);
    return nullptr;
  };
  // Fingers are read as fingers and the mouse as the mouse. SDL can make each out of the other;
  // those copies are asked not to come, and any that still do are dropped in PumpEvents by the
  // ids SDL marks them with, so no press is seen twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Leave the screen saver to SetNeverSleep rather than SDL's default of blocking it.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!DriverAsked()) return fail(kNoDisplay);
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    return fail(fmt::format("cannot start video (SDL_VIDEODRIVER={}): {}", wanted ? wanted : "unset",
                            SDL_GetError()));
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcasecmp(driver, "offscreen") == 0 && !OffscreenAsked()) {
    // No Window exists yet to shut video down in its destructor, so this path does it by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(kNoDisplay);
  }
  std::unique_ptr<Window> w(new Window());
  w->_sdl = std::make_unique<Handles>();
  w->_driver = driver ? driver : "unknown";

  std::vector<Attempt> attempts;
#if defined(__ANDROID__)
  const bool esFirst = true;
#else
  const bool esFirst = false;
#endif
  if (options.api == GlApi::Desktop || (options.api == GlApi::Auto && !esFirst)) {
    attempts.push_back({false, 3, 3});
  }
  if (options.api != GlApi::Desktop) attempts.push_back({true, 3, 0});
  if (options.api == GlApi::Auto && esFirst) attempts.push_back({false, 3, 3});

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int width = options.width, height = options.height;
  const bool fit = options.fitDisplay && w->_driver != "offscreen";
  if (fit) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      const glm::ivec2 size = FitPortrait({usable.w, usable.h});
      width = size.x;
      height = size.y;
    } else {
      Log::Info("Window: the display's usable bounds are unknown ({}); {}x{} it is", SDL_GetError(), width, height);
    }
  }
  std::string reasons;
  for (const auto& a : attempts) {
    SetContextAttributes(a);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
      reasons += fmt::format(" {} {}.{}: no window ({});", a.gles ? "GLES" : "GL core", a.major,
                             a.minor, SDL_GetError());
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      reasons += fmt::format(" {} {}.{}: no context ({});", a.gles ? "GLES" : "GL core", a.major,
                             a.minor, SDL_GetError());
      SDL_DestroyWindow(window);
      continue;
    }
    // Handles are stored only once both exist, so a null window after the loop means that no
    // attempt succeeded.
    w->_sdl->window = window;
    w->_sdl->context = context;
    w->_sdl->windowId = SDL_GetWindowID(window);
    w->_gles = a.gles;
    break;
  }
  if (!w->_sdl->window) {
    // The destructor shuts the video subsystem down again.
    return fail(fmt::format("no OpenGL context on video driver '{}':{}", w->_driver, reasons));
  }
  SDL_GL_MakeCurrent(w->_sdl->window, w->_sdl->context);
  w->_widestAspect = options.widestAspect;
  // A window fitted to the desk may be made smaller by hand, not past the phone's smallest layout.
  if (fit) SDL_SetWindowMinimumSize(w->_sdl->window, 360, 640);
  if (options.fullScreen) w->SetFullScreen(true);
  // The swap interval applies to the current context, so this comes after SDL_GL_MakeCurrent; a
  // lack of vsync is logged and not fatal.
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
    Log::Info("Window: vsync is not available ({})", SDL_GetError());
  }
  const glm::ivec2 px = w->DrawableSize();
  Log::Info("Window: {}x{} px on video driver '{}' ({})", px.x, px.y, w->_driver,
            w->_gles ? "GLES" : "GL core");
  return w;
}

// The context goes before its window, and both before video. After a Create in which no attempt
// succeeded, both handles are null and only the subsystem quit runs.
Window::~Window() {
  if (!_sdl) return;
  if (_sdl->context) SDL_GL_DeleteContext(_sdl->context);
  if (_sdl->window) SDL_DestroyWindow(_sdl->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Mouse positions come in window points, so they are scaled to drawable pixels and then shifted by
// the content box's origin. With 1920 x 1080 points, twice as many pixels each way and a 9:16
// column, the origin is 1312 and x = 1000 becomes 2000 - 1312 = 688. A point on the left bar comes
// out negative. A zero window size keeps the scale at 1 and avoids dividing by zero.
glm::vec2 Window::ToPixels(int x, int y) const {
  const glm::ivec2 points = Size(), pixels = DrawableSize();
  glm::vec2 scale(1.0f);
  if (points.x > 0 && points.y > 0) scale = glm::vec2(pixels) / glm::vec2(points);
  return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale - glm::vec2(ContentBox().origin);
}

namespace {

// Typing for a focused text field. True when the event was typing and is used up.
bool FeedTyping(const SDL_Event& e, Input& input) {
  if (e.type == SDL_TEXTINPUT) {
    input.TypeText(e.text.text);
    return true;
  }
  // Backspace arrives as a key press and not as text, so it is taken here, and only while a field
  // wants text; otherwise it goes on to the key handling, which ignores it.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE && input.WantsText()) {
    input.PressBackspace();
    return true;
  }
  return false;
}

}  // namespace

bool Window::PumpEvents(InputRouter& input) {
  input.BeginFrame();
  // A field with the focus composes text (a phone's keyboard opens); without one, keys are keys.
  if (input.GetInput().WantsText() != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (input.GetInput().WantsText()) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  // A quit does not end the loop: the remaining events are still drained. The flag covers this
  // call only, so a caller that ignores true is not told again.
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (FeedTyping(e, input.GetInput())) continue;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      // One pointer drives: the mouse, or the first finger down. While one is down the other is
      // not heard, and a second finger is ignored until the first one lifts.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || _finger >= 0) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
          const glm::vec2 at = ToPixels(e.button.x, e.button.y);
          const glm::vec2 size(ContentBox().size);
          // The far edges are excluded: in a box 608 pixels wide, x = 607 is inside and 608 is on
          // the bar. Leaving before _mouseDown is set keeps a press on a bar from shutting out
          // fingers.
          if (!(at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y)) break;
          _mouseDown = true;
          input.PressAt(at);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_SPACE || key == SDLK_UP) {
          // Two keys share one Drive, so only changes of the combined state are queued. Space
          // down, Up down, Space up, Up up gives Drive down at the first and Drive up at the last.
          const bool wasHeld = _spaceDown || _upDown;
          (key == SDLK_SPACE ? _spaceDown : _upDown) = down;
          const bool held = _spaceDown || _upDown;
          if (held != wasHeld) _keys.push_back({KeyAction::Drive, held});
        } else if (key == SDLK_ESCAPE) {
          _keys.push_back({KeyAction::Back, down});
        } else if (key == SDLK_F11 ||
                   ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
          _keys.push_back({KeyAction::FullScreen, down});
        }
        break;
      }
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || _finger >= 0) break;
        if (e.button.button == SDL_BUTTON_LEFT) {
          _mouseDown = false;
          // Moving first makes the release happen where the button was let go, even with no motion
          // event before it.
          input.MoveTo(ToPixels(e.button.x, e.button.y));
          input.Release();
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || _finger >= 0) break;
        input.MoveTo(ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || _mouseDown || _finger >= 0) break;
        _finger = static_cast<int64_t>(e.tfinger.fingerId);
        input.PressAt(TouchToPixels(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || static_cast<int64_t>(e.tfinger.fingerId) != _finger) break;
        input.MoveTo(TouchToPixels(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || static_cast<int64_t>(e.tfinger.fingerId) != _finger) break;
        _finger = -1;
        input.MoveTo(TouchToPixels(e.tfinger.x, e.tfinger.y));
        input.Release();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            CancelPointers(input);
            ReleaseKeys();
            SetPauseReason(_unfocused, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPauseReason(_unfocused, false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            CancelPointers(input);
            ReleaseKeys();
            SetPauseReason(_hidden, true);
            break;
          // These clear only _hidden. A window restored without focus stays paused until
          // SDL_WINDOWEVENT_FOCUS_GAINED arrives.
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            SetPauseReason(_hidden, false);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        CancelPointers(input);
        ReleaseKeys();
        SetPauseReason(_background, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPauseReason(_background, false);
        break;
      case SDL_APP_LOWMEMORY:
        _signals.push_back(AppSignal::LowMemory);
        break;
      case SDL_APP_TERMINATING:
        // The OS gives a terminating application only moments: the loop stops at once and the
        // session's quit writes the saves and closes the services.
        CancelPointers(input);
        quit = true;
        break;
      default:
        break;
    }
  }
  return quit;
}

// At x = 0.5 on a 1920 x 1080 drawable with a 608 pixel column, 960 - 656 = 304, the column's
// middle. A share applies to pixels directly, so no scale from window points is needed.
glm::vec2 Window::TouchToPixels(float x, float y) const {
  // SDL gives a finger's place as a share of the window, 0 to 1 across and down.
  // Relative to the content box, as the mouse is.
  return glm::vec2(x, y) * glm::vec2(DrawableSize()) - glm::vec2(ContentBox().origin);
}

void Window::CancelPointers(InputRouter& input) {
  _finger = -1;
  _mouseDown = false;
  input.CancelAll();
}

// The reference is to one of the three pause flags. Comparing Paused() before and after the change
// yields a signal only at the edge: focus lost and then minimised gives one Pause, and restoring
// sends no Resume while _unfocused is still set. A repeated event for a flag already in that state
// does nothing.
void Window::SetPauseReason(bool& reason, bool on) {
  if (reason == on) return;
  bool wasPaused = Paused();
  reason = on;
  if (Paused() != wasPaused) _signals.push_back(Paused() ? AppSignal::Pause : AppSignal::Resume);
}

std::vector<AppSignal> Window::TakeSignals() { return std::exchange(_signals, {}); }

std::vector<KeyEvent> Window::TakeKeys() { return std::exchange(_keys, {}); }

// Sends one Drive release for both keys and clears their flags, so that a real key-up arriving
// later changes nothing and queues no second release.
void Window::ReleaseKeys() {
  // The window no longer hears them: a key held on would never be seen to lift.
  if (_spaceDown || _upDown) _keys.push_back({KeyAction::Drive, false});
  _spaceDown = _upDown = false;
}

PixelBox Window::ContentBox() const { return PillarBox(DrawableSize(), _widestAspect); }

void Window::SetFullScreen(bool on) {
  // Also keeps _windowedSize right: a second call with true would otherwise overwrite it with the
  // full-screen size.
  if (on == IsFullScreen()) return;
  if (on) _windowedSize = Size();
  if (SDL_SetWindowFullscreen(_sdl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error("Window: cannot {} full screen ({})", on ? "go to" : "leave", SDL_GetError());
    return;
  }
  // Not every driver gives the window its size back by itself.
  if (!on && _windowedSize.x > 0 && Size() != _windowedSize) SDL_SetWindowSize(_sdl->window, _windowedSize.x, _windowedSize.y);
}

bool Window::IsFullScreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so a plain non-zero
  // test would also accept a real mode switch; all its bits must be set.
  return (SDL_GetWindowFlags(_sdl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

float Window::Dpi() const {
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(_sdl->window);
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 0;
  return ddpi;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(_sdl->window); }

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_sdl->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_sdl->window, &w, &h);
  return {w, h};
}

void Window::SetNeverSleep(bool neverSleep) {
  if (neverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool Window::NeverSleeps() const { return SDL_IsScreenSaverEnabled() == SDL_FALSE; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(_sdl->window, title.c_str()); }

// Window events need the window id and a sub-event, which the lambda fills in; application events
// carry nothing but their type. Each is only queued, and its effect shows after the next
// PumpEvents.
void Window::SimulateSystemEvent(SystemEventKind kind) {
  SDL_Event e{};
  auto window = [&](Uint8 event) {
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = _sdl->windowId;
    e.window.event = event;
  };
  switch (kind) {
    case SystemEventKind::Minimized: window(SDL_WINDOWEVENT_MINIMIZED); break;
    case SystemEventKind::Restored: window(SDL_WINDOWEVENT_RESTORED); break;
    case SystemEventKind::FocusLost: window(SDL_WINDOWEVENT_FOCUS_LOST); break;
    case SystemEventKind::FocusGained: window(SDL_WINDOWEVENT_FOCUS_GAINED); break;
    case SystemEventKind::EnterBackground: e.type = SDL_APP_WILLENTERBACKGROUND; break;
    case SystemEventKind::EnterForeground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
    case SystemEventKind::LowMemory: e.type = SDL_APP_LOWMEMORY; break;
    case SystemEventKind::Quit: e.type = SDL_QUIT; break;
    case SystemEventKind::Terminating: e.type = SDL_APP_TERMINATING; break;
  }
  SDL_PushEvent(&e);
}

// The inverse of the step in TouchToPixels: window points are divided by the window's size, so x =
// 180 in a window 720 points wide becomes 0.25. Touch id 1 merely has to differ from
// SDL_MOUSE_TOUCHID.
void Window::SimulateFinger(PointerEventKind kind, int64_t finger, const glm::vec2& windowPoint, bool fromMouse) {
  SDL_Event e{};
  e.type = kind == PointerEventKind::Press ? SDL_FINGERDOWN : kind == PointerEventKind::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = fromMouse ? SDL_MOUSE_TOUCHID : 1;
  e.tfinger.fingerId = finger;
  const glm::vec2 size(Size());
  e.tfinger.x = size.x > 0 ? windowPoint.x / size.x : 0;
  e.tfinger.y = size.y > 0 ? windowPoint.y / size.y : 0;
  e.tfinger.pressure = kind == PointerEventKind::Release ? 0.0f : 1.0f;
  e.tfinger.windowID = _sdl->windowId;
  SDL_PushEvent(&e);
}

// The zeroed event leaves repeat at 0, so the pump does not discard it. Left Alt is enough for
// Alt+Enter, since KMOD_ALT covers both sides.
void Window::SimulateKey(Key key, bool down, bool alt) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = _sdl->windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  switch (key) {
    case Key::Space: e.key.keysym.sym = SDLK_SPACE; break;
    case Key::Up: e.key.keysym.sym = SDLK_UP; break;
    case Key::Escape: e.key.keysym.sym = SDLK_ESCAPE; break;
    case Key::F11: e.key.keysym.sym = SDLK_F11; break;
    case Key::Enter: e.key.keysym.sym = SDLK_RETURN; break;
  }
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  SDL_PushEvent(&e);
}

void Window::SimulatePointer(PointerEventKind kind, const glm::vec2& windowPoint, bool fromTouch) {
  SDL_Event e{};
  // SDL mouse events carry whole points here, so fractions are cut: 100.9 becomes 100.
  const int x = static_cast<int>(windowPoint.x), y = static_cast<int>(windowPoint.y);
  if (kind == PointerEventKind::Move) {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = _sdl->windowId;
    e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.type = kind == PointerEventKind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = _sdl->windowId;
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = kind == PointerEventKind::Press ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

}  // namespace engine

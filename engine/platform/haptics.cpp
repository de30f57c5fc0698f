/*
 * Keeps one SDL rumble output open for the life of the object and plays a fixed-strength pulse on
 * it. Open searches haptic devices before game controllers, Vibrate calls Open on first use, and
 * both then rely on whichever handle in Device is set.
 */
#include "engine/platform/haptics.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {
constexpr float kRumbleStrength = 0.75f;
constexpr Uint32 kRumbleMs = 300;  // about a phone's default vibration
}  // namespace

// At most one of the two handles is set, since the controller search runs only while haptic is
// null.
struct Haptics::Device {
  SDL_Haptic* haptic = nullptr;
  SDL_GameController* controller = nullptr;
  bool subsystems = false;
};

Haptics::Haptics() : _device(std::make_unique<Device>()) {}

// Devices are closed before the subsystems they belong to are shut down.
Haptics::~Haptics() {
  if (_device->haptic) SDL_HapticClose(_device->haptic);
  if (_device->controller) SDL_GameControllerClose(_device->controller);
  if (_device->subsystems) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

bool Haptics::Open() {
  if (_opened) return HasRumble();
  // Set before the attempt, so a failed start or an empty search is not repeated on each
  // vibration.
  _opened = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info("Haptics: no vibration here ({}); vibrations are only logged", SDL_GetError());
    return false;
  }
  _device->subsystems = true;
  for (int i = 0; i < SDL_NumHaptics() && !_device->haptic; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) _device->haptic = h;
    else if (h) SDL_HapticClose(h);
  }
  for (int i = 0; i < SDL_NumJoysticks() && !_device->haptic && !_device->controller; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) _device->controller = c;
    else if (c) SDL_GameControllerClose(c);
  }
  if (!HasRumble()) Log::Info("Haptics: no device that can rumble; vibrations are only logged");
  else Log::Info("Haptics: vibrating through {}", _device->haptic ? "a haptic device" : "a game controller's rumble");
  return HasRumble();
}

bool Haptics::HasRumble() const { return _device->haptic || _device->controller; }

void Haptics::Vibrate() {
  if (!_opened) Open();
  ++_count;
  if (_device->haptic) {
    SDL_HapticRumblePlay(_device->haptic, kRumbleStrength, kRumbleMs);
  } else if (_device->controller) {
    // The controller call takes 16-bit motor levels: 0.75 * 65535 truncates to 49151 for both
    // motors.
    auto strength = static_cast<Uint16>(kRumbleStrength * 0xFFFF);
    SDL_GameControllerRumble(_device->controller, strength, strength, kRumbleMs);
  } else {
    Log::Debug("Haptics: vibrate (no device)");
  }
}

}  // namespace engine

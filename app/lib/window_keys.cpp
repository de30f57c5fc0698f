/*
 * Turns the window's queued key events into calls on the session: driving becomes a press and
 * release on the world's router, the others act at once on the screens or the window.
 * RunWindowLoop calls it after pumping events, and _held carries a drive press across frames.
 */
#include "app/lib/window_keys.h"

#include "app/lib/game_session.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "game/ui/game_ui.h"
#include "sdk/mediation/local_mediation_service.h"

namespace curbside {

std::optional<glm::vec2> KeyFingerPoint(const engine::InputRouter& router, glm::vec2 size) {
  // On a 1080 by 1920 screen this tries (540, 1344), then (540, 633.6).
  for (float y : {0.70f, 0.33f}) {
    const glm::vec2 at(size.x * 0.5f, size.y * y);
    if (router.BandAt(at) == engine::InputBand::Accelerator) return at;
  }
  return std::nullopt;
}

void WindowKeys::Handle(engine::Window& window, GameSession& session, glm::vec2 screen) {
  auto& world = session.World();
  auto& router = world.Router();
  // A finger the router cut off (focus lost, a full-screen ad came up) is no longer held.
  if (_held && router.Holder(kKeyFinger).empty()) _held = false;
  for (const auto& key : window.TakeKeys()) {
    switch (key.action) {
      case engine::KeyAction::Drive:
        // With no clear point _held stays false, so the matching key-up releases nothing.
        if (key.down && !_held) {
          if (auto at = KeyFingerPoint(router, screen)) {
            router.PressAt(*at, kKeyFinger);
            _held = true;
          }
        } else if (!key.down && _held) {
          router.Release(kKeyFinger);
          _held = false;
        }
        break;
      case engine::KeyAction::Back: {
        // Acting on the release too would go back twice for one press.
        if (!key.down) break;
        // A full-screen ad takes every press; the key is no way round its close button.
        auto* ads = session.Mediation();
        if (ads && ads->IsShowingFullScreen()) break;
        GameUI::Of(world).Back();
        break;
      }
      case engine::KeyAction::FullScreen: {
        if (!key.down) break;
        const bool on = !window.IsFullScreen();
        window.SetFullScreen(on);
        engine::Log::Info("Window: {}", on ? "full screen" : "in a window");
        // Read by RunWindowLoop at the next start, unless a window size was given.
        if (world.HasData()) world.Data().Prefs().SetInt(kFullScreenPref, on ? 1 : 0);
        break;
      }
    }
  }
}

}  // namespace curbside

/*
 * Keeps, for each clock, the list of owners holding it at time scale 0 and the scale to bring
 * back. With scale 0.5, A holds and 0.5 is saved; B joins; A releases and the scale stays 0; B
 * releases and 0.5 returns.
 */
#include "sdk/core/game_pause.h"

#include "sdk/core/sdk_statics.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Tavrix {
namespace {

struct PauseState {
  double savedScale = 1;
  std::vector<const void*> holders;
};

std::map<const engine::Clock*, PauseState>& States() {
  static std::map<const engine::Clock*, PauseState> states;
  return states;
}

// Forgets the holders without touching any clock's time scale.
[[maybe_unused]] const bool kPauseStaticsReset = OnSdkStaticsReset([] { States().clear(); });

}  // namespace

void GamePause::Hold(engine::Clock& clock, const void* owner) {
  auto& s = States()[&clock];
  if (std::find(s.holders.begin(), s.holders.end(), owner) != s.holders.end()) return;
  // Saved for the first holder only: a later one would read the 0 set below and the game would
  // stay frozen.
  if (s.holders.empty()) s.savedScale = clock.TimeScale();
  s.holders.push_back(owner);
  clock.SetTimeScale(0);
}

void GamePause::Release(engine::Clock& clock, const void* owner) {
  auto it = States().find(&clock);
  if (it == States().end()) return;
  auto& holders = it->second.holders;
  auto h = std::find(holders.begin(), holders.end(), owner);
  if (h == holders.end()) return;
  holders.erase(h);
  if (!holders.empty()) return;
  clock.SetTimeScale(it->second.savedScale);
  // Erased so that the next Hold saves the scale afresh.
  States().erase(it);
}

bool GamePause::IsHeldBy(const engine::Clock& clock, const void* owner) {
  auto it = States().find(&clock);
  return it != States().end() &&
         std::find(it->second.holders.begin(), it->second.holders.end(), owner) != it->second.holders.end();
}

int GamePause::Holders(const engine::Clock& clock) {
  auto it = States().find(&clock);
  return it == States().end() ? 0 : static_cast<int>(it->second.holders.size());
}


}  // namespace Tavrix

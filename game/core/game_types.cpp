/*
 * Turns the game's state enums into fixed names for logs and traces. A value outside its enum,
 * such as one made by a cast, matches no case and gives "?".
 */
#include "game/core/game_types.h"

namespace curbside {

// The returned views point at string literals, so they stay valid for the whole run.
std::string_view ToString(GameStates s) {
  switch (s) {
    case GameStates::Start: return "Start";
    case GameStates::Run: return "Run";
    case GameStates::End: return "End";
    case GameStates::Lose: return "Lose";
    case GameStates::Revive: return "Revive";
  }
  return "?";
}

std::string_view ToString(GuestStatus s) {
  switch (s) {
    case GuestStatus::Waiting: return "Waiting";
    case GuestStatus::Walking: return "Walking";
    case GuestStatus::GetIn: return "GetIn";
    case GuestStatus::InCar: return "InCar";
    case GuestStatus::GetOff: return "GetOff";
    case GuestStatus::Stop: return "Stop";
  }
  return "?";
}

std::string_view ToString(StateDriftDirection d) {
  switch (d) {
    case StateDriftDirection::Left: return "Left";
    case StateDriftDirection::Right: return "Right";
    case StateDriftDirection::None: return "None";
  }
  return "?";
}

}  // namespace curbside

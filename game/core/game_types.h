#pragma once
// Small enumerations shared across the game's subsystems, with the names the traces use.
#include <string_view>

namespace curbside {

enum class GameStates : int { Start = 0, Run = 1, End = 2, Lose = 3, Revive = 4 };

enum class GuestStatus : int { Waiting = 0, Walking = 1, GetIn = 2, InCar = 3, GetOff = 4, Stop = 5 };

// Which way the vehicle drifts (CarController::StateDriftDirection).
enum class StateDriftDirection : int { Left = 0, Right = 1, None = 2 };

std::string_view ToString(GameStates s);
std::string_view ToString(GuestStatus s);
std::string_view ToString(StateDriftDirection d);

}  // namespace curbside

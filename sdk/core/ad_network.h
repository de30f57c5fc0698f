#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Tavrix {

enum class AdNetwork : int { None = 0, Admob = 1, IronSource = 2, AppLovin = 3 };

// "None", "Admob", "IronSource", "AppLovin"; the number as text for a value outside the enumeration.
std::string AdNetworkName(AdNetwork network);
// The enumeration value named exactly so, or nullopt.
std::optional<AdNetwork> ParseAdNetwork(std::string_view name);

}  // namespace Tavrix

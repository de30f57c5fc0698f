/*
 * Converts ad networks to text and back; parsing compares with the names the first function makes,
 * so both directions share one spelling.
 */
#include "sdk/core/ad_network.h"

namespace Tavrix {

std::string AdNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::None: return "None";
    case AdNetwork::Admob: return "Admob";
    case AdNetwork::IronSource: return "IronSource";
    case AdNetwork::AppLovin: return "AppLovin";
  }
  return std::to_string(static_cast<int>(network));
}

std::optional<AdNetwork> ParseAdNetwork(std::string_view name) {
  // Only listed networks parse: "4" gives nullopt although value 4 prints as "4".
  for (AdNetwork n : {AdNetwork::None, AdNetwork::Admob, AdNetwork::IronSource, AdNetwork::AppLovin})
    if (AdNetworkName(n) == name) return n;
  return std::nullopt;
}

}  // namespace Tavrix

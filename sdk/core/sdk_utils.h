#pragma once
namespace Tavrix {

class SdkUtils {
 public:
  // True when the platform reports any kind of network reachability (carrier or local network).
  // Not a test of real internet access: the connectivity checker does that.
  static bool IsNetworkReachable();
};

}  // namespace Tavrix

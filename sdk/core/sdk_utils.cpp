/*
 * Forwards the reachability question to the current device, caching nothing.
 */
#include "sdk/core/sdk_utils.h"

#include "sdk/core/device.h"

namespace Tavrix {

bool SdkUtils::IsNetworkReachable() { return Device::Current().IsNetworkReachable(); }

}  // namespace Tavrix

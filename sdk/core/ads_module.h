#pragma once
// How start-up reaches the ads facade. The ads module provides a component that implements
// IAdsManager and installs it on the SDK object (TavrixSDK::SetAdsModule); without one, start-up
// logs that ads are not available and goes on.
#include <functional>

namespace Tavrix {

class IAdsManager {
 public:
  virtual ~IAdsManager() = default;
  // Starts the ads facade; it waits by itself for consent and remote config. Main thread.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
};

}  // namespace Tavrix

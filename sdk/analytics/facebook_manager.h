#pragma once
// The social back-end's place in start-up. No service stands behind it yet: Initialize reports at
// once, as not initialised, so start-up and anything waiting on it go on.
#include "sdk/core/mono_singleton.h"
#include "sdk/core/sdk_event.h"

#include <optional>

namespace Tavrix {

class FacebookManager : public MonoSingleton<FacebookManager> {
 public:
  std::optional<bool> IsInitialized;
  SdkEvent OnInitialized;

  void Initialize(std::function<void()> onInitialized) {
    OnInitialized.Add(std::move(onInitialized));
    if (!IsInitialized.value_or(false)) IsInitialized = false;
    OnInitialized.RunAndClear();
  }
  // True from creation until the application first goes to the background.
  bool IsAwake() const { return _isAwake; }
  void OnApplicationPause(bool paused) override {
    if (paused) _isAwake = false;
  }

 private:
  bool _isAwake = true;
};

}  // namespace Tavrix

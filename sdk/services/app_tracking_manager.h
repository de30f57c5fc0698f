#pragma once
// The operating system's tracking-authorization prompt. This platform has none: authorization
// counts as requested and accepted.
#include "sdk/core/mono_singleton.h"

namespace Tavrix {

class AppTrackingManager : public MonoSingleton<AppTrackingManager> {
 public:
  static bool IsRequestAuthorized() { return true; }
  static bool IsAttAccepted() { return true; }
  static void RequestAuthorization() {}
};

}  // namespace Tavrix

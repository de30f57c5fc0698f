#pragma once
// The consent gate: refreshes the consent information at start, shows the consent form when the
// platform requires one, and keeps the cached "ads may be requested" flag the ads facade waits for.
// The platform's answers arrive on its threads and are handled on the main thread.
// Main thread only.
#include "sdk/core/mono_singleton.h"
#include "sdk/services/consent_service.h"

#include <functional>
#include <memory>

namespace Tavrix {

class GoogleUmpManager : public MonoSingleton<GoogleUmpManager> {
 public:
  // Once true, ads may be requested for the rest of the process.
  static inline bool cachedCanRequestAds = false;

  // The consent platform; handed in when the SDK object is assembled.
  std::shared_ptr<IConsentService> service;

  // True once cached; otherwise asks the platform and caches its answer (a false answer is asked
  // again at the next read).
  static bool CanRequestAds();
  static void SetCanRequestAds(bool value) { cachedCanRequestAds = value; }

  // Refreshes the consent information and calls `onUpdateCompleted` once on the main thread when
  // the platform has answered, with or without error.
  void UpdateConsentStatus(std::function<void()> onUpdateCompleted);
  // Shows the consent form if the platform requires one. When the flow ends, whatever its outcome,
  // ads may be requested.
  void LoadShowConsent();

};

}  // namespace Tavrix

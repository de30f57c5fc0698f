#pragma once
// The user-consent platform as the SDK uses it. Update and the form flow answer on a service
// thread; CanRequestAds and Status may be asked from any thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrix {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
std::string_view ConsentStatusName(ConsentStatus status);

struct ConsentRequest {
  bool tagForUnderAgeOfConsent = false;
  // Only for testing the consent flow: pretend the device is in the European Economic Area.
  bool debugGeographyEea = false;
  std::vector<std::string> testDeviceHashedIds;
};

class IConsentService {
 public:
  virtual ~IConsentService() = default;
  // Refreshes the consent information; `done` gets the error message, or nullopt on success.
  virtual void RequestConsentInfoUpdate(const ConsentRequest& request,
                                        std::function<void(std::optional<std::string> error)> done) = 0;
  // Loads the consent form and shows it if the platform requires one; `done` when the flow ended
  // (dismissed, not needed or failed), with the error message if it failed.
  virtual void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<std::string> error)> done) = 0;
  virtual bool CanRequestAds() const = 0;
  virtual ConsentStatus Status() const = 0;
};

}  // namespace Tavrix

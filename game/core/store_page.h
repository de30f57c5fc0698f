#pragma once
// The game's page in the app store, which the settings' rate control opens: the store's
// app-details page with the query parameter "id" set to the application's package identifier.
#include <string>

namespace curbside {

std::string StorePageUrl(const std::string& packageIdentifier);

// Opens the page of the current device's package through the device (Tavrix::Device::OpenUrl);
// a failure is logged by the device and otherwise ignored. True when it opened.
bool OpenStorePage();

}  // namespace curbside

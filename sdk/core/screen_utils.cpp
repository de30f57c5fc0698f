/*
 * Answers tablet, orientation, size and dp questions from the current device's pixel size and dpi,
 * read afresh on each call.
 */
#include "sdk/core/screen_utils.h"

#include "sdk/core/device.h"

#include <algorithm>
#include <cmath>

namespace Tavrix {

bool ScreenUtils::IsTablet() {
  auto& d = Device::Current();
  float s = static_cast<float>(std::min(d.ScreenWidth(), d.ScreenHeight()));
  float l = static_cast<float>(std::max(d.ScreenWidth(), d.ScreenHeight()));
  // The s > 0 test also guards the division. 2048x1536 gives 1.33, a tablet; 1920x1080 gives 1.78,
  // not one.
  return s > 0 && l / s < 1.65f;
}

float ScreenUtils::ScreenDpi() {
  float dpi = Device::Current().Dpi();
  if (dpi <= 0) return 264;
  if (dpi <= 1) return dpi * 1.5f;
  return dpi;
}

// With an unknown dpi, size 50 gives 264 * 50 / 160 = 82.5, which rounds to the even 82.
int ScreenUtils::ConvertDpToPixel(float size) {
  // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
  return static_cast<int>(std::nearbyint(static_cast<double>(ScreenDpi()) * size / 160.0));
}

bool ScreenUtils::IsPortrait() {
  auto& d = Device::Current();
  return d.ScreenWidth() < d.ScreenHeight();
}

bool ScreenUtils::IsSmallScreen() {
  auto& d = Device::Current();
  int longer = IsPortrait() ? d.ScreenHeight() : d.ScreenWidth();
  return longer < 1350;
}

}  // namespace Tavrix

#pragma once
// Screen questions the ad layout asks, all in pixels of the current screen (Device::Current()).
namespace Tavrix {

class ScreenUtils {
 public:
  // Shorter side s > 0 and longer / shorter < 1.65.
  static bool IsTablet();
  // The platform's dpi; 0 or less (unknown) gives 264, a value in (0, 1] is multiplied by 1.5.
  static float ScreenDpi();
  // dpi * size / 160, rounded to the nearest integer, ties to even.
  static int ConvertDpToPixel(float size);
  static bool IsPortrait();
  // The longer side is below 1350 pixels.
  static bool IsSmallScreen();
};

}  // namespace Tavrix

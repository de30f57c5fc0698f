/*
 * Checks the screen tests and the conversion from dp to pixels by changing the size and dpi of the
 * fake device. The values are read anew at each call, so one fixture serves all rows.
 */
#include "sdk/core/screen_utils.h"

#include "test_support/sdk_fixture.h"

using namespace Tavrix;

// The shape is judged by long side over short side, so 2048x1536 is a tablet either way round. A
// 0x0 screen must also get through: it counts as small, and as neither tablet nor portrait.
TEST_F(SdkFixture, ScreenUtilsTable) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet, portrait, small;
    float screenDpi;
  };
  const Case cases[] = {
      {1080, 1920, 420, false, true, false, 420},  // phone, portrait: 1920/1080 = 1.78
      {720, 1280, 320, false, true, true, 320},    // small phone
      {1536, 2048, 320, true, true, false, 320},   // tablet: 2048/1536 = 1.33
      {2048, 1536, 0, true, false, false, 264},    // unknown dpi
      {1440, 2560, 0.75f, false, true, false, 1.125f},  // dpi reported as a density
      {2560, 1440, -3, false, false, false, 264},  // landscape, long side 2560
      {0, 0, 160, false, false, true, 160},        // no screen
  };
  for (auto& c : cases) {
    device->width = c.w;
    device->height = c.h;
    device->dpi = c.dpi;
    EXPECT_EQ(ScreenUtils::IsTablet(), c.tablet) << c.w << "x" << c.h;
    EXPECT_EQ(ScreenUtils::IsPortrait(), c.portrait) << c.w << "x" << c.h;
    EXPECT_EQ(ScreenUtils::IsSmallScreen(), c.small) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(ScreenUtils::ScreenDpi(), c.screenDpi) << c.dpi;
  }
}

TEST_F(SdkFixture, ConvertDpToPixelRoundsTiesToEven) {
  // Pixels are size x dpi / 160, so 50 at 264 dpi is 82.5. Rounding halves up would give 83 there
  // and 3 for the 2.5 row.
  const std::tuple<float, float, int> cases[] = {
      {160, 50, 50}, {264, 50, 82},  // 82.5 -> 82
      {480, 0.5f, 2},                // 1.5 -> 2
      {320, 1.25f, 2},               // 2.5 -> 2
      {420, 250, 656},               // 656.25
      {0, 50, 82},                   // unknown dpi reads as 264
  };
  for (auto [dpi, size, px] : cases) {
    device->dpi = dpi;
    EXPECT_EQ(ScreenUtils::ConvertDpToPixel(size), px) << dpi << " " << size;
  }
}

/*
 * Writes small bitmaps to PNG and reads them back, then checks that unreadable files and unusable
 * bitmaps return failure and log an error.
 */
#include "engine/core/log.h"
#include "engine/image/image.h"
#include "test_support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(Image, PngRoundTripKeepsRowsTopFirst) {
  TempDir dir;
  engine::Bitmap img;
  img.width = 3;
  img.height = 2;
  img.rgba = {255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,
              9, 9, 9, 255,    10, 20, 30, 40,  255, 255, 255, 0};
  ASSERT_TRUE(engine::WritePng(dir / "a.png", img));
  auto back = engine::ReadImageFile(dir / "a.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, img.rgba);
  // Pixel takes x, then y from the top: (1 x 3 + 1) x 4 = byte 16, where 10, 20, 30, 40 starts.
  EXPECT_EQ(back->Pixel(1, 1), glm::u8vec4(10, 20, 30, 40));
}

TEST(Image, BadFilesAndEmptyImagesAreLoggedErrors) {
  TempDir dir;
  std::ofstream(dir / "bad.png") << "no picture here";
  engine::LogCapture log;
  EXPECT_FALSE(engine::ReadImageFile(dir / "missing.png"));
  EXPECT_FALSE(engine::ReadImageFile(dir / "bad.png"));
  EXPECT_EQ(log.Count("Image: cannot read"), 2);
  engine::Bitmap empty;
  EXPECT_FALSE(engine::WritePng(dir / "e.png", empty));
  engine::Bitmap torn;
  // A 4 x 4 image needs 64 bytes, but only 10 are supplied.
  torn.width = 4;
  torn.height = 4;
  torn.rgba.resize(10);
  EXPECT_FALSE(engine::WritePng(dir / "t.png", torn));
  // The bitmap itself is valid here, so the missing folder is what makes the write fail.
  EXPECT_FALSE(engine::WritePng(dir / "no-such-dir" / "x.png", engine::Bitmap{1, 1, {1, 2, 3, 4}}));
  EXPECT_EQ(log.Count("Image: cannot write"), 3);
}

/*
 * Pins down what other code may rely on in PixelImage: the byte layout, value copies and the
 * treatment of positions and sizes out of range. Row throws for a row that does not exist, whereas
 * Pixel returns kInvalidColour and SetPixel does nothing.
 */
#include "imaging/pixel_image.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_images.h"

namespace qv {
namespace {

using test::FromText;

TEST(PixelImageTest, BytesAreBlueGreenRedRowsWithoutPadding) {
  PixelImage image(3, 2);
  image.SetPixel(2, 1, MakeColour(10, 20, 30));
  ASSERT_EQ(image.Bytes().size(), 3u * 2u * 3u);
  const std::uint8_t* row = image.Row(1);
  EXPECT_EQ(row[6], 30);  // blue
  EXPECT_EQ(row[7], 20);  // green
  EXPECT_EQ(row[8], 10);  // red
  // Three pixels of three bytes make 9, with no rounding up to a multiple of four.
  EXPECT_EQ(image.Row(1) - image.Row(0), 9);
  // The packed colour holds red in its lowest byte, the reverse of the order in memory: 0x0A is
  // red 10, 0x14 green 20 and 0x1E blue 30.
  EXPECT_EQ(image.Pixel(2, 1), 0x001E140Au);
}

TEST(PixelImageTest, RowOutsideTheImageThrows) {
  PixelImage image(4, 3);
  EXPECT_NO_THROW(image.Row(0));
  EXPECT_NO_THROW(image.Row(2));
  EXPECT_THROW(image.Row(-1), std::out_of_range);
  EXPECT_THROW(image.Row(3), std::out_of_range);
  const PixelImage empty;
  EXPECT_THROW(empty.Row(0), std::out_of_range);
}

TEST(PixelImageTest, PixelOutsideReadsAllBitsSet) {
  const PixelImage image = FromText({"#."});
  EXPECT_EQ(image.Pixel(0, 0), 0u);
  // One step off each side of the 2 x 1 image.
  for (const auto& [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 1}}) {
    EXPECT_EQ(image.Pixel(x, y), kInvalidColour) << x << "," << y;
  }
  // With all bits set, an outside pixel reads as full red, so channel tests alone cannot tell it
  // from white.
  EXPECT_EQ(RedOf(image.Pixel(5, 5)), 255);
  EXPECT_EQ(PixelImage().Pixel(0, 0), kInvalidColour);
}

TEST(PixelImageTest, WritesOutsideAreIgnored) {
  PixelImage image(2, 2);
  const PixelImage before = image;
  image.SetPixel(-1, 0, test::kBlack);
  // Unchecked, this write would start at byte 12, just past the end of the 12-byte image.
  image.SetPixel(2, 1, test::kBlack);
  image.FillRect(-5, -5, 0, 10, test::kBlack);
  EXPECT_EQ(image, before);
}

TEST(PixelImageTest, AssignmentReplacesContentsAndKeepsTheObject) {
  PixelImage slot_glyph(2, 2);
  const PixelImage* const address = &slot_glyph;
  PixelImage other = FromText({"#.#"});
  slot_glyph = other;
  EXPECT_EQ(&slot_glyph, address);
  EXPECT_EQ(slot_glyph.Width(), 3);
  EXPECT_EQ(slot_glyph.Height(), 1);
  EXPECT_EQ(slot_glyph, other);
  other.SetPixel(1, 0, test::kBlack);  // a copy, not shared bytes
  EXPECT_EQ(slot_glyph.Pixel(1, 0), test::kWhite);
}

TEST(PixelImageTest, NegativeSizesAreTakenAsZero) {
  PixelImage image(-3, 5);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  image.SetSize(4, -1);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_TRUE(image.Bytes().empty());
}

}  // namespace
}  // namespace qv

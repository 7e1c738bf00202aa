#include "imaging/glyph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/read_guard.h"
#include "test_images.h"

namespace qv {
namespace {

using test::FillInclusive;
using test::FromText;
using test::kBlack;
using test::kWhite;
using test::ToText;

// ---- LocateIndexGlyph -------------------------------------------------------

struct BlackBlock {
  int left, top, right, bottom;
};

struct LocateCase {
  const char* name;
  std::vector<BlackBlock> blocks;  // black on a white 60 x 60 strip
  Rect region;
  Rect expected;
};

const Rect kRegion{10, 10, 39, 43};
const BlackBlock kGlyphBlock{13, 14, 22, 30};

const LocateCase kLocateCases[] = {
    // Rows 10..13 are white across and the first stays; columns 27..39 are
    // white down the region and the last wins; row 31 is the first white row.
    {"OneBlock", {kGlyphBlock}, kRegion, {10, 10, 39, 31}},
    // Columns 27..29 keep the longest runs (34 rows).
    {"SecondBlockAtTheRight", {kGlyphBlock, {30, 34, 39, 40}}, kRegion, {10, 10, 29, 31}},
    // Rows 10 and 11 have runs of 0 from column 39; the left search still
    // starts at row 10.
    {"RightEndBlackInTopRows", {kGlyphBlock, {39, 10, 39, 11}}, kRegion, {10, 12, 39, 31}},
    // The same glyph top at row 12, and black at (10, 10): the left search
    // walks down from the region's top, so column 10 has a run of 0 and
    // column 11 wins. Walking down from the glyph top would give column 10,
    // which is white from row 12 on, the same run as column 11.
    {"LeftSearchStartsAtTheRegionsTop",
     {kGlyphBlock, {39, 10, 39, 11}, {10, 10, 10, 10}},
     kRegion,
     {11, 12, 39, 31}},
    // Row 15, the first the bottom search examines, is white across.
    {"NoInk", {}, kRegion, {10, 10, 39, 15}},
    // 4 columns wide: the right search starts at 14 and examines nothing, so
    // the bottom search has an empty span and the lowest row wins.
    {"FourColumnsWide", {}, {10, 10, 13, 43}, {10, 10, 0, 43}},
    // 5 columns wide: the right search examines column R alone.
    {"FiveColumnsWide", {}, {10, 10, 14, 43}, {10, 10, 14, 15}},
    // No white at the right end of the 16 top rows (rows 26 on do not count):
    // no glyph top.
    {"NoGlyphTop", {{39, 10, 39, 25}}, kRegion, {0, 0, 0, 0}},
};

class LocateIndexGlyphTest : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateIndexGlyphTest, FindsTheLooseBox) {
  const LocateCase& c = GetParam();
  PixelImage strip(60, 60);
  for (const BlackBlock& b : c.blocks)
    FillInclusive(strip, b.left, b.top, b.right, b.bottom, kBlack);
  const PixelImage before = strip;
  EXPECT_EQ(LocateIndexGlyph(strip, c.region), c.expected);
  EXPECT_EQ(strip, before);
}

INSTANTIATE_TEST_SUITE_P(Strips, LocateIndexGlyphTest, testing::ValuesIn(kLocateCases),
                         [](const testing::TestParamInfo<LocateCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LocateIndexGlyphTest, GreyIsNotWhite) {
  // A grey pixel breaks a white run just as black does.
  PixelImage strip(60, 60);
  FillInclusive(strip, 13, 14, 22, 30, kBlack);
  FillInclusive(strip, 39, 10, 39, 11, test::kGrey);
  EXPECT_EQ(LocateIndexGlyph(strip, kRegion), (Rect{10, 12, 39, 31}));
}

// None of the region's 11 left columns white at its top row: the left
// search keeps column 0, and the bottom search walks its rows from there,
// up to a black column left of the region. The box starts at column 0 and
// runs to the region's bottom; that column is in the declared reach, and a
// guarded image whose part leaves it out ends the run.
TEST(LocateIndexGlyphTest, TheLeftSearchsFallbackReadsFromColumn0) {
  const Rect region{10, 10, 39, 43};
  PixelImage strip(60, 60);
  FillInclusive(strip, 10, 10, 20, 10, kBlack);
  FillInclusive(strip, 5, 0, 5, 59, kBlack);
  EXPECT_EQ(LocateIndexGlyph(strip, region), (Rect{0, 11, 39, 43}));
  const Reach reach = LocateIndexGlyphReach(region);
  EXPECT_TRUE(reach.Contains(0, 15));
  EXPECT_FALSE(reach.Contains(0, 14));
  EXPECT_FALSE(reach.Contains(9, 10));
  if (!kReadsGuarded) return;
  strip.GuardReads(Rect{0, 10, 40, 44});
  EXPECT_EQ(LocateIndexGlyph(strip, region), (Rect{0, 11, 39, 43}));
  strip.GuardReads(Rect{1, 10, 40, 44});
  EXPECT_DEATH(LocateIndexGlyph(strip, region),
               "read guard: LocateIndexGlyph read pixel \\(0, 16\\)");
}

// ---- CopyBitmapRect ---------------------------------------------------------

// Every pixel tells its own position.
PixelImage PositionImage(int width, int height) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, MakeColour(x, y, 77));
  }
  return image;
}

TEST(CopyBitmapRectTest, CopiesTheInclusiveRectangle) {
  const PixelImage source = PositionImage(8, 6);
  PixelImage glyph(30, 30, kBlack);
  const PixelImage* const address = &glyph;
  CopyBitmapRect(source, Rect{2, 1, 6, 4}, glyph);
  EXPECT_EQ(&glyph, address);
  ASSERT_EQ(glyph.Width(), 5);
  ASSERT_EQ(glyph.Height(), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(glyph.Pixel(x, y), source.Pixel(x + 2, y + 1));
  }
}

TEST(CopyBitmapRectTest, OnePixelAndWholeImage) {
  const PixelImage source = PositionImage(4, 3);
  PixelImage glyph;
  CopyBitmapRect(source, Rect{3, 2, 3, 2}, glyph);
  ASSERT_EQ(glyph.Width(), 1);
  ASSERT_EQ(glyph.Height(), 1);
  EXPECT_EQ(glyph.Pixel(0, 0), MakeColour(3, 2, 77));
  CopyBitmapRect(source, Rect{0, 0, 3, 2}, glyph);
  EXPECT_EQ(glyph, source);
}

// ---- CropToInk and CropBitmap -----------------------------------------------

TEST(CropToInkTest, CutsToTheBoundingBoxOfTheInk) {
  PixelImage glyph = FromText({
      "......",
      "...#..",
      ".r....",
      "....g.",
      "......",
  });
  CropToInk(glyph);
  EXPECT_EQ(ToText(glyph), (std::vector<std::string>{
                               "..#.",
                               "r...",
                               "...g",
                           }));
}

TEST(CropToInkTest, InkIsAnyBlueByteBelowFull) {
  struct Case {
    Colour pixel;
    bool ink;
  };
  const Case cases[] = {
      {MakeColour(255, 255, 254), true},  // blue 254
      {MakeColour(0, 0, 255), false},     // blue 255, whatever red and green
      {MakeColour(255, 255, 255), false},
      {MakeColour(200, 200, 0), true},
  };
  for (const Case& c : cases) {
    PixelImage glyph(6, 5);
    glyph.SetPixel(4, 3, c.pixel);
    const PixelImage before = glyph;
    CropToInk(glyph);
    if (c.ink) {
      ASSERT_EQ(glyph.Width(), 1) << std::hex << c.pixel;
      ASSERT_EQ(glyph.Height(), 1);
      EXPECT_EQ(glyph.Pixel(0, 0), c.pixel);
    } else {
      EXPECT_EQ(glyph, before) << std::hex << c.pixel;  // no ink: unchanged
    }
  }
}

TEST(CropToInkTest, EmptyImageStaysEmpty) {
  PixelImage glyph;
  CropToInk(glyph);
  EXPECT_TRUE(glyph.Empty());
}

TEST(CropBitmapTest, KeepsThePixelsInsideTheBounds) {
  PixelImage image = FromText({
      "#..#",
      ".##.",
      "#.g.",
  });
  CropBitmap(1, 2, 1, 2, image);
  EXPECT_EQ(ToText(image), (std::vector<std::string>{"##", ".g"}));
}

// ---- ScaleToTemplate --------------------------------------------------------

TEST(ScaleToTemplateTest, TwoPixelsStretchToTheModelWidth) {
  PixelImage glyph = FromText({"#."});
  const PixelImage model(20, 20, kBlack);
  const PixelImage model_before = model;
  ScaleToTemplate(model, glyph);
  ASSERT_EQ(glyph.Width(), 20);
  ASSERT_EQ(glyph.Height(), 20);
  const int expected[20] = {0,   13,  27,  40,  54,  67,  81,  94,  107, 121,
                            134, 148, 161, 174, 188, 201, 215, 228, 242, 255};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int v = expected[x];
      ASSERT_EQ(glyph.Pixel(x, y), MakeColour(v, v, v)) << x << "," << y;
    }
  }
  EXPECT_EQ(model, model_before);
}

TEST(ScaleToTemplateTest, ExactHalfRoundsUp) {
  // Model 3 x 3: D = 4; the middle column is exactly half of 0 and 1.
  PixelImage glyph(2, 1, MakeColour(0, 0, 0));
  glyph.SetPixel(1, 0, MakeColour(1, 1, 1));
  ScaleToTemplate(PixelImage(3, 3), glyph);
  ASSERT_EQ(glyph.Width(), 3);
  ASSERT_EQ(glyph.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(RedOf(glyph.Pixel(0, y)), 0);
    EXPECT_EQ(RedOf(glyph.Pixel(1, y)), 1);
    EXPECT_EQ(RedOf(glyph.Pixel(2, y)), 1);
  }
}

TEST(ScaleToTemplateTest, GlyphOfTheModelSizeIsUnchanged) {
  PixelImage glyph = PositionImage(20, 20);
  const PixelImage before = glyph;
  PixelImage* const address = &glyph;
  ScaleToTemplate(PixelImage(20, 20), glyph);
  EXPECT_EQ(glyph, before);
  EXPECT_EQ(&glyph, address);
}

TEST(ScaleToTemplateTest, ChannelsAreInterpolatedApart) {
  PixelImage glyph(2, 2, MakeColour(0, 100, 200));
  glyph.SetPixel(1, 1, MakeColour(200, 100, 0));
  ScaleToTemplate(PixelImage(3, 3), glyph);
  // The centre mixes all four equally: red (0*3 + 200 + 2) / 4 = 50,
  // green stays 100, blue (200*3 + 0 + 2) / 4 = 150.
  EXPECT_EQ(glyph.Pixel(1, 1), MakeColour(50, 100, 150));
  EXPECT_EQ(glyph.Pixel(2, 2), MakeColour(200, 100, 0));
  EXPECT_EQ(glyph.Pixel(0, 0), MakeColour(0, 100, 200));
}

TEST(ScaleToTemplateTest, SinglePixelWideOrHighGlyphsGiveConstantLines) {
  const PixelImage column = FromText({"#", ".", "g"});
  PixelImage wide = column;
  ScaleToTemplate(PixelImage(20, 20), wide);
  for (int y = 0; y < 20; ++y) {
    for (int x = 1; x < 20; ++x)
      ASSERT_EQ(wide.Pixel(x, y), wide.Pixel(0, y)) << x << "," << y;
  }
  EXPECT_EQ(wide.Pixel(0, 0), kBlack);
  EXPECT_EQ(wide.Pixel(0, 19), test::kGrey);

  PixelImage high = FromText({"#.g"});
  ScaleToTemplate(PixelImage(20, 20), high);
  for (int x = 0; x < 20; ++x) {
    for (int y = 1; y < 20; ++y)
      ASSERT_EQ(high.Pixel(x, y), high.Pixel(x, 0)) << x << "," << y;
  }
  EXPECT_EQ(high.Pixel(19, 0), test::kGrey);
}

TEST(ScaleToTemplateTest, ShrinksToTheModelSize) {
  PixelImage glyph(40, 30, kWhite);
  FillInclusive(glyph, 0, 0, 19, 29, kBlack);
  ScaleToTemplate(PixelImage(20, 20), glyph);
  ASSERT_EQ(glyph.Width(), 20);
  ASSERT_EQ(glyph.Height(), 20);
  EXPECT_EQ(glyph.Pixel(0, 0), kBlack);
  EXPECT_EQ(glyph.Pixel(19, 19), kWhite);
}

}  // namespace
}  // namespace qv

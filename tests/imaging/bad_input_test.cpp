// Regions and sizes that the callers are meant to keep sane but sometimes do
// not: every routine must then find nothing rather than read outside an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "imaging/scanners.h"
#include "test_images.h"

namespace qv {
namespace {

using test::FillInclusive;
using test::kBlack;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

SlotArray MarkedSlots() {
  SlotArray slots;
  for (CardSlot& slot : slots)
    slot.EdgeX = -7;
  return slots;
}

// ---- Named cases ------------------------------------------------------------

// A 60 x 60 strip with a glyph that LocateIndexGlyph finds in (10, 10, 39, 43).
PixelImage GlyphStrip() {
  PixelImage strip(60, 60);
  FillInclusive(strip, 13, 14, 22, 30, kBlack);
  return strip;
}

struct RegionCase {
  const char* name;
  Rect region;
};

const RegionCase kGlyphRegions[] = {
    // The last card's right limit plus one pitch lies past the strip's end.
    {"RightPastTheImage", {40, 10, 60, 43}},
    // Narrow but inside, while the 11 columns of the left search are not.
    {"LeftSearchPastTheImage", {50, 10, 55, 43}},
    // A pitch of 1 makes Right = EdgeX - 1, left of Left = EdgeX + 1.
    {"PitchOfOneReversesTheRegion", {21, 10, 19, 43}},
    {"NoRows", {10, 43, 39, 42}},
    {"BottomPastTheImage", {10, 30, 39, 60}},
    {"TopRowsPastTheImage", {10, 46, 39, 50}},
    {"NegativeLeft", {-1, 10, 39, 43}},
    {"NegativeTop", {10, -1, 39, 43}},
    {"HugeBounds", {kMin, kMin, kMax, kMax}},
    {"AllMax", {kMax, kMax, kMax, kMax}},
    {"AllMin", {kMin, kMin, kMin, kMin}},
    {"MaxMinusTen", {kMax - 10, kMax - 15, kMax, kMax}},
};

class GlyphRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(GlyphRegionTest, LocateFindsNothing) {
  EXPECT_EQ(LocateIndexGlyph(GlyphStrip(), GetParam().region), (Rect{0, 0, 0, 0}));
}

TEST_P(GlyphRegionTest, CopyAndCropNeedOnlyTheRectangleInside) {
  const PixelImage strip = GlyphStrip();
  const Rect r = GetParam().region;
  // The glyph search's extra rows and columns do not apply to a copy or a
  // crop: a rectangle inside the image is cut as usual.
  const bool inside = r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right && r.Top <= r.Bottom &&
                      r.Right < strip.Width() && r.Bottom < strip.Height();
  PixelImage glyph(5, 5);
  CopyBitmapRect(strip, r, glyph);
  PixelImage cropped = strip;
  CropBitmap(r.Left, r.Right, r.Top, r.Bottom, cropped);
  if (inside) {
    EXPECT_EQ(glyph.Width(), r.Right - r.Left + 1);
    EXPECT_EQ(glyph.Height(), r.Bottom - r.Top + 1);
    EXPECT_EQ(cropped, glyph);
  } else {
    EXPECT_EQ(glyph.Width(), 0);
    EXPECT_EQ(glyph.Height(), 0);
    EXPECT_EQ(cropped, strip);
  }
}

INSTANTIATE_TEST_SUITE_P(Regions, GlyphRegionTest, testing::ValuesIn(kGlyphRegions),
                         [](const testing::TestParamInfo<RegionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(BadInputTest, GlyphRegionThatFitsIsStillFound) {
  EXPECT_EQ(LocateIndexGlyph(GlyphStrip(), Rect{10, 10, 39, 43}), (Rect{10, 10, 39, 31}));
  // A region on the image's last rows and columns reads nothing beyond them.
  PixelImage strip(60, 60);
  EXPECT_EQ(LocateIndexGlyph(strip, Rect{30, 44, 59, 59}), (Rect{30, 44, 59, 49}));
}

TEST(BadInputTest, ScaleToTemplateLeavesTheGlyphWithoutAUsableModel) {
  const PixelImage glyph = test::FromText({"#.", ".#"});
  for (const auto& [w, h] : {std::pair{1, 20}, {20, 1}, {1, 1}, {0, 0}}) {
    PixelImage scaled = glyph;
    ScaleToTemplate(PixelImage(w, h), scaled);
    EXPECT_EQ(scaled, glyph) << w << " x " << h;
  }
  PixelImage empty;
  ScaleToTemplate(PixelImage(20, 20), empty);
  EXPECT_TRUE(empty.Empty());
}

TEST(BadInputTest, ScannersFindNothingWhenTheRegionReachesOutside) {
  // A strip whose top line and card borders run right up to its edges.
  PixelImage strip(120, 50);
  FillInclusive(strip, 0, 5, 119, 5, kBlack);
  for (int x = 10; x < 120; x += 30)
    FillInclusive(strip, x, 7, x, 49, kBlack);
  SlotArray slots = MarkedSlots();

  // Sanity: the same strip with regions inside.
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 119, 48}), 5);
  EXPECT_EQ(FindCardEdges(strip, Rect{0, 6, 118, 49}, slots), 4);
  EXPECT_EQ(FindOuterCardEdge(strip, Rect{0, 6, 118, 49}), 10);

  const Rect outside[] = {
      {0, 0, 120, 48},   // one column too far right
      {-1, 0, 119, 48},  // one column too far left
      {0, -1, 119, 48},  // one row too high
      {0, 0, 119, 50},   // one row too low
      {50, 0, 40, 48},   // reversed
      {0, 20, 119, 10},  // no rows
      {kMin, kMin, kMax, kMax}, {kMax, kMax, kMax, kMax}, {kMin, kMin, kMin, kMin},
  };
  for (const Rect& r : outside) {
    SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
    slots = MarkedSlots();
    EXPECT_EQ(FindRowTopLine(strip, r), 0);
    EXPECT_EQ(FindCardEdges(strip, r, slots), 0);
    EXPECT_EQ(slots[0].EdgeX, -7);
    EXPECT_EQ(FindOuterCardEdge(strip, r), 0);
  }

  // Each scanner also reads one row or column beyond its region.
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 119, 49}), 0);        // row 50 below
  EXPECT_EQ(FindCardEdges(strip, Rect{0, 6, 119, 49}, slots), 0);  // column 120
  EXPECT_EQ(FindOuterCardEdge(strip, Rect{0, 6, 119, 49}), 0);
  EXPECT_EQ(FindOuterCardEdge(strip, Rect{60, 6, 119, 49}), 0);
}

TEST(BadInputTest, ProbeAndTraceTreatFarAwayPixelsAsWhite) {
  PixelImage strip(100, 60);
  FillInclusive(strip, 50, 12, 50, 35, kBlack);
  EXPECT_EQ(ProbeCardEdge(strip, 50, kMin, kMax), 50);
  EXPECT_EQ(ProbeCardEdge(strip, kMax, 0, 59), 0);
  EXPECT_EQ(ProbeCardEdge(strip, kMin, 0, 59), 0);
  EXPECT_EQ(ProbeCardEdge(strip, 50, kMax, kMin), 0);
  EXPECT_EQ(ProbeCardEdge(PixelImage(), 0, 0, 10), 0);

  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, 10, 50, 1, kMax, left, right), 1);
  EXPECT_EQ(left[0].EdgeX, 50);
  EXPECT_EQ(TraceCardEdges(strip, kMax, 50, 1, 30, left, right), 0);
  EXPECT_EQ(TraceCardEdges(strip, 10, kMin, 1, kMin, left, right), 0);
  // A pitch of 0 probes the same card twenty times: still at most 20 edges.
  EXPECT_EQ(TraceCardEdges(strip, 10, 50, 1, 0, left, right), 20);
}

TEST(BadInputTest, TraceWithAFirstStepBelowOneFindsNothing) {
  // Starting before step 1 would walk outward first and could find more
  // edges than a group has slots.
  PixelImage strip(800, 60);
  for (int x = 10; x < 800; x += 2)
    FillInclusive(strip, x, 12, x, 35, kBlack);
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  for (const std::int32_t first_step : {0, -5, -100, kMin}) {
    EXPECT_EQ(TraceCardEdges(strip, 10, 400, first_step, 2, left, right), 0) << first_step;
  }
  EXPECT_EQ(left[0].EdgeX, -7);
  EXPECT_EQ(right[0].EdgeX, -7);
}

// ---- Randomized -------------------------------------------------------------

class RandomInput {
 public:
  explicit RandomInput(std::uint32_t seed) : rng_(seed) {}

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  PixelImage Image() {
    int width = 0;
    int height = 0;
    switch (Between(0, 5)) {
      case 0:
        break;  // 0 x 0
      case 1:
        width = height = 1;
        break;
      case 2:
        width = 1;
        height = Between(1, 60);
        break;
      case 3:
        width = Between(1, 80);
        height = 1;
        break;
      default:
        width = Between(2, 200);
        height = Between(2, 80);
        break;
    }
    PixelImage image(width, height);
    const int content = Between(0, 5);
    // For card rows: the top line's row and the distance of the borders.
    const int line_y = Between(0, std::max(0, height / 3));
    const int pitch = Between(3, 35);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = image.Row(y);
      for (int x = 0; x < width * 3; x += 3) {
        std::uint8_t b = 255, g = 255, r = 255;
        switch (content) {
          case 0:  // white
            break;
          case 1:  // black
            b = g = r = 0;
            break;
          case 2:  // black and white, mostly white, as a binarised strip
            if (Between(0, 3) == 0) b = g = r = 0;
            break;
          case 3:
          case 4:  // a card row with a few specks, so that the scans find things
            if (y == line_y || (y > line_y + 1 && x / 3 % pitch == 1) || Between(0, 199) == 0) {
              b = g = r = 0;
            }
            break;
          default:  // colour noise
            b = static_cast<std::uint8_t>(Between(0, 255));
            g = static_cast<std::uint8_t>(Between(0, 255));
            r = static_cast<std::uint8_t>(Between(0, 255));
            break;
        }
        row[x] = b;
        row[x + 1] = g;
        row[x + 2] = r;
      }
    }
    return image;
  }

  // A coordinate near the image, far outside it, or at the int32 limits.
  std::int32_t Coordinate(int size) {
    switch (Between(0, 9)) {
      case 0:
        return kMin + Between(0, 20);
      case 1:
        return kMax - Between(0, 20);
      case 2:
        return Between(-100000, 100000);
      default:
        return Between(-3, size + 3);
    }
  }

  // Half of the regions are like a caller's, most of them with one bound or
  // more spoilt; the others are random throughout.
  Rect Region(const PixelImage& image) {
    const int w = image.Width();
    const int h = image.Height();
    if (Between(0, 1) == 0) {
      return Rect{Coordinate(w), Coordinate(h), Coordinate(w), Coordinate(h)};
    }
    Rect r{Between(0, w / 3), Between(0, h / 4), Between(w / 2, std::max(w / 2, w - 1)),
           Between(h / 2, std::max(h / 2, h - 1))};
    if (Between(0, 3) == 0) r.Left = Coordinate(w);
    if (Between(0, 3) == 0) r.Top = Coordinate(h);
    if (Between(0, 3) == 0) r.Right = Coordinate(w);
    if (Between(0, 3) == 0) r.Bottom = Coordinate(h);
    return r;
  }

 private:
  std::mt19937 rng_;
};

bool Inside(const PixelImage& image, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < image.Width() && y < image.Height();
}

TEST(BadInputTest, RandomImagesAndRegions) {
  RandomInput random(20240611);
  constexpr int kRounds = 4000;
  // How often each search found something: the random regions must reach the
  // searching code, not only the early refusals.
  int boxes = 0, lines = 0, edge_finds = 0, outers = 0, traces = 0, copies = 0;
  for (int round = 0; round < kRounds; ++round) {
    PixelImage image = random.Image();
    const Rect region = random.Region(image);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << image.Width() << " x "
                                    << image.Height() << ", region " << region.Left << ","
                                    << region.Top << "," << region.Right << "," << region.Bottom);

    // Colour routines on the image as it is.
    PixelImage glyph = image;
    CropToInk(glyph);
    ASSERT_LE(glyph.Width(), image.Width());
    ASSERT_LE(glyph.Height(), image.Height());
    PixelImage copy;
    CopyBitmapRect(image, region, copy);
    if (!copy.Empty()) {
      ++copies;
      ASSERT_EQ(copy.Width(), static_cast<std::int64_t>(region.Right) - region.Left + 1);
      ASSERT_EQ(copy.Pixel(0, 0), image.Pixel(region.Left, region.Top));
    }
    PixelImage cropped = image;
    CropBitmap(region.Left, region.Right, region.Top, region.Bottom, cropped);
    ASSERT_TRUE(cropped == image || cropped.Width() <= image.Width());
    const PixelImage model(random.Between(0, 24), random.Between(0, 24));
    PixelImage scaled = glyph;
    ScaleToTemplate(model, scaled);
    const bool scalable = model.Width() >= 2 && model.Height() >= 2 && !glyph.Empty();
    ASSERT_EQ(scaled.Width(), scalable ? model.Width() : glyph.Width());

    BinarizeBitmap(image);
    for (std::size_t i = 0; i < image.Bytes().size(); i += 3) {
      const std::uint8_t v = image.Bytes()[i];
      ASSERT_TRUE(v == 0 || v == 255);
      ASSERT_EQ(image.Bytes()[i + 1], v);
      ASSERT_EQ(image.Bytes()[i + 2], v);
    }
    if (!image.Empty()) {
      const Colour c = image.Pixel(random.Between(0, image.Width() - 1), 0);
      (void)ClassifyColor(RedOf(c), GreenOf(c), BlueOf(c));
    }

    // Routines on the binarised image.
    const Rect box = LocateIndexGlyph(image, region);
    if (box != Rect{}) {
      ++boxes;
      ASSERT_TRUE(Inside(image, box.Left, box.Top));
      ASSERT_TRUE(Inside(image, box.Right, box.Bottom));
    }
    const std::int32_t line = FindRowTopLine(image, region);
    ASSERT_TRUE(line == 0 || (line >= region.Top && line <= region.Bottom));
    lines += line != 0;
    SlotArray slots = MarkedSlots();
    const std::int32_t edges = FindCardEdges(image, region, slots);
    ASSERT_GE(edges, 0);
    if (edges > 0) {
      ++edge_finds;
      ASSERT_LE(edges, static_cast<std::int64_t>(region.Right) - region.Left + 1);
      for (int i = 0; i < std::min(edges, kSlotCount); ++i) {
        ASSERT_GE(slots[i].EdgeX, region.Left);
        ASSERT_LE(slots[i].EdgeX, region.Right);
      }
    }
    const std::int32_t outer = FindOuterCardEdge(image, region);
    ASSERT_TRUE(outer == 0 ||
                (outer >= static_cast<std::int64_t>(region.Left) - 1 && outer <= region.Right));
    outers += outer != 0;
    const std::int32_t probe = ProbeCardEdge(image, region.Left, region.Top, region.Bottom);
    ASSERT_TRUE(probe == 0 || probe == region.Left);
    SlotArray left = MarkedSlots();
    SlotArray right = MarkedSlots();
    const std::int32_t first_step = random.Between(-2, 22);
    const std::int32_t pitch = random.Between(0, 3) == 0 ? region.Right : random.Between(-40, 40);
    const std::int32_t traced =
        TraceCardEdges(image, region.Top, region.Left, first_step, pitch, left, right);
    ASSERT_GE(traced, 0);
    ASSERT_LE(traced, std::max(0, 21 - first_step));
    traces += traced != 0;
  }
  std::printf("found: %d boxes, %d lines, %d edge sets, %d outer edges, %d traces, %d copies\n",
              boxes, lines, edge_finds, outers, traces, copies);
  EXPECT_GT(boxes, 0);
  EXPECT_GT(lines, 0);
  EXPECT_GT(edge_finds, 0);
  EXPECT_GT(outers, 0);
  EXPECT_GT(traces, 0);
  EXPECT_GT(copies, 0);
}

}  // namespace
}  // namespace qv

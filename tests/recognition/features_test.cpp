#include "recognition/features.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace qv {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);

// A white width x height image with the listed columns black from top to bottom.
PixelImage WithBlackColumns(int width, int height, std::vector<int> columns) {
  PixelImage image(width, height, kWhite);
  for (int x : columns)
    image.FillRect(x, 0, x + 1, height, kBlack);
  return image;
}

std::vector<std::int32_t> Slice(const Features& f, int first, int count) {
  return {f.begin() + first, f.begin() + first + count};
}

TEST(ExtractProfileFeatures, AllWhiteAndAllBlack) {
  EXPECT_THAT(ExtractProfileFeatures(PixelImage(20, 20, kWhite)), Each(100));
  EXPECT_THAT(ExtractProfileFeatures(PixelImage(20, 20, kBlack)), Each(0));
}

TEST(ExtractProfileFeatures, TwoBlackColumns) {
  const Features f = ExtractProfileFeatures(WithBlackColumns(20, 20, {9, 10}));
  EXPECT_THAT(Slice(f, 0, 20), Each(45));
  // Column scan lines 1, 3, .., 19: line 5 is column 9.
  EXPECT_THAT(Slice(f, 20, 10), ElementsAre(100, 100, 100, 100, 0, 100, 100, 100, 100, 100));
  EXPECT_THAT(Slice(f, 30, 10), ElementsAre(100, 100, 100, 100, 0, 100, 100, 100, 100, 100));
}

TEST(ExtractProfileFeatures, HalvesRoundToEven) {
  struct Case {
    int black_x;
    std::int32_t left;
    std::int32_t right;
  };
  // Width 40: one pixel is 2.5 per cent.
  for (const Case& c : {Case{1, 2, 95}, Case{3, 8, 90}}) {
    SCOPED_TRACE(c.black_x);
    const Features f = ExtractProfileFeatures(WithBlackColumns(40, 20, {c.black_x}));
    EXPECT_THAT(Slice(f, 0, 10), Each(c.left));
    EXPECT_THAT(Slice(f, 10, 10), Each(c.right));
  }
}

TEST(ExtractProfileFeatures, RowScanLinesFollowHeight) {
  struct Case {
    int height;
    std::array<int, 10> lines;
  };
  const Case cases[] = {
      {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {17, {1, 3, 5, 7, 9, 11, 13, 15, 16, 16}},
      {28, {2, 5, 8, 11, 14, 17, 20, 23, 26, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // Row y has its first black pixel at x = y; at width 50 the left
    // profile of a scan line is twice its row number.
    PixelImage image(50, c.height, kWhite);
    for (int y = 0; y < c.height; ++y)
      image.SetPixel(y, y, kBlack);
    const Features f = ExtractProfileFeatures(image);
    std::vector<std::int32_t> expected;
    for (int y : c.lines)
      expected.push_back(2 * y);
    EXPECT_THAT(Slice(f, 0, 10), ElementsAreArray(expected));
  }
}

TEST(ExtractProfileFeatures, ColumnScanLinesFollowWidth) {
  struct Case {
    int width;
    std::array<int, 10> lines;
  };
  const Case cases[] = {
      {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {17, {1, 3, 5, 7, 9, 11, 13, 15, 16, 16}},
      {28, {2, 5, 8, 11, 14, 17, 20, 23, 26, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // 100 rows high, so a pixel is one per cent: column x is black at rows
    // x and 99 - x, and its top and bottom profiles are both x. The last
    // column stays white: its profiles are the whole height.
    PixelImage image(c.width, 100, kWhite);
    for (int x = 0; x + 1 < c.width; ++x) {
      image.SetPixel(x, x, kBlack);
      image.SetPixel(x, 99 - x, kBlack);
    }
    const Features f = ExtractProfileFeatures(image);
    std::vector<std::int32_t> expected;
    for (int x : c.lines)
      expected.push_back(x + 1 == c.width ? 100 : x);
    EXPECT_THAT(Slice(f, 20, 10), ElementsAreArray(expected));
    EXPECT_THAT(Slice(f, 30, 10), ElementsAreArray(expected));
  }
}

TEST(ExtractProfileFeatures, OnlyTheRedByteDecides) {
  PixelImage image(20, 20, MakeColour(255, 0, 0));  // red 255: white here
  EXPECT_THAT(ExtractProfileFeatures(image), Each(100));
  image.SetSize(20, 20, MakeColour(254, 255, 255));
  EXPECT_THAT(ExtractProfileFeatures(image), Each(0));
}

TEST(ExtractProfileFeatures, ImagesUnderSixPixelsGiveZeros) {
  for (auto [w, h] : {std::pair{5, 20}, std::pair{20, 5}, std::pair{0, 0}}) {
    EXPECT_THAT(ExtractProfileFeatures(PixelImage(w, h, kWhite)), Each(0));
  }
  // At 6 x 6 the step is 1 and the scan lines 0..5, then clamped.
  EXPECT_THAT(ExtractProfileFeatures(PixelImage(6, 6, kWhite)), Each(100));
}

TEST(CorrelateTemplates, FlatFeaturesScoreZero) {
  for (std::int32_t value : {0, 100}) {
    Features flat;
    flat.fill(value);
    EXPECT_THAT(CorrelateTemplates(flat, RankTemplates, kFeatureCount), Each(0));
  }
}

TEST(CorrelateTemplates, TwoBlackColumns) {
  const Features f = ExtractProfileFeatures(WithBlackColumns(20, 20, {9, 10}));
  EXPECT_THAT(CorrelateTemplates(f, RankTemplates, kFeatureCount),
              ElementsAre(24, -30, -27, 10, -22, -6, -1, 15, -9, 36, 2, -4, -45, 0, 0));
}

TEST(CorrelateTemplates, EachTemplateStandsApart) {
  int highest_cross = -100;
  for (int j = 0; j < kTemplateCount; ++j) {
    const Scores s = CorrelateTemplates(RankTemplates[j], RankTemplates, kFeatureCount);
    EXPECT_EQ(s[j], 100) << "rank index " << j + 1;
    for (int other = 0; other < kTemplateCount; ++other) {
      if (other != j) highest_cross = std::max(highest_cross, s[other]);
    }
    EXPECT_EQ(s[13], 0);
    EXPECT_EQ(s[14], 0);
  }
  EXPECT_EQ(highest_cross, 63);
  EXPECT_EQ(CorrelateTemplates(RankTemplates[4], RankTemplates, kFeatureCount)[5], 63);
}

TEST(CorrelateTemplates, ComparesOnlyTheFirstNValues) {
  // The first ten values of the A row, followed by junk that n = 10 ignores;
  // every template row is still read from its own start.
  Features f{};
  std::copy_n(RankTemplates[0].begin(), 10, f.begin());
  std::fill(f.begin() + 10, f.end(), 77);
  EXPECT_EQ(CorrelateTemplates(f, RankTemplates, 10)[0], 100);
  EXPECT_THAT(CorrelateTemplates(f, RankTemplates, 0), Each(0));
  // A shorter list than n is not read past its end.
  EXPECT_EQ(CorrelateTemplates(std::span(f).first(10), RankTemplates, 40)[0], 100);
}

}  // namespace
}  // namespace qv

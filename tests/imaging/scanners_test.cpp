#include "imaging/scanners.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/read_guard.h"
#include "imaging/strip_reader.h"
#include "test_images.h"

namespace qv {
namespace {

using test::FillInclusive;
using test::FromText;
using test::kBlack;
using test::kGrey;

// Marks every slot so that a test can tell which ones a scanner wrote.
SlotArray MarkedSlots() {
  SlotArray slots;
  for (CardSlot& slot : slots) {
    slot.EdgeX = -7;
    slot.GlyphRect = Rect{1, 2, 3, 4};
  }
  return slots;
}

std::vector<std::int32_t> EdgesOf(const SlotArray& slots, int count) {
  std::vector<std::int32_t> edges;
  for (int i = 0; i < count; ++i)
    edges.push_back(slots[i].EdgeX);
  return edges;
}

// ---- The run search behind both scanners --------------------------------------

// The search skips ahead past a position that fails: on every pattern of up to
// 12 positions, and every run length, it agrees with counting the runs one
// position at a time, reads only positions of the range and none twice.
TEST(HasRunTest, AgreesWithAPlainCountOnEveryShortPattern) {
  constexpr std::int64_t kFirst = 5;
  for (int length = 0; length <= 12; ++length) {
    for (unsigned bits = 0; bits < (1u << length); ++bits) {
      for (int needed = 1; needed <= length + 1; ++needed) {
        bool plain = false;
        int run = 0;
        for (int i = 0; i < length; ++i) {
          run = (bits >> i & 1) ? run + 1 : 0;
          plain = plain || run >= needed;
        }
        std::vector<int> reads(static_cast<std::size_t>(length), 0);
        bool outside = false;
        const bool found = HasRun(kFirst, kFirst + length - 1, needed, [&](std::int64_t at) {
          const std::int64_t i = at - kFirst;
          if (i < 0 || i >= length) {
            outside = true;
            return false;
          }
          ++reads[static_cast<std::size_t>(i)];
          return (bits >> i & 1) != 0;
        });
        ASSERT_EQ(found, plain) << "length " << length << " bits " << bits << " needed " << needed;
        ASSERT_FALSE(outside) << "length " << length << " bits " << bits << " needed " << needed;
        for (int count : reads)
          ASSERT_LE(count, 1) << "length " << length << " bits " << bits << " needed " << needed;
      }
    }
  }
}

// ---- FindRowTopLine ---------------------------------------------------------

TEST(FindRowTopLineTest, ThickLineIsFoundAtItsLowerRow) {
  const std::string line(70, '#');
  const std::string white(70, '.');
  const PixelImage strip = FromText({white, white, line, line, white, white});
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 69, 4}), 3);
}

struct TopLineCase {
  const char* name;
  std::vector<std::pair<int, int>> runs;  // black [from, to] on row 3
  int grey_at;                            // a grey pixel on row 3, or -1
  std::int32_t expected;
};

const TopLineCase kTopLineCases[] = {
    {"Length61", {{5, 65}}, -1, 3},
    {"Length60", {{5, 64}}, -1, 0},
    {"GreySplitsIntoTwoShortRuns", {{5, 125}}, 65, 0},
    {"GreyLeavesOneLongRun", {{5, 125}}, 30, 3},
    {"TwoShortRunsDoNotAdd", {{5, 54}, {56, 105}}, -1, 0},
};

class FindRowTopLineCases : public testing::TestWithParam<TopLineCase> {};

TEST_P(FindRowTopLineCases, NeedsARunOf61) {
  const TopLineCase& c = GetParam();
  PixelImage strip(140, 8);
  for (const auto& [from, to] : c.runs)
    FillInclusive(strip, from, 3, to, 3, kBlack);
  if (c.grey_at >= 0) strip.SetPixel(c.grey_at, 3, kGrey);
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 139, 6}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, FindRowTopLineCases, testing::ValuesIn(kTopLineCases),
                         [](const testing::TestParamInfo<TopLineCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FindRowTopLineTest, UpperOfTwoLinesWins) {
  PixelImage strip(80, 12);
  FillInclusive(strip, 0, 7, 70, 7, kBlack);
  FillInclusive(strip, 5, 4, 75, 4, kBlack);
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 79, 10}), 4);
  // Starting below the upper line finds the lower one.
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 5, 79, 10}), 7);
}

TEST(FindRowTopLineTest, RowAtTheBottomComparesWithTheRowBelow) {
  PixelImage strip(80, 12);
  FillInclusive(strip, 0, 7, 70, 7, kBlack);
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 79, 7}), 7);
  // Below the line black again: no white under it, no top line.
  FillInclusive(strip, 0, 8, 70, 8, kBlack);
  EXPECT_EQ(FindRowTopLine(strip, Rect{0, 0, 79, 7}), 0);
}

TEST(FindRowTopLineTest, OnlyTheRegionsColumnsCount) {
  PixelImage strip(80, 12);
  FillInclusive(strip, 0, 7, 70, 7, kBlack);
  EXPECT_EQ(FindRowTopLine(strip, Rect{10, 0, 70, 10}), 7);  // 61 of the line's 71
  EXPECT_EQ(FindRowTopLine(strip, Rect{11, 0, 79, 10}), 0);
  EXPECT_EQ(FindRowTopLine(strip, Rect{10, 0, 69, 10}), 0);
}

// ---- FindCardEdges ----------------------------------------------------------

struct EdgeCase {
  const char* name;
  int first_row, last_row;  // black on column 4
  std::int32_t expected_count;
};

const EdgeCase kEdgeCases[] = {
    {"Rows29", 2, 30, 0},
    {"Rows30", 2, 31, 1},
    {"LongBorderCountsOnce", 0, 39, 1},
};

class FindCardEdgesCases : public testing::TestWithParam<EdgeCase> {};

TEST_P(FindCardEdgesCases, NeedsARunOf30) {
  const EdgeCase& c = GetParam();
  PixelImage strip(10, 40);
  FillInclusive(strip, 4, c.first_row, 4, c.last_row, kBlack);
  SlotArray slots = MarkedSlots();
  EXPECT_EQ(FindCardEdges(strip, Rect{0, 0, 8, 39}, slots), c.expected_count);
  EXPECT_EQ(slots[0].EdgeX, c.expected_count == 1 ? 4 : -7);
  EXPECT_EQ(slots[1].EdgeX, -7);
}

INSTANTIATE_TEST_SUITE_P(Borders, FindCardEdgesCases, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FindCardEdgesTest, GreyPixelBreaksTheRun) {
  PixelImage strip(10, 40);
  FillInclusive(strip, 4, 0, 4, 39, kBlack);
  strip.SetPixel(5, 20, kGrey);  // the pixel right of the border is not white
  SlotArray slots = MarkedSlots();
  EXPECT_EQ(FindCardEdges(strip, Rect{0, 0, 8, 39}, slots), 0);
}

TEST(FindCardEdgesTest, EdgesAreStoredLeftToRightAndOnlyEdgeXIsWritten) {
  // Three overlapping cards: each left border is a dark column with the
  // white face to its right.
  PixelImage strip(60, 40);
  for (const int x : {5, 20, 35})
    FillInclusive(strip, x, 0, x, 39, kBlack);
  FillInclusive(strip, 50, 0, 50, 39, kBlack);  // the last card's right border
  FillInclusive(strip, 51, 0, 59, 39, kBlack);
  SlotArray slots = MarkedSlots();
  EXPECT_EQ(FindCardEdges(strip, Rect{2, 3, 58, 36}, slots), 3);
  EXPECT_EQ(EdgesOf(slots, 4), (std::vector<std::int32_t>{5, 20, 35, -7}));
  EXPECT_EQ(slots[0].GlyphRect, (Rect{1, 2, 3, 4}));
}

TEST(FindCardEdgesTest, StoresTwentyFiveAndKeepsCounting) {
  PixelImage strip(80, 32);
  for (int x = 2; x <= 60; x += 2)
    FillInclusive(strip, x, 0, x, 31, kBlack);  // 30 borders
  SlotArray slots = MarkedSlots();
  EXPECT_EQ(FindCardEdges(strip, Rect{0, 0, 70, 31}, slots), 30);
  for (int i = 0; i < kSlotCount; ++i)
    EXPECT_EQ(slots[i].EdgeX, 2 + 2 * i);
}

// ---- FindOuterCardEdge ------------------------------------------------------

struct OuterCase {
  const char* name;
  std::vector<int> left_borders;  // columns: black with white to the right
  int right_border;               // black with white to the left, or -1
  Rect region;
  std::int32_t expected;
};

// A 200 x 40 strip: half the width is 100. Borders run over rows 2..37.
const OuterCase kOuterCases[] = {
    {"RightHalfBorderAtRMinus51", {110, 129}, 180, {100, 2, 190, 37}, 129},
    {"RightHalfBorderAtRMinus50IsSkipped", {110, 130}, 180, {100, 2, 190, 37}, 110},
    {"RightHalfFallsBackToTheLeftmostBorder", {130}, 180, {100, 2, 190, 37}, 130},
    {"RightHalfSearchReachesLeftMinusOne", {99, 150}, 180, {100, 2, 190, 37}, 99},
    // With no right border drawn, column 129 (white to its left) passes for
    // one; nothing lies 51 columns left of it, so the search falls back.
    {"RightHalfBorderAtTheLeftIsTheRightBorder", {110, 129}, -1, {100, 2, 190, 37}, 110},
    {"LeftOneBelowHalfIsALeftHalfGroup", {110, 129}, 180, {99, 2, 190, 37}, 110},
    {"LeftHalfTakesTheFirstBorder", {10, 40}, 70, {3, 2, 90, 37}, 10},
    {"NothingFound", {}, -1, {3, 2, 190, 37}, 0},
    {"BorderTooShortForTheRegion", {10}, -1, {3, 10, 90, 37}, 0},
};

class FindOuterCardEdgeCases : public testing::TestWithParam<OuterCase> {};

TEST_P(FindOuterCardEdgeCases, FindsTheOuterCard) {
  const OuterCase& c = GetParam();
  PixelImage strip(200, 40);
  for (const int x : c.left_borders)
    FillInclusive(strip, x, 2, x, 37, kBlack);
  if (c.right_border >= 0) FillInclusive(strip, c.right_border, 2, c.right_border, 37, kBlack);
  EXPECT_EQ(FindOuterCardEdge(strip, c.region), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Groups, FindOuterCardEdgeCases, testing::ValuesIn(kOuterCases),
                         [](const testing::TestParamInfo<OuterCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- ProbeCardEdge ----------------------------------------------------------

struct ProbeCase {
  const char* name;
  int border_x, border_top, border_bottom;  // black on a white 20 x 40 strip
  std::int32_t x, top_y, bottom_y;
  std::int32_t expected;
};

const ProbeCase kProbeCases[] = {
    {"BorderAtXPlus2ReturnsX", 12, 5, 24, 10, 5, 35, 10},
    {"BorderAtXMinus2ReturnsX", 12, 5, 24, 14, 5, 35, 14},
    {"BorderAtXPlus3IsMissed", 12, 5, 24, 9, 5, 35, 0},
    {"NineteenRowsInTheBand", 12, 5, 24, 12, 6, 35, 0},
    {"LastColumnBordersTheOutsideWhite", 19, 0, 19, 19, 0, 30, 19},
    {"LastColumnNineteenRows", 19, 0, 18, 19, 0, 30, 0},
    {"ProbeAtColumnZeroLooksLikeFailure", 1, 0, 30, 0, 0, 30, 0},
    {"BandReachingBelowTheImage", 12, 20, 39, 12, 20, 60, 12},
};

class ProbeCardEdgeCases : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeCardEdgeCases, LooksFiveColumnsWide) {
  const ProbeCase& c = GetParam();
  PixelImage strip(20, 40);
  FillInclusive(strip, c.border_x, c.border_top, c.border_x, c.border_bottom, kBlack);
  EXPECT_EQ(ProbeCardEdge(strip, c.x, c.top_y, c.bottom_y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbeCardEdgeCases, testing::ValuesIn(kProbeCases),
                         [](const testing::TestParamInfo<ProbeCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- TraceCardEdges ---------------------------------------------------------

constexpr int kLineY = 10;

// A played group: left borders at the given columns, 24 rows under the line.
PixelImage TableStrip(int width, const std::vector<int>& borders) {
  PixelImage strip(width, 60);
  for (const int x : borders)
    FillInclusive(strip, x, kLineY + 2, x, kLineY + 25, kBlack);
  return strip;
}

std::vector<int> Borders(int first, int pitch, int count) {
  std::vector<int> borders;
  for (int i = 0; i < count; ++i)
    borders.push_back(first + i * pitch);
  return borders;
}

TEST(TraceCardEdgesTest, TwentyProbesFillSlotsZeroToNineteen) {
  // 21 cards lie there; stepping ends after the twentieth.
  const PixelImage strip = TableStrip(800, Borders(20, 30, 21));
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 20, 1, 30, left, right), 20);
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 20; ++i)
    expected.push_back(20 + 30 * i);
  expected.push_back(-7);
  EXPECT_EQ(EdgesOf(left, 21), expected);
  EXPECT_EQ(right[0].EdgeX, -7);
}

TEST(TraceCardEdgesTest, RightHandGroupIsStoredLeftToRight) {
  const PixelImage strip = TableStrip(800, {580, 610, 640, 670, 700});
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 700, 1, 30, left, right), 5);
  EXPECT_EQ(EdgesOf(right, 6), (std::vector<std::int32_t>{580, 610, 640, 670, 700, -7}));
  EXPECT_EQ(left[0].EdgeX, -7);
}

TEST(TraceCardEdgesTest, OuterEdgeAtHalfTheWidthIsALeftHandGroup) {
  const PixelImage strip = TableStrip(800, {370, 400, 430});
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 400, 1, 30, left, right), 2);
  EXPECT_EQ(EdgesOf(left, 2), (std::vector<std::int32_t>{400, 430}));
  EXPECT_EQ(right[0].EdgeX, -7);
  // One column right of half: a right-hand group, walking left.
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 401, 1, 30, left, right), 2);
  EXPECT_EQ(EdgesOf(right, 2), (std::vector<std::int32_t>{371, 401}));
}

TEST(TraceCardEdgesTest, ProbesReturnTheirOwnColumnAndStopAtAGap) {
  // Borders two columns off the probes still count; the gap at 110 ends it.
  const PixelImage strip = TableStrip(800, {22, 48, 80, 170});
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 20, 1, 30, left, right), 3);
  EXPECT_EQ(EdgesOf(left, 3), (std::vector<std::int32_t>{20, 50, 80}));
}

TEST(TraceCardEdgesTest, LaterFirstStepSkipsTheOuterCards) {
  const PixelImage strip = TableStrip(800, Borders(20, 30, 21));
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 20, 18, 30, left, right), 3);
  EXPECT_EQ(EdgesOf(left, 3), (std::vector<std::int32_t>{530, 560, 590}));
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 20, 21, 30, left, right), 0);
}

TEST(TraceCardEdgesTest, ProbeBandIsThirtyOneRowsFromTheLine) {
  // A border needs 20 of its rows in the band, which covers rows line to
  // line + 30: one ending at the band's last row counts, one a row lower
  // keeps only 19 inside.
  struct Case {
    int first_row, last_row;  // of the border, under the line
    std::int32_t edges;
  };
  const Case cases[] = {{11, 30, 1}, {12, 31, 0}, {0, 19, 1}, {-1, 18, 0}};
  for (const Case& c : cases) {
    PixelImage strip(800, 60);
    FillInclusive(strip, 20, kLineY + c.first_row, 20, kLineY + c.last_row, kBlack);
    SlotArray left = MarkedSlots();
    SlotArray right = MarkedSlots();
    EXPECT_EQ(TraceCardEdges(strip, kLineY, 20, 1, 30, left, right), c.edges)
        << "border on rows line + " << c.first_row << " to line + " << c.last_row;
  }
}

TEST(TraceCardEdgesTest, StepsLeavingTheImageFindNothing) {
  // A right-hand group whose cards run off the left end of a narrow strip.
  const PixelImage strip = TableStrip(100, {5, 35, 65, 95});
  SlotArray left = MarkedSlots();
  SlotArray right = MarkedSlots();
  EXPECT_EQ(TraceCardEdges(strip, kLineY, 95, 1, 30, left, right), 4);
  EXPECT_EQ(EdgesOf(right, 4), (std::vector<std::int32_t>{5, 35, 65, 95}));
}

// ---- The read guard ----------------------------------------------------------

// Each scanner at the pixel beyond its region that it compares against (the
// row under a top line, the column right of an edge, the column left of a
// right-half group, the column right of a probe): on an image guarded to a
// part that holds that pixel the scanner runs; one pixel short of it, the
// run ends at once, naming the reader and the pixel. That pixel lies in the
// scanner's declared reach.
struct GuardCase {
  const char* Reader;
  PixelImage Image;
  std::function<void(const PixelImage&)> Read;
  std::int64_t X, Y;  // the pixel at the limit
  Rect Holding;       // one past
  Rect Short;
  Reach Declared;
};

PixelImage WhiteWithBlack(int width, int height, int left, int right) {
  PixelImage image(width, height);
  FillInclusive(image, left, 0, right, height - 1, kBlack);
  return image;
}

std::vector<GuardCase> GuardCases() {
  PixelImage top_line(70, 20);
  FillInclusive(top_line, 0, 10, 69, 10, kBlack);
  const Rect line_region{0, 5, 69, 10};
  const Rect edge_region{5, 0, 20, 39};
  const Rect outer_region{100, 0, 190, 39};
  SlotArray slots;
  return {
      {"FindRowTopLine", top_line,
       [line_region](const PixelImage& image) { FindRowTopLine(image, line_region); }, 60, 11,
       Rect{0, 5, 70, 12}, Rect{0, 5, 70, 11}, FindRowTopLineReach(line_region)},
      {"FindCardEdges", WhiteWithBlack(40, 40, 20, 20),
       [edge_region, slots](const PixelImage& image) mutable {
         FindCardEdges(image, edge_region, slots);
       },
       21, 39, Rect{5, 0, 22, 40}, Rect{5, 0, 21, 40}, FindCardEdgesReach(edge_region)},
      {"FindOuterCardEdge", WhiteWithBlack(200, 40, 170, 170),
       [outer_region](const PixelImage& image) { FindOuterCardEdge(image, outer_region); }, 99, 39,
       Rect{99, 0, 192, 40}, Rect{100, 0, 192, 40}, FindOuterCardEdgeReach(200, outer_region)},
      {"TraceCardEdges", WhiteWithBlack(100, 40, 12, 12),
       [slots](const PixelImage& image) mutable {
         SlotArray right = slots;
         TraceCardEdges(image, 5, 10, 20, 0, slots, right);
       },
       13, 35, Rect{8, 5, 14, 36}, Rect{8, 5, 13, 36},
       TraceCardEdgesReach(100, 5, Span{10, 10}, 20, 0)},
  };
}

TEST(ReadGuardTest, AScannerReadingOutsideThePartEndsTheRunNamingItAndThePixel) {
  if (!kReadsGuarded) GTEST_SKIP() << "the read guard is compiled out";
  for (const GuardCase& c : GuardCases()) {
    SCOPED_TRACE(c.Reader);
    EXPECT_TRUE(c.Declared.Contains(c.X, c.Y));
    PixelImage image = c.Image;
    image.GuardReads(c.Holding);
    c.Read(image);
    image.GuardReads(c.Short);
    EXPECT_DEATH(c.Read(image), std::string("read guard: ") + c.Reader + " read pixel \\(" +
                                    std::to_string(c.X) +
                                    ", [0-9]+\\) of a [0-9]+ x [0-9]+ image " +
                                    "outside the part that was copied");
  }
}

// A read of a pixel that the reader's own declaration leaves out ends the
// run too, whatever part was copied.
TEST(ReadGuardTest, AReadOutsideTheDeclaredReachEndsTheRun) {
  if (!kReadsGuarded) GTEST_SKIP() << "the read guard is compiled out";
  const PixelImage image(20, 20);
  const StripReader px(image, "a reader", Reach{2, 2, 5, 5});
  EXPECT_TRUE(px.White(5, 5));
  EXPECT_DEATH(px.White(6, 5),
               "read guard: a reader read pixel \\(6, 5\\) of a 20 x 20 image "
               "outside its declared reach: \\[2..5\\] x \\[2..5\\]");
}

// A copy keeps the guard, a new size ends it; an image never guarded reads
// everywhere.
TEST(ReadGuardTest, TheGuardGoesWithTheImageUntilItsSizeChanges) {
  PixelImage image(30, 10);
  EXPECT_EQ(image.ReadablePart(), (Rect{0, 0, 30, 10}));
  image.GuardReads(Rect{-5, 2, 12, 40});
  const Rect part = kReadsGuarded ? Rect{0, 2, 12, 10} : Rect{0, 0, 30, 10};
  EXPECT_EQ(image.ReadablePart(), part);
  const PixelImage copy = image;
  EXPECT_EQ(copy.ReadablePart(), part);
  PixelImage assigned;
  assigned = image;
  EXPECT_EQ(assigned.ReadablePart(), part);
  EXPECT_EQ(assigned, PixelImage(30, 10));
  image.SetSize(30, 10);
  EXPECT_EQ(image.ReadablePart(), (Rect{0, 0, 30, 10}));
}

}  // namespace
}  // namespace qv

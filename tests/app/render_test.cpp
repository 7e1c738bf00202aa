// What the main window shows: the rendered client area against golden
// pictures, and the cells that each row of each column shows, read back from
// the pixels.
//
// Golden pictures live in tests/data/golden/; QV_UPDATE_GOLDEN=1 rewrites
// them from the present rendering (look at them before committing).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "resources/png_io.h"

namespace qv {
namespace {

constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kRed = MakeColour(255, 0, 0);

// Rows from the top: red joker, black joker, 2, A, K, Q, J, 10, 9, 8, 7, 6,
// 5, 4, 3.
using RowCounts = std::array<int, 15>;
struct ColumnCounts {
  RowCounts Left, Middle, Right;
};

constexpr RowCounts kNone{};
constexpr RowCounts kFullMiddle{1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

std::string GoldenPath(const std::string& name) {
  return std::string(QV_TEST_DATA_DIR) + "/golden/" + name;
}

bool UpdatingGoldens() {
  const char* update = std::getenv("QV_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

void ExpectMatchesGolden(const PixelImage& image, const std::string& name) {
  const std::string path = GoldenPath(name);
  if (UpdatingGoldens()) {
    ASSERT_TRUE(WritePng(path, image)) << path;
  }
  PixelImage golden;
  ASSERT_TRUE(ReadPng(path, golden)) << path << " is missing; run with QV_UPDATE_GOLDEN=1";
  ASSERT_EQ(golden.Width(), image.Width()) << name;
  ASSERT_EQ(golden.Height(), image.Height()) << name;
  int differing = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (golden.Pixel(x, y) == image.Pixel(x, y)) continue;
      if (differing++ == 0) {
        ADD_FAILURE() << name << ": first difference at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(differing, 0) << name << ": pixels differing from the golden picture";
}

// A framed card cell with its top-left corner at (x, y): black frame all
// round and a white first row inside (cells draw their characters from row
// 3 on, so only a frame makes a whole black column or row of 20).
bool IsCellAt(const PixelImage& image, int x, int y) {
  for (int i = 0; i < 20; ++i) {
    if (image.Pixel(x + i, y) != kBlack || image.Pixel(x + i, y + 19) != kBlack ||
        image.Pixel(x, y + i) != kBlack || image.Pixel(x + 19, y + i) != kBlack) {
      return false;
    }
  }
  return image.Pixel(x + 1, y + 1) == kWhite;
}

// Left edges, relative to the column, of the whole cells shown in one row of
// a column. A cell counts only when all of its frame lies inside the column.
std::vector<int> CellsInRow(const PixelImage& client, const TForm1& form, const Panel& column,
                            int row) {
  const int left = form.Panel4.Left + column.Left;
  const int top = form.Panel4.Top + column.Top + 21 * row - 20;
  std::vector<int> cells;
  for (int x = 0; x + 20 <= column.Width;) {
    if (IsCellAt(client, left + x, top)) {
      cells.push_back(x);
      x += 20;
    } else {
      ++x;
    }
  }
  return cells;
}

RowCounts CountCells(const PixelImage& client, const TForm1& form, const Panel& column) {
  RowCounts counts{};
  for (int row = 1; row <= 15; ++row) {
    counts[row - 1] = static_cast<int>(CellsInRow(client, form, column, row).size());
  }
  return counts;
}

void ExpectCounts(const PixelImage& client, const TForm1& form, const ColumnCounts& expected) {
  EXPECT_EQ(CountCells(client, form, form.Panel_L), expected.Left) << "left column";
  EXPECT_EQ(CountCells(client, form, form.Panel_M), expected.Middle) << "middle column";
  EXPECT_EQ(CountCells(client, form, form.Panel_R), expected.Right) << "right column";
}

// Tally counts of one run: A, 2, ..., K, black joker, red joker.
using TallyRun = std::array<int, 15>;

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : form_(desktop_) { form_.Create(); }

  void Show(RunPlace kind, const TallyRun& run) {
    TallyCounts tally{};
    for (int k = 0; k < 15; ++k)
      tally[k] = run[k];
    form_.Display.ShowTally(kind, tally);
  }
  void DealHand() {
    //       A  2  3  4  5  6  7  8  9 10  J  Q  K BJ RJ
    Show(RunPlace::kDealtHand, {1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 0, 0});
  }
  void PlayOnToTheEnd() {
    Show(RunPlace::kDealtHand,
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0});  // landlord's 9 J black joker
    Show(RunPlace::kLeftPlay, {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});   // 3 4 5 6 7
    Show(RunPlace::kRightPlay, {0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0});  // 10 10 10 4
    Show(RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});   // Q Q
    Show(RunPlace::kRightPlay, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // A A
    Show(RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});   // red joker
    Show(RunPlace::kRightPlay, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 2
  }

  SimDesktop desktop_;
  TForm1 form_;
};

TEST_F(RenderTest, StartState) {
  const PixelImage client = form_.RenderClient();
  ASSERT_EQ(client.Width(), 264);
  ASSERT_EQ(client.Height(), 342);
  ExpectMatchesGolden(client, "counter_start.png");
  ExpectCounts(client, form_, {kNone, kFullMiddle, kNone});
}

TEST_F(RenderTest, AfterTheDealtHand) {
  DealHand();
  const PixelImage client = form_.RenderClient();
  ExpectMatchesGolden(client, "counter_dealt.png");
  //                  RJ BJ  2  A  K  Q  J 10  9  8  7  6  5  4  3
  ExpectCounts(client, form_, {kNone, {1, 1, 3, 3, 2, 3, 3, 3, 3, 2, 3, 3, 2, 3, 2}, kNone});
}

TEST_F(RenderTest, AfterPlaysOfBothOpponents) {
  DealHand();
  PlayOnToTheEnd();
  const PixelImage client = form_.RenderClient();
  ExpectMatchesGolden(client, "counter_plays.png");
  ExpectCounts(client, form_,
               {// RJ BJ  2  A  K  Q  J 10  9  8  7  6  5  4  3
                {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 1, 1, 1},
                {0, 0, 2, 1, 2, 1, 2, 0, 2, 2, 2, 2, 1, 1, 1},
                {0, 0, 1, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0}});
  // The side strips grow from the columns' outer edges: the left column's
  // from its left edge, the right column's from its right edge.
  EXPECT_EQ(CellsInRow(client, form_, form_.Panel_L, 6), (std::vector<int>{0, 20}));
  EXPECT_EQ(CellsInRow(client, form_, form_.Panel_R, 8), (std::vector<int>{20, 40, 60}));
  // The right column's red "2" is its strip's first cell, a red one.
  const int x = form_.Panel4.Left + form_.Panel_R.Left + 60;
  const int y = form_.Panel4.Top + form_.Panel_R.Top + 21 * 3 - 20;
  int red = 0;
  for (int dy = 3; dy <= 16; ++dy) {
    for (int dx = 1; dx < 19; ++dx)
      red += client.Pixel(x + dx, y + dy) == kRed;
  }
  EXPECT_GT(red, 10);
}

TEST_F(RenderTest, FifthCardOfARankLeavesAGap) {
  Show(RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0});   // four 7s
  Show(RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});   // a fifth
  Show(RunPlace::kRightPlay, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0});  // five 8s in one run
  const PixelImage client = form_.RenderClient();
  ExpectMatchesGolden(client, "counter_gap.png");
  RowCounts middle = kFullMiddle;
  middle[10] = 0;  // 7
  middle[9] = 0;   // 8
  RowCounts left{}, right{};
  left[10] = 3;
  right[9] = 3;
  ExpectCounts(client, form_, {left, middle, right});
  EXPECT_EQ(CellsInRow(client, form_, form_.Panel_L, 11), (std::vector<int>{20, 40, 60}));
  EXPECT_EQ(CellsInRow(client, form_, form_.Panel_R, 10), (std::vector<int>{0, 20, 40}));
}

TEST_F(RenderTest, ResetShowsTheStartAgain) {
  DealHand();
  PlayOnToTheEnd();
  form_.Display.ResetTallyDisplay();
  const PixelImage client = form_.RenderClient();
  ExpectMatchesGolden(client, "counter_start.png");
  ExpectCounts(client, form_, {kNone, kFullMiddle, kNone});
}

TEST_F(RenderTest, ThePlatformGetsWhatIsRendered) {
  DealHand();
  form_.Repaint();
  EXPECT_EQ(desktop_.Screen().MainWindowClient(), form_.RenderClient());
  // And the screen shows it inside the frame.
  Rect rect;
  ASSERT_TRUE(desktop_.GetWindowRect(desktop_.Screen().MainWindow(), rect));
  PixelImage screen;
  desktop_.Screen().CaptureScreenRect(
      {rect.Left + SimScreen::kClientLeft, rect.Top + SimScreen::kClientTop,
       rect.Right - SimScreen::kFrameBorder, rect.Bottom - SimScreen::kFrameBorder},
      screen);
  EXPECT_EQ(screen, form_.RenderClient());
}

}  // namespace
}  // namespace qv

// The tally display: start state, moves by the tally of one run, resets.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "app/main_form.h"
#include "platform/sim_desktop.h"

namespace qv {
namespace {

// The values double as TallyColumn values, through the cast in At, and as the first index of a
// Snapshot, so their order has to match both.
constexpr int kM = 0, kL = 1, kR = 2;  // groups: middle, left, right
// Ranks are stored one below their face value, so the three is index 2 and the king 12. The jokers
// follow at 13 and 14.
constexpr int kA = 0, k2 = 1, k3 = 2, k7 = 6, k10 = 9, kK = 12;
constexpr int kBlackJoker = 13, kRedJoker = 14;

// The defaulted comparison lets one EXPECT_EQ check a whole Snapshot, so a test also notices an
// image that moved when it should not have.
struct Placed {
  int Left;
  bool Visible;
  friend bool operator==(const Placed&, const Placed&) = default;
};
using Snapshot = std::array<std::array<Placed, 15>, 3>;

// The constructor creates the form, so each test starts from built images in their start state.
// desktop_ has to stay declared before form_, which is constructed from it and destroyed first.
class TallyDisplayTest : public ::testing::Test {
 protected:
  TallyDisplayTest() : form_(desktop_) { form_.Create(); }

  Image& At(int group, int k) { return form_.Display.At(static_cast<TallyColumn>(group), k); }
  Placed PlacedAt(int group, int k) { return {At(group, k).Left, At(group, k).Visible}; }
  // The values are copied, so later runs do not alter a snapshot taken earlier. Top and Picture
  // are not part of it.
  Snapshot Snap() {
    Snapshot s;
    for (int g = 0; g < 3; ++g) {
      for (int k = 0; k < 15; ++k)
        s[g][k] = PlacedAt(g, k);
    }
    return s;
  }
  // One recognition run: sets the tally as RecognizeCards leaves it, then
  // shows it.
  void Show(RunPlace kind, const std::vector<std::pair<int, int>>& counts) {
    // Each run starts from zero counts, so any adding up across runs happens in the display and
    // not in the tally.
    TallyCounts tally{};
    for (const auto& [k, t] : counts)
      tally[k] = t;
    form_.Display.ShowTally(kind, tally);
  }

  SimDesktop desktop_;
  TForm1 form_;
};

TEST_F(TallyDisplayTest, StartState) {
  // Listed in the order of kM, kL and kR, because the group number indexes it.
  const std::array<Panel*, 3> columns{&form_.Panel_M, &form_.Panel_L, &form_.Panel_R};
  for (int g = 0; g < 3; ++g) {
    for (int k = 0; k < 15; ++k) {
      SCOPED_TRACE(testing::Message() << "group " << g << " image " << k);
      EXPECT_EQ(At(g, k).Parent(), columns[g]);
      EXPECT_FALSE(At(g, k).Stretch);
      EXPECT_FALSE(At(g, k).AutoSize);
      EXPECT_EQ(At(g, k).Visible, g == kM);
      if (k < 13) {
        // A rank moves 20 pixels per card, so a side strip at -80 or 80 is four cards away from 0.
        EXPECT_EQ(At(g, k).Left, (std::array{0, -80, 80}[g]));
        EXPECT_EQ(At(g, k).Picture, form_.ImageList1.Picture(k));
      } else {
        // Jokers do not slide. In the right column they stand at 60, the place a rank strip there
        // reaches with its first card (80 - 20).
        EXPECT_EQ(At(g, k).Left, g == kR ? 60 : 0);
        EXPECT_EQ(At(g, k).Picture,
                  k == kBlackJoker ? form_.Img_M14.Picture : form_.Img_M15.Picture);
      }
    }
  }
}

TEST_F(TallyDisplayTest, RowsFromTheRedJokerDownToThree) {
  // Row a has its top at 21a - 20.
  const std::array<int, 15> image_of_row{14, 13, 1, 0, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  // Rows count from 1 while the array counts from 0. Row 1 has its top at 1 and row 15 at 295.
  for (int row = 1; row <= 15; ++row) {
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(At(g, image_of_row[row - 1]).Top, 21 * row - 20);
  }
}

TEST_F(TallyDisplayTest, LockIconAndStatusBarInFront) {
  EXPECT_EQ(form_.Panel_M.Children().back(), &form_.LockIcon);
  EXPECT_EQ(form_.Panel4.Children().back(), &form_.StatusBar1);
}

TEST_F(TallyDisplayTest, OwnCardsMoveOnlyTheMiddleColumn) {
  const Snapshot before = Snap();
  Show(RunPlace::kDealtHand, {{kA, 2}, {k7, 1}, {kBlackJoker, 1}});
  Snapshot expected = before;
  expected[kM][kA].Left = -40;  // two cards at once
  expected[kM][k7].Left = -20;
  expected[kM][kBlackJoker].Visible = false;
  // Comparing all 45 images also proves that both side columns stayed as they were.
  EXPECT_EQ(Snap(), expected);
}

TEST_F(TallyDisplayTest, OpponentsPlaysMoveIntoTheirColumns) {
  // Two threes take the middle strip from 0 to -40 and the left one from -80 to -40. A joker keeps
  // its Left and changes column by visibility alone.
  Show(RunPlace::kLeftPlay, {{k3, 2}, {kRedJoker, 1}});
  EXPECT_EQ(PlacedAt(kM, k3), (Placed{-40, true}));
  EXPECT_EQ(PlacedAt(kL, k3), (Placed{-40, true}));  // its last two cells show
  EXPECT_EQ(PlacedAt(kR, k3), (Placed{80, false}));
  EXPECT_EQ(PlacedAt(kL, kRedJoker), (Placed{0, true}));
  EXPECT_EQ(PlacedAt(kM, kRedJoker), (Placed{0, false}));

  Show(RunPlace::kRightPlay, {{k3, 1}, {kBlackJoker, 1}});
  // The middle strip counts the cards of both opponents: -40 from the left play, then 20 more.
  EXPECT_EQ(PlacedAt(kM, k3), (Placed{-60, true}));
  EXPECT_EQ(PlacedAt(kL, k3), (Placed{-40, true}));
  EXPECT_EQ(PlacedAt(kR, k3), (Placed{60, true}));  // its first cell shows
  EXPECT_EQ(PlacedAt(kR, kBlackJoker), (Placed{60, true}));
  EXPECT_EQ(PlacedAt(kM, kBlackJoker), (Placed{0, false}));
}

TEST_F(TallyDisplayTest, MovesAccumulateAndAreNotClamped) {
  Show(RunPlace::kDealtHand, {{kK, 3}});
  Show(RunPlace::kLeftPlay, {{kK, 1}});
  EXPECT_EQ(At(kM, kK).Left, -80);  // all four seen: nothing left in the middle
  EXPECT_EQ(At(kL, kK).Left, -60);
  // A fifth card (a misread) goes on sliding: a gap opens at the edge that
  // the side strip grows from.
  Show(RunPlace::kLeftPlay, {{kK, 4}});
  // Four more kings move the middle from -80 to -160 and the left strip from -60 to 20, past its
  // resting place at 0.
  EXPECT_EQ(At(kM, kK).Left, -160);
  EXPECT_EQ(At(kL, kK).Left, 20);
  Show(RunPlace::kRightPlay, {{k10, 5}});
  EXPECT_EQ(At(kM, k10).Left, -100);
  EXPECT_EQ(At(kR, k10).Left, -20);
}

TEST_F(TallyDisplayTest, HugeCountsSaturateInsteadOfOverflowing) {
  // 20 pixels times INT32_MAX does not fit an int, so the product has to saturate. The second run
  // starts at the limits and checks the addition as well.
  Show(RunPlace::kLeftPlay, {{kA, INT32_MAX}});
  EXPECT_EQ(At(kM, kA).Left, INT_MIN);
  EXPECT_EQ(At(kL, kA).Left, INT_MAX);
  Show(RunPlace::kLeftPlay, {{kA, INT32_MAX}});
  EXPECT_EQ(At(kM, kA).Left, INT_MIN);
  EXPECT_EQ(At(kL, kA).Left, INT_MAX);
}

TEST_F(TallyDisplayTest, StripsMovedToTheEndsOfTheRangeAreOffTheWindow) {
  Show(RunPlace::kLeftPlay, {{kA, INT32_MAX}});
  Show(RunPlace::kRightPlay, {{k3, INT32_MAX}});
  ASSERT_EQ(At(kM, kA).Left, INT_MIN);
  ASSERT_EQ(At(kL, kA).Left, INT_MAX);
  ASSERT_EQ(At(kR, k3).Left, INT_MIN);
  // Both runs also push the middle strip of their rank out, hence four strips. At INT_MAX, Left
  // plus a width no longer fits an int, which drawing and hit testing have to cope with.
  const std::array<Image*, 4> far_out{&At(kM, kA), &At(kL, kA), &At(kM, k3), &At(kR, k3)};
  // Drawn, and hit by clicks, as if those strips were not there at all.
  const PixelImage drawn = form_.RenderClient();
  std::vector<Control*> hits;
  // Hits are sampled at every second pixel both ways. They must be gathered before the strips are
  // hidden below, in the same order as the second pass.
  for (int y = 0; y < drawn.Height(); y += 2) {
    for (int x = 0; x < drawn.Width(); x += 2)
      hits.push_back(form_.Form.HitTest(x, y));
  }
  for (Image* image : far_out)
    image->Visible = false;
  EXPECT_EQ(drawn, form_.RenderClient());
  std::vector<Control*> hits_without;
  for (int y = 0; y < drawn.Height(); y += 2) {
    for (int x = 0; x < drawn.Width(); x += 2)
      hits_without.push_back(form_.Form.HitTest(x, y));
  }
  EXPECT_EQ(hits, hits_without);
}

TEST_F(TallyDisplayTest, RunsThatChangeNothing) {
  struct Case {
    const char* what;
    RunPlace kind;
    std::vector<std::pair<int, int>> counts;
  };
  // A joker counts only when its tally is exactly 1. A negative rank count must not slide strips
  // back: -3 twos would put the middle one at 60.
  const std::vector<Case> cases = {
      {"place 4", static_cast<RunPlace>(4), {{kA, 1}, {kRedJoker, 1}}},
      {"place -1", static_cast<RunPlace>(-1), {{kA, 1}, {kRedJoker, 1}}},
      {"joker counted twice", RunPlace::kLeftPlay, {{kBlackJoker, 2}, {kRedJoker, 2}}},
      {"negative joker", RunPlace::kRightPlay, {{kBlackJoker, -1}}},
      {"negative rank count", RunPlace::kLeftPlay, {{k2, -3}}},
      {"entries past the red joker", RunPlace::kRightPlay, {{15, 1}, {19, 4}}},
      {"empty run", RunPlace::kDealtHand, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, since all cases share one form.
    const Snapshot before = Snap();
    Show(c.kind, c.counts);
    EXPECT_EQ(Snap(), before);
  }
}

TEST_F(TallyDisplayTest, ResetStartsTheNextRound) {
  Show(RunPlace::kDealtHand, {{kA, 2}, {kRedJoker, 1}});
  Show(RunPlace::kLeftPlay, {{kA, 1}, {k2, 2}, {kBlackJoker, 1}});
  Show(RunPlace::kRightPlay, {{kK, 1}});
  form_.Display.ResetTallyDisplay();

  Snapshot expected;
  for (int k = 0; k < 15; ++k) {
    expected[kM][k] = {0, true};  // the seen jokers come back
    expected[kL][k] = {k < 13 ? -80 : 0, false};
    // The left black joker was shown above and must be hidden again, as it has no place out of
    // sight to slide to.
    expected[kR][k] = {k < 13 ? 80 : 60, false};
  }
  // Side strips that were shown keep their visibility, out of sight at +-80.
  expected[kL][kA].Visible = true;
  expected[kL][k2].Visible = true;
  expected[kR][kK].Visible = true;
  EXPECT_EQ(Snap(), expected);

  // A second reset changes nothing.
  form_.Display.ResetTallyDisplay();
  EXPECT_EQ(Snap(), expected);
}

TEST(TallyDisplayBeforeBuildTest, ShowAndResetBeforeTheImagesExistDoNothing) {
  SimDesktop desktop;
  // Create is not called here, which is why this test does without the fixture.
  TForm1 form(desktop);
  TallyCounts tally{};
  tally[0] = 1;
  form.Display.ShowTally(RunPlace::kDealtHand, tally);
  form.Display.ResetTallyDisplay();
  // Neither call may build the images as a side effect.
  EXPECT_FALSE(form.Display.Built());
}

}  // namespace
}  // namespace qv

// The slow tick on the simulated table: the settle-then-count cycle of each
// side, the table line, covered probe points.
#include "tests/tracking/tick_fixture.h"

namespace qv::table {
namespace {

class SlowTick : public TickTest {
 protected:
  void SetUp() override {
    TickTest::SetUp();
    // A hand without jokers, so that both can still turn up in a play.
    std::uint64_t seed = 41;
    auto has_joker = [](const std::vector<Card>& cards) {
      return std::any_of(cards.begin(), cards.end(), [](const Card& c) { return c.Rank >= 14; });
    };
    while (has_joker(Cards(seed, 17)))
      ++seed;
    hand = ReadAHand(seed);
    expected = SeenInHand(hand);
  }

  // What the display should show after these plays are counted.
  void Counted(const std::vector<Card>& cards, Seat side) {
    for (const Card& c : cards) {
      --expected.Unseen[c.Rank - 1];
      ++(side == Seat::kLeft ? expected.Left : expected.Right)[c.Rank - 1];
    }
  }

  std::uint64_t hand_seed = 0;
  std::vector<Card> hand;
  Truth expected;
};

TEST_F(SlowTick, APlayIsCountedAtTheSecondOfTwoAgreeingLooks) {
  const std::vector<Card> play = Ranks({7, 7, 7, 9}, 2);
  ShowLeft(play);
  form.Timer2Timer();
  EXPECT_EQ(Slept(), 200u);
  EXPECT_EQ(Shown(), expected);
  EXPECT_TRUE(form.Tracker.CurrentRound().LandlordCardsDone);

  form.Timer2Timer();
  Counted(play, Seat::kLeft);
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(Slept(), 0u);

  for (int i = 0; i < 5; ++i)
    form.Timer2Timer();  // it stays: nothing more
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(Slept(), 0u);
}

TEST_F(SlowTick, APlaySeenAs3Then4Then4IsCountedOnceAs4) {
  const std::vector<Card> four = Ranks({12, 12, 12, 5}, 3);
  ShowRight(std::vector<Card>(four.begin(), four.begin() + 3));
  form.Timer2Timer();
  ShowRight(four);
  form.Timer2Timer();
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(Slept(), 400u);
  form.Timer2Timer();
  Counted(four, Seat::kRight);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SlowTick, TwoEqualPlaysNeedAnEmptyLookBetweenThem) {
  const std::vector<Card> pair = Ranks({6, 6});
  ShowLeft(pair);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(pair, Seat::kLeft);
  ASSERT_EQ(Shown(), expected);

  // Replaced by an equal play with no empty look between: not counted.
  ShowLeft(Ranks({8, 8}));
  form.Timer2Timer();
  form.Timer2Timer();
  EXPECT_EQ(Shown(), expected);

  // Taken off, seen empty, laid again: counted.
  ShowLeft({});
  form.Timer2Timer();
  const std::vector<Card> again = Ranks({10, 10});
  ShowLeft(again);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(again, Seat::kLeft);
  EXPECT_EQ(Shown(), expected);
}

// Seen empty, a side forgets the size it saw: the next play, of the same
// size as the last, settles like any new one. Its first look only notes the
// size and waits; the second look counts it.
TEST_F(SlowTick, APlayAfterAnEmptyLookNeedsTwoLooksEvenAtTheSameSize) {
  for (const Seat side : {Seat::kLeft, Seat::kRight}) {
    SCOPED_TRACE(side == Seat::kLeft ? "left" : "right");
    auto show = [&](const std::vector<Card>& cards) {
      if (side == Seat::kLeft) {
        ShowLeft(cards);
      } else {
        ShowRight(cards);
      }
    };
    const std::vector<Card> first = Ranks({9, 9, 9}, 1);
    show(first);
    form.Timer2Timer();
    form.Timer2Timer();
    Counted(first, side);
    ASSERT_EQ(Shown(), expected);

    show({});
    form.Timer2Timer();
    Slept();

    const std::vector<Card> second = Ranks({4, 4, 4}, 2);
    show(second);
    form.Timer2Timer();
    EXPECT_EQ(Slept(), 200u);
    EXPECT_EQ(Shown(), expected);
    form.Timer2Timer();
    EXPECT_EQ(Slept(), 0u);
    Counted(second, side);
    EXPECT_EQ(Shown(), expected);
    show({});
    form.Timer2Timer();
  }
}

TEST_F(SlowTick, AFlickeringCountedRightPlayCostsWaitsButNoCounts) {
  const std::vector<Card> play = Ranks({3, 4, 5, 6, 7}, 1);
  ShowRight(play);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(play, Seat::kRight);
  ASSERT_EQ(Shown(), expected);
  Slept();

  for (int i = 0; i < 4; ++i) {
    ShowRight(i % 2 == 0 ? std::vector<Card>(play.begin(), play.begin() + 4) : play);
    form.Timer2Timer();
  }
  EXPECT_EQ(Slept(), 800u);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SlowTick, AFlickeringCountedLeftPlayCostsNoWaits) {
  const std::vector<Card> play = Ranks({3, 4, 5, 6, 7}, 1);
  ShowLeft(play);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(play, Seat::kLeft);
  Slept();
  for (int i = 0; i < 4; ++i) {
    ShowLeft(i % 2 == 0 ? std::vector<Card>(play.begin(), play.begin() + 4) : play);
    form.Timer2Timer();
  }
  EXPECT_EQ(Slept(), 0u);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SlowTick, AGlyphTooSmallOnTheLeftStillLetsTheRightBeRead) {
  const std::vector<Card> left = Ranks({9, 9, 9});
  const std::vector<Card> right = Ranks({11});
  ShowLeft(left);
  ShowRight(right);
  table().TinyGlyphAtLeftSlot = 1;
  table().Invalidate();
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(right, Seat::kRight);
  EXPECT_EQ(Shown(), expected);

  // Readable again: the left play, still settled at 3, is cut and counted.
  table().TinyGlyphAtLeftSlot = -1;
  table().Invalidate();
  form.Timer2Timer();
  Counted(left, Seat::kLeft);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SlowTick, JokersInAPlayAreFoundByColour) {
  const std::vector<Card> rocket = Ranks({15, 14});
  ShowRight(rocket);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(rocket, Seat::kRight);
  EXPECT_EQ(Shown(), expected);
}

TEST_F(SlowTick, NothingIsReadWhileEitherProbePointIsCovered) {
  Rect r;
  desktop.GetWindowRect(game->Window(), r);
  const std::pair<int, int> points[] = {{r.Left + 100, r.Bottom - 400},
                                        {r.Right - 500, r.Bottom - 400}};
  for (const auto& [x, y] : points) {
    const WindowHandle cover = desktop.Screen().AddWindow(Rect{x - 3, y - 3, x + 3, y + 3});
    const int captures = desktop.Screen().TotalCaptures();
    ShowLeft(Ranks({13}));
    form.Timer2Timer();
    EXPECT_EQ(desktop.Screen().TotalCaptures(), captures);
    desktop.Screen().DestroyWindow(cover);
  }
}

class TableLine : public SlowTick, public ::testing::WithParamInterface<int> {};

// Plays are read from a table line at row 10 down; at row 9 the tick ends.
TEST_P(TableLine, IsUsedFromRow10) {
  const int row = GetParam();
  table().MutableGeometry().TableTop = table().Geometry().TableStrip.Top + row;
  ShowLeft(Ranks({2}));
  form.Timer2Timer();
  EXPECT_EQ(form.Tracker.CurrentRound().TableLineY, row >= 10 ? row : 0);  // searched from row 10
  EXPECT_EQ(form.Tracker.CurrentRound().LandlordCardsDone, row >= 10);
  EXPECT_EQ(Slept(), row >= 10 ? 200u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Rows, TableLine, ::testing::Values(9, 10, 11));

}  // namespace
}  // namespace qv::table

namespace qv::table {
namespace {

// The locked window moved, then resized to sizes no game has, between
// ticks: a play is read at the window's new place; then nothing breaks and
// nothing more is counted from what the odd sizes show.
TEST_F(SlowTick, TheLockedWindowMovedOrResizedBetweenTicks) {
  const std::vector<Card> play = Cards(hand_seed, 2, 17);  // not in the hand
  desktop.Screen().SetWindowRect(game->Window(), Rect{250, 40, 1004, 723});
  ShowLeft(play);
  form.Timer2Timer();
  form.Timer2Timer();
  Counted(play, Seat::kLeft);
  EXPECT_EQ(Shown(), expected);

  for (const Rect& rect : {Rect{600, 300, 700, 360}, Rect{0, 0, 1366, 768},
                           Rect{683, 384, 684, 385}, Rect{-2000, -2000, 3000, 3000}}) {
    desktop.Screen().SetWindowRect(game->Window(), rect);
    for (int i = 0; i < 3; ++i) {
      form.Timer1Timer();
      form.Timer2Timer();
    }
  }
  EXPECT_EQ(Shown(), expected);
}

}  // namespace
}  // namespace qv::table

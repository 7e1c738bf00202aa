// The fast tick on the simulated table: the dealt hand, the landlord's
// cards, new rounds, and windows that come and go.
#include <map>
#include <string>

#include "testing/glyphs/glyph_set.h"
#include "tests/tracking/tick_fixture.h"

namespace qv::table {
namespace {

using FastTick = TickTest;

TEST_F(FastTick, ReadsTheDealtHandOnceAndLocksTheWindow) {
  const std::vector<Card> hand = Cards(3, 17);
  ShowHand(hand);
  form.Timer1Timer();

  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_FALSE(form.Tracker.CurrentRound().RoundArmed);
  EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, game->Window());
  EXPECT_TRUE(form.Timer2.Enabled());
  EXPECT_EQ(form.Tracker.CurrentRound().CardPitch, table().Geometry().CardPitch);
  EXPECT_EQ(Shown(), SeenInHand(hand));
  EXPECT_EQ(Slept(), 0u);

  form.Timer1Timer();  // the same hand again: nothing more is counted
  EXPECT_EQ(Shown(), SeenInHand(hand));
}

class OtherHandSizes : public TickTest, public ::testing::WithParamInterface<int> {};

// 16 or 18 edges, or a hand of 20: nothing counted, a 100 ms wait, and the
// line found stays for the next look.
TEST_P(OtherHandSizes, AreNoDealtHand) {
  ShowHand(Cards(5, GetParam()));
  form.Timer1Timer();
  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(Shown(), FreshTruth());
  EXPECT_EQ(Slept(), 100u);
  EXPECT_GT(form.Tracker.CurrentRound().HandLineY, 5);
}
INSTANTIATE_TEST_SUITE_P(Sizes, OtherHandSizes, ::testing::Values(16, 18, 20));

TEST_F(FastTick, AGlyphTooSmallAtSlot9CountsNothing) {
  const std::vector<Card> hand = Cards(7, 17);
  ShowHand(hand);
  table().TinyGlyphAtHandSlot = 9;
  table().Invalidate();
  form.Timer1Timer();

  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(Shown(), FreshTruth());
  EXPECT_EQ(Slept(), 100u);
  EXPECT_EQ(form.Tracker.CurrentRound().CardPitch, table().Geometry().CardPitch);  // measured, kept
  for (int i = 0; i < 9; ++i)
    EXPECT_FALSE(form.Tracker.HandSlots()[i].Glyph.Empty()) << i;
  EXPECT_TRUE(form.Tracker.HandSlots()[10].Glyph.Empty());

  // The glyph redrawn: the next look sees the line it found and edges on
  // the left while armed, so it starts the round afresh; the one after
  // reads the hand.
  table().TinyGlyphAtHandSlot = -1;
  table().Invalidate();
  form.Timer1Timer();
  EXPECT_EQ(Slept(), 200u);
  form.Timer1Timer();
  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(Shown(), SeenInHand(hand));
}

TEST_F(FastTick, LandlordsCardsAreReadWhenRaisedAboveTheHand) {
  std::vector<Card> hand = ReadAHand();
  std::vector<Card> extra = Cards(11, 3, 17);
  std::vector<Card> all = hand;
  all.insert(all.end(), extra.begin(), extra.end());
  ShowHand(all);
  for (const Card& c : extra) {
    table().RaisedIndices.push_back(static_cast<int>(
        std::find(table().Hand.begin(), table().Hand.end(), c) - table().Hand.begin()));
  }
  table().Invalidate();
  form.Timer1Timer();

  EXPECT_TRUE(form.Tracker.CurrentRound().LandlordCardsDone);
  EXPECT_EQ(Shown(), SeenInHand(all));
  EXPECT_EQ(Slept(), 0u);
}

class LandlordsTopLine : public TickTest, public ::testing::WithParamInterface<int> {};

// A top line at row 5 of the hand strip counts as not found; at row 6 it is
// taken. The dealt hand's line is searched from row 10 down, so the same
// limit never decides there: only the landlord's line can lie at row 5 or 6.
TEST_P(LandlordsTopLine, IsTakenBelowRow5) {
  const int row = GetParam();
  std::vector<Card> hand = ReadAHand();
  std::vector<Card> extra = Ranks({3, 4, 5}, 1);
  std::vector<Card> all = hand;
  all.insert(all.end(), extra.begin(), extra.end());
  ShowHand(all);
  for (const Card& c : extra) {
    table().RaisedIndices.push_back(static_cast<int>(
        std::find(table().Hand.begin(), table().Hand.end(), c) - table().Hand.begin()));
  }
  table().MutableGeometry().RaisedTop = table().Geometry().HandStrip.Top + row;
  table().Invalidate();
  form.Timer1Timer();
  EXPECT_EQ(form.Tracker.CurrentRound().LandlordCardsDone, row == 6);
  EXPECT_EQ(Shown(), row == 6 ? SeenInHand(all) : SeenInHand(hand));
}
INSTANTIATE_TEST_SUITE_P(Rows, LandlordsTopLine, ::testing::Values(5, 6));

TEST_F(FastTick, ANewDealEndsTheRoundOnceTheLeftOfTheHandWasSeenEmpty) {
  const std::vector<Card> first = ReadAHand(21);

  // Edges still in the left part: no new round however often it is seen.
  form.Timer1Timer();
  EXPECT_EQ(Shown(), SeenInHand(first));

  // The hand shrinks as the user plays: the left part empties and arms.
  ShowHand(std::vector<Card>(first.begin(), first.begin() + 12));
  form.Timer1Timer();
  EXPECT_TRUE(form.Tracker.CurrentRound().RoundArmed);
  EXPECT_EQ(Shown(), SeenInHand(first));

  // The next deal fills it: reset, display back to the start, 200 ms wait.
  const std::vector<Card> second = Cards(22, 17);
  ShowHand(second);
  form.Timer1Timer();
  EXPECT_EQ(Slept(), 200u);
  EXPECT_EQ(Shown(), FreshTruth());
  EXPECT_EQ(form.Tracker.CurrentRound().HandLineY, 0);
  EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, kNoWindow);

  form.Timer1Timer();
  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(Shown(), SeenInHand(second));
}

TEST_F(FastTick, DuringTheDealAFoundLineAndAnEdgeOnTheLeftResetTheRound) {
  ShowHand(Cards(31, 15));  // the deal still running
  form.Timer1Timer();
  EXPECT_GT(form.Tracker.CurrentRound().HandLineY, 5);
  EXPECT_EQ(Slept(), 100u);

  form.Timer1Timer();  // the left part shows an edge while armed
  EXPECT_EQ(Slept(), 200u);
  EXPECT_EQ(form.Tracker.CurrentRound().HandLineY, 0);

  const std::vector<Card> hand = Cards(31, 17);
  ShowHand(hand);
  form.Timer1Timer();
  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(Shown(), SeenInHand(hand));
}

// A round that moves its fields off their start values (a joker read, plays
// on both sides counted), ended by the next deal: the round is a fresh one,
// and a second reset changes nothing, not even what the reset keeps (the
// window's rectangle, the work images, the slots).
TEST_F(FastTick, ANewRoundStartsFromAFreshRound) {
  auto has_joker = [](const std::vector<Card>& cards) {
    return std::any_of(cards.begin(), cards.end(), [](const Card& c) { return c.Rank >= 14; });
  };
  std::uint64_t seed = 51;
  while (!has_joker(Cards(seed, 17)))
    ++seed;
  const std::vector<Card> hand = ReadAHand(seed);
  ShowLeft(Ranks({6, 6}));
  ShowRight(Ranks({9, 9, 9}, 1));
  form.Timer2Timer();
  form.Timer2Timer();
  const Round played = form.Tracker.CurrentRound();
  EXPECT_TRUE(played.HandRead && played.LandlordCardsDone && !played.RoundArmed);
  EXPECT_TRUE(played.Left.PlayTaken && played.Right.PlayTaken);
  EXPECT_GT(played.Jokers.JokersSeen, 0);
  EXPECT_EQ(played.CardsCounted(), 17 + 2 + 3);

  // The hand shrinks (detection armed), and the next deal comes.
  ShowHand(std::vector<Card>(hand.begin(), hand.begin() + 8));
  form.Timer1Timer();
  ShowHand(Cards(seed + 1, 17));
  Slept();
  form.Timer1Timer();
  ASSERT_EQ(Slept(), 200u);
  EXPECT_EQ(form.Tracker.CurrentRound(), Round{});
  EXPECT_EQ(Shown(), FreshTruth());

  const Rect rect = form.Tracker.GameRect();
  const PixelImage hand_work = form.Tracker.HandWorkImage();
  const PixelImage table_work = form.Tracker.TableWorkImage();
  const SlotArray slots = form.Tracker.HandSlots();
  form.ResetRound();
  EXPECT_EQ(form.Tracker.CurrentRound(), Round{});
  EXPECT_EQ(form.Tracker.GameRect(), rect);
  EXPECT_EQ(form.Tracker.HandWorkImage(), hand_work);
  EXPECT_EQ(form.Tracker.TableWorkImage(), table_work);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(form.Tracker.HandSlots()[i].EdgeX, slots[i].EdgeX) << i;
    EXPECT_EQ(form.Tracker.HandSlots()[i].Glyph, slots[i].Glyph) << i;
  }
  EXPECT_EQ(Shown(), FreshTruth());
}

// Moves the hand right until its first card lies just right of the region
// where a new round is looked for: a full hand then starts no new round.
void ShiftHandOutOfTheNewRoundRegion(GameTable& table) {
  TableGeometry& g = table.MutableGeometry();
  const int strip_width = g.HandStrip.Right - g.HandStrip.Left;
  const int first_x = g.HandStrip.Left + strip_width * 25 / 100 + 5;
  g.HandCentreX += first_x - g.FannedCardX(g.HandCentreX, 17, 0);
  table.Invalidate();
}

// The game window closes after the hand was read, and another one of
// another size shows a full hand (its left part empty, so the new-round
// check does not fire): that hand starts a new round in the same look, with
// no wait. The card pitch and the reference glyph height are those of the
// new window, 22 and 18 pixels, not the 19 and 16 that the first measured,
// and the columns show the new hand alone.
TEST_F(FastTick, ADealtHandInANewWindowStartsANewRound) {
  ReadAHand();
  ASSERT_EQ(form.Tracker.CurrentRound().CardPitch, 19);
  ASSERT_EQ(form.Tracker.CurrentRound().Jokers.RefGlyphHeight, 16);

  const CardCounts counted = form.Tracker.CurrentRound().Counted;
  desktop.Screen().DestroyWindow(game->Window());
  SimulatedGame second(desktop, 890, 720);
  ASSERT_EQ(second.Table().Geometry().CardPitch, 22);
  std::vector<Card> hand = Cards(61, 17);
  SortForDisplay(hand);
  second.Table().Hand = hand;
  ShiftHandOutOfTheNewRoundRegion(second.Table());

  form.Timer1Timer();  // the locked window is gone: a fresh round, the columns kept
  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  EXPECT_TRUE(form.Tracker.CurrentRound().ShowsLastRound);
  EXPECT_NE(Shown(), FreshTruth());
  // Only what the columns go on showing stays with the round.
  Round gone;
  gone.ShowsLastRound = true;
  gone.Counted = counted;
  EXPECT_EQ(form.Tracker.CurrentRound(), gone);
  Slept();
  form.Timer1Timer();
  EXPECT_EQ(Slept(), 0u);
  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_FALSE(form.Tracker.CurrentRound().ShowsLastRound);
  EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, second.Window());
  EXPECT_EQ(form.Tracker.CurrentRound().CardPitch, 22);
  EXPECT_EQ(form.Tracker.CurrentRound().Jokers.RefGlyphHeight, 18);
  EXPECT_EQ(form.Tracker.CurrentRound().CardsCounted(), 17);
  EXPECT_EQ(Shown(), SeenInHand(hand));
}

// The reference height is that of the 16th card's glyph, the lowest card
// that lies under a neighbour. A client never shows a joker there; here one
// is, and its shorter glyph becomes the reference, where any other card's
// would be a rank glyph's full height.
TEST_F(FastTick, TheReferenceGlyphHeightIsTheSixteenthCards) {
  table().Hand = Ranks({2, 1, 13, 13, 12, 11, 10, 9, 8, 7, 6, 5, 5, 4, 3, 14, 3});
  table().Invalidate();
  form.Timer1Timer();
  ASSERT_TRUE(form.Tracker.CurrentRound().HandRead);
  EXPECT_GT(form.Tracker.CurrentRound().Jokers.RefGlyphHeight, 0);
  EXPECT_LT(form.Tracker.CurrentRound().Jokers.RefGlyphHeight,
            GlyphHeight(3, table().Geometry().GlyphSize));
}

TEST_F(FastTick, TheLockedWindowClosedWhileAnotherLiesUnderTheCentre) {
  const std::vector<Card> hand = ReadAHand();
  // Another window of the accepted size, under the game window.
  const WindowHandle other = desktop.Screen().AddWindow(Rect{300, 50, 1060, 733});
  desktop.Screen().LowerWindow(other);
  desktop.Screen().DestroyWindow(game->Window());

  form.Timer1Timer();
  EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, kNoWindow);
  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  EXPECT_FALSE(form.Tracker.CurrentRound().LandlordCardsDone);
  EXPECT_TRUE(form.Tracker.CurrentRound().RoundArmed);
  EXPECT_EQ(Shown(), SeenInHand(hand));  // the display keeps the round

  for (int i = 0; i < 20; ++i)
    form.Timer1Timer();  // a blank window: nothing counted
  EXPECT_EQ(Shown(), SeenInHand(hand));
}

TEST_F(FastTick, NoCaptureWhileTheHandsCornerIsCovered) {
  ReadAHand();
  Rect game_rect;
  desktop.GetWindowRect(game->Window(), game_rect);
  const int x = game_rect.Left + 100;
  const int y = game_rect.Bottom - 80;
  const WindowHandle cover = desktop.Screen().AddWindow(Rect{x - 5, y - 5, x + 5, y + 5});
  const int captures = desktop.Screen().TotalCaptures();
  form.Timer1Timer();
  EXPECT_EQ(desktop.Screen().TotalCaptures(), captures);

  desktop.Screen().DestroyWindow(cover);
  form.Timer1Timer();
  EXPECT_EQ(desktop.Screen().TotalCaptures(), captures + 1);
}

// Windows of the accepted size under the screen centre that are no game.
TEST(FastTickOnOtherWindows, NothingIsCountedFromWhatIsNotAGame) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  const Rect rect{306, 42, 1060, 725};

  PixelImage noise(754, 683);
  std::mt19937 rng(5);
  for (std::uint8_t& byte : noise.Bytes())
    byte = static_cast<std::uint8_t>(rng());
  PixelImage cardlike(754, 683, MakeColour(255, 255, 255));
  for (int x = 20; x < 740; x += 23)
    cardlike.FillRect(x, 300, x + 1, 683, MakeColour(0, 0, 0));
  for (int y = 150; y < 683; y += 40)
    cardlike.FillRect(0, y, 754, y + 1, MakeColour(0, 0, 0));
  const PixelImage blank(754, 683, MakeColour(240, 240, 240));

  for (const PixelImage* content : std::vector<const PixelImage*>{&blank, &noise, &cardlike}) {
    const WindowHandle window = desktop.Screen().AddWindow(rect);
    desktop.Screen().SetWindowPixels(window, *content);
    for (int i = 0; i < 30; ++i) {
      form.Timer1Timer();
      form.Timer2Timer();
    }
    EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
    EXPECT_EQ(ReadCounter(form), FreshTruth());
    desktop.Screen().DestroyWindow(window);
  }
}

}  // namespace
}  // namespace qv::table

// The edges of every region and limit the ticks read by, each with a case
// just inside and one just outside, at the smallest, the client's own and the
// largest table. The numbers are written here as the documentation of the
// regions gives them (percentages of a strip's size, the product formed
// first, and pixels from its ends), not taken from the code that reads by
// them, so that a region moved by a column there is caught here. Each case
// draws the simulated table with one thing on the edge or one pixel past it
// and runs the tick that reads there, as the counter runs it: copying only
// the parts its decisions reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/card_slot.h"
#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"
#include "tests/tracking/tick_fixture.h"
#include "tracking/card_readers.h"

namespace qv::table {
namespace {

constexpr int Percent(int size, int percent) {
  return size * percent / 100;
}

// The two strips of a W x H window, window pixels, Right/Bottom one past:
// the hand from 12 % to 96 % of the width and from 77 % of the height to 10
// pixels above the bottom; the table from 9 % to 92 % and 39 % to 51 %.
Rect HandStripOf(int w, int h) {
  return {Percent(w, 12), Percent(h, 77), Percent(w, 96), h - 10};
}
Rect TableStripOf(int w, int h) {
  return {Percent(w, 9), Percent(h, 39), Percent(w, 92), Percent(h, 51)};
}

// A counter beside a simulated table of one size, on a screen that holds the
// largest, with the strips and their sizes as documented.
struct Bench {
  Bench(int width, int height)
      : hand(HandStripOf(width, height)), table_strip(TableStripOf(width, height)) {
    form.Create();
    game = std::make_unique<SimulatedGame>(desktop, width, height);
    hw = hand.Right - hand.Left;
    hh = hand.Bottom - hand.Top;
    tw = table_strip.Right - table_strip.Left;
    th = table_strip.Bottom - table_strip.Top;
  }

  GameTable& Table() { return game->Table(); }
  TableGeometry& Geometry() { return game->Table().MutableGeometry(); }
  const Round& State() const { return form.Tracker.CurrentRound(); }

  // The drawn hand's top line and the drawn plays' top line, strip rows: a
  // line found where it is drawn.
  int HandLine() { return Geometry().HandTop - hand.Top; }
  int TableLine() { return Geometry().TableTop - table_strip.Top; }

  // The milliseconds the ticks slept since the last call.
  std::uint32_t Slept() { return TakeSlept(desktop.Clock()); }

  SimDesktop desktop{1920, 1080};
  TForm1 form{desktop};
  std::unique_ptr<SimulatedGame> game;
  Rect hand;
  Rect table_strip;
  int hw = 0, hh = 0, tw = 0, th = 0;
};

std::vector<Card> SomeCards(int n) {
  std::vector<Card> deck = ShuffledDeck(7);
  std::vector<Card> cards(deck.begin(), deck.begin() + n);
  SortForDisplay(cards);
  return cards;
}

// A fanned hand of n cards whose card i has its left border on hand strip
// column `column`; raised cards stand at the landlord's cards' height.
void HandAt(Bench& b, int n, int i, int column, bool raised = false) {
  b.Table().Hand = SomeCards(n);
  b.Table().RaisedIndices.clear();
  for (int k = 0; raised && k < n; ++k)
    b.Table().RaisedIndices.push_back(k);
  TableGeometry& g = b.Geometry();
  g.HandCentreX = b.hand.Left + column - g.FannedCardX(0, n, i);
  b.Table().Invalidate();
}

// A left play of n cards whose first card's left border lies on table strip
// column `column`.
void LeftPlayAt(Bench& b, int n, int column) {
  b.Table().LeftPlay = SomeCards(n);
  b.Geometry().LeftPlayX = b.table_strip.Left + column;
  b.Table().Invalidate();
}

// A right play of n cards whose last card's right border lies on table strip
// column `column`.
void RightPlayEndingAt(Bench& b, int n, int column) {
  b.Table().RightPlay = SomeCards(n);
  b.Geometry().RightPlayEnd = b.table_strip.Left + column + 1;
  b.Table().Invalidate();
}

// The round's state before the tick.
enum class From {
  kStart,           // nothing read
  kLandlordLooked,  // the dealt hand read, the landlord's cards looked for
  kArmed,           // plays under way, the new-round check armed
  kLineSearched,    // plays under way, the table's row not found yet
  kLineFound,       // plays under way, the table's row at the drawn plays' line
};

enum class Tick { kFast, kSlow };

struct EdgeCase {
  const char* Name;
  From State;
  Tick Run;
  // Draws the table with the thing on the edge (past 0) or one pixel
  // outside it (past 1).
  void (*Draw)(Bench&, int past);
  // What the tick decided: true where it took what lay on the edge.
  bool (*Took)(Bench&);
};

void TakeUp(Bench& b, From from) {
  if (from == From::kStart) return;
  Round r;
  r.GameWindow = b.game->Window();
  r.HandRead = true;
  r.HandLineY = b.HandLine();
  r.CardPitch = b.Geometry().CardPitch;
  r.Jokers.RefGlyphHeight = 16;
  r.LandlordCardsDone = from != From::kLandlordLooked;
  r.RoundArmed = from == From::kArmed;
  r.TableLineY = from == From::kLineFound ? b.TableLine() : 0;
  b.form.Tracker.TakeUpRound(r);
  b.form.Timer2.SetEnabled(true);
}

// The pairs of a card's top border in its row: the border runs from the
// card's second column to its last but one, the face under it.
int TopBorderPairs(Bench& b) {
  return b.Geometry().CardWidth - 2;
}

const EdgeCase kCases[] = {
    // The dealt hand: 17 left borders from 6 % of the width to 20 pixels
    // from the right end. A wider pitch keeps the hand's top line within
    // the top line's region when the hand starts at its left end.
    {"the dealt hand's last card on the edges' last column (W - 20)", From::kStart, Tick::kFast,
     [](Bench& b, int past) { HandAt(b, 17, 16, b.hw - 20 + past); },
     [](Bench& b) { return b.form.LastReport().HandReading().EdgeCount == 17; }},
    {"the dealt hand's first card on the edges' first column (6 %)", From::kStart, Tick::kFast,
     [](Bench& b, int past) {
       b.Geometry().CardPitch = 26;
       HandAt(b, 17, 0, Percent(b.hw, 6) - past);
     },
     [](Bench& b) { return b.form.LastReport().HandReading().EdgeCount == 17; }},
    // The hand's top line: 61 pairs of a border pixel over a face pixel in
    // a row, from 58 % of the width to 20 pixels from the right end, rows 10
    // to half the strip's height.
    {"a lone card's top border with its 61st pair on the top line's last column (W - 20)",
     From::kStart, Tick::kFast,
     [](Bench& b, int past) { HandAt(b, 1, 0, b.hw - 20 - 60 - 1 + past); },
     [](Bench& b) { return b.State().HandLineY > 0; }},
    {"a lone card's top border with its 61st pair on the top line's first column (58 %)",
     From::kStart, Tick::kFast,
     [](Bench& b, int past) { HandAt(b, 1, 0, Percent(b.hw, 58) + 60 - TopBorderPairs(b) - past); },
     [](Bench& b) { return b.State().HandLineY > 0; }},
    {"the hand's top line on the top line's first row (10)", From::kStart, Tick::kFast,
     [](Bench& b, int past) {
       // Clear of the new-round check, which looks under row 0 before a
       // line is known.
       b.Geometry().HandTop = b.hand.Top + 10 - past;
       HandAt(b, 17, 0, Percent(b.hw, 25) + 10);
     },
     [](Bench& b) { return b.State().HandLineY == b.HandLine(); }},
    {"the hand's top line on the top line's last row (H / 2)", From::kStart, Tick::kFast,
     [](Bench& b, int past) {
       b.Geometry().HandTop = b.hand.Top + b.hh / 2 + past;
       HandAt(b, 17, 0, Percent(b.hw, 6) + 40);
     },
     [](Bench& b) { return b.State().HandLineY == b.HandLine(); }},
    // The new-round check: a left border from 2 % to 25 % of the width,
    // under the hand's line.
    {"a lone card on the new-round check's last column (25 %)", From::kArmed, Tick::kFast,
     [](Bench& b, int past) { HandAt(b, 1, 0, Percent(b.hw, 25) + past); },
     [](Bench& b) { return !b.State().HandRead && b.Slept() == 200; }},
    {"a lone card on the new-round check's first column (2 %)", From::kArmed, Tick::kFast,
     [](Bench& b, int past) { HandAt(b, 1, 0, Percent(b.hw, 2) - past); },
     [](Bench& b) { return !b.State().HandRead && b.Slept() == 200; }},
    // The landlord's cards: their top line from row 5 to 5 rows above the
    // hand's, and 3 left borders from 2 % of the width to 10 pixels from the
    // right end. A wider pitch gives the three a top line of 61 pairs left
    // of the region's end.
    {"the landlord's third card on the edges' last column (W - 10)", From::kLandlordLooked,
     Tick::kFast,
     [](Bench& b, int past) {
       b.Geometry().CardPitch = 32;
       HandAt(b, 3, 2, b.hw - 10 + past, true);
     },
     [](Bench& b) { return b.form.LastReport().HandReading().EdgeCount == 3; }},
    {"the landlord's first card on the edges' first column (2 %)", From::kLandlordLooked,
     Tick::kFast, [](Bench& b, int past) { HandAt(b, 3, 0, Percent(b.hw, 2) - past, true); },
     [](Bench& b) { return b.form.LastReport().HandReading().EdgeCount == 3; }},
    {"the landlord's cards' top line 5 rows above the hand's", From::kLandlordLooked, Tick::kFast,
     [](Bench& b, int past) {
       b.Geometry().RaisedTop = b.Geometry().HandTop - 5 + past;
       HandAt(b, 3, 0, Percent(b.hw, 40), true);
     },
     [](Bench& b) {
       return b.form.LastReport().HandReading().LineY == b.Geometry().RaisedTop - b.hand.Top;
     }},
    // The table's row: a top line from column 10 to 20 pixels from the
    // right end, rows 10 to 36 % of the strip's height.
    {"a play's top line on the row search's last row (36 %)", From::kLineSearched, Tick::kSlow,
     [](Bench& b, int past) {
       b.Geometry().TableTop = b.table_strip.Top + Percent(b.th, 36) + past;
       LeftPlayAt(b, 1, Percent(b.tw, 6));
     },
     [](Bench& b) { return b.State().TableLineY == b.TableLine(); }},
    {"a lone card's top border with its 61st pair on the row search's last column (W - 20)",
     From::kLineSearched, Tick::kSlow,
     [](Bench& b, int past) { LeftPlayAt(b, 1, b.tw - 20 - 60 - 1 + past); },
     [](Bench& b) { return b.State().TableLineY > 0; }},
    {"a lone card's top border with its 61st pair on the row search's first column (10)",
     From::kLineSearched, Tick::kSlow,
     [](Bench& b, int past) { LeftPlayAt(b, 1, 10 + 60 - TopBorderPairs(b) - past); },
     [](Bench& b) { return b.State().TableLineY > 0; }},
    // The row is searched again while it lies at row 10 or above, and kept
    // once below: found at 10 (or 11), then drawn at 20.
    {"the table's row found at row 10, searched again", From::kLineSearched, Tick::kSlow,
     [](Bench& b, int past) {
       b.Geometry().TableTop = b.table_strip.Top + 10 + past;
       LeftPlayAt(b, 1, Percent(b.tw, 6));
       b.form.Timer2Timer();
       b.Geometry().TableTop = b.table_strip.Top + 20;
       b.Table().Invalidate();
     },
     [](Bench& b) { return b.State().TableLineY == 20; }},
    // The left play's outer card: a left border from 3 % to 15 % of the
    // strip's width. Seen, its count waits 200 ms.
    {"the left play's card on its region's last column (15 %)", From::kLineFound, Tick::kSlow,
     [](Bench& b, int past) { LeftPlayAt(b, 1, Percent(b.tw, 15) + past); },
     [](Bench& b) { return b.State().Left.CountSeen == 1 && b.Slept() == 200; }},
    {"the left play's card on its region's first column (3 %)", From::kLineFound, Tick::kSlow,
     [](Bench& b, int past) { LeftPlayAt(b, 1, Percent(b.tw, 3) - past); },
     [](Bench& b) { return b.State().Left.CountSeen == 1 && b.Slept() == 200; }},
    // The right play's outer card: the rightmost card's right border from
    // 20 pixels from the strip's right end leftward, then its left border
    // at least 51 columns left of it, as far as one column left of 74 % of
    // the width. A right border past the region leaves the search from the
    // left, which finds the play's first card: one card traced, not two.
    {"the right play's last right border on its region's last column (W - 20)", From::kLineFound,
     Tick::kSlow, [](Bench& b, int past) { RightPlayEndingAt(b, 2, b.tw - 20 + past); },
     [](Bench& b) { return b.State().Right.CountSeen == 2; }},
    {"the right play's card one column left of its region (74 % - 1)", From::kLineFound,
     Tick::kSlow,
     [](Bench& b, int past) {
       RightPlayEndingAt(b, 1, Percent(b.tw, 74) - 1 - past + b.Geometry().CardWidth - 1);
     },
     [](Bench& b) { return b.State().Right.CountSeen == 1 && b.Slept() == 200; }},
};

struct TableSize {
  int Width;
  int Height;
};
// The smallest and the largest table the counter takes, and the client's.
constexpr TableSize kSizes[] = {{701, 601}, {754, 683}, {899, 799}};

// Each case as the counter reads, copying the parts, and with both strips
// copied whole: a part that missed a column of a region's edge would show
// as a difference between the two.
TEST(RegionEdges, EachRegionTakesWhatLiesOnItsEdgeAndNothingPastIt) {
  for (const TableSize size : kSizes) {
    for (const EdgeCase& c : kCases) {
      for (const StripCopies copies : {StripCopies::kParts, StripCopies::kWhole}) {
        for (const int past : {0, 1}) {
          SCOPED_TRACE(std::string(c.Name) + (past ? ", one pixel outside" : ", on the edge") +
                       ", table " + std::to_string(size.Width) + " x " +
                       std::to_string(size.Height) +
                       (copies == StripCopies::kParts ? ", parts" : ", whole strips"));
          Bench b(size.Width, size.Height);
          b.form.Tracker.SetStripCopies(copies);
          TakeUp(b, c.State);
          c.Draw(b, past);
          b.Slept();
          if (c.Run == Tick::kFast) {
            b.form.Timer1Timer();
          } else {
            b.form.Timer2Timer();
          }
          EXPECT_EQ(c.Took(b), past == 0);
        }
      }
    }
  }
}

// A glyph box must be more than 5 pixels wide and more than 10 high
// (Right - Left > 5, Bottom - Top > 10). The box is drawn in a white strip:
// the search region's own width gives the box's, and a dark pixel on each
// row from 5 under its top down to the row before the wanted bottom holds
// the bottom search to the first row white across.
struct GlyphCase {
  int Width;   // Right - Left
  int Height;  // Bottom - Top
  bool Cut;
};
constexpr GlyphCase kGlyphCases[] = {
    {5, 11, false},
    {6, 11, true},
    {6, 10, false},
};

TEST(RegionEdges, AGlyphBoxIsCutFrom6ColumnsAnd11RowsOn) {
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE("box of " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
    PixelImage strip(60, 60, MakeColour(255, 255, 255));
    constexpr int kLeft = 10;
    constexpr int kTop = 10;
    for (int y = kTop + 5; y < kTop + c.Height; ++y)
      strip.SetPixel(kLeft + 2, y, MakeColour(0, 0, 0));
    CardSlot slot;
    const bool cut = CutGlyph(slot, {strip, strip}, Rect{kLeft, kTop, kLeft + c.Width, kTop + 33});
    EXPECT_EQ(slot.GlyphRect, (Rect{kLeft, kTop, kLeft + c.Width, kTop + c.Height}));
    EXPECT_EQ(cut, c.Cut);
  }
}

}  // namespace
}  // namespace qv::table

// Each look copies only the part of its strip that the round's state lets
// the tick read. Played side by side with ticks that copy both strips whole,
// as before there were parts, and with ticks whose parts lie in noise (what
// a look did not copy is overwritten with noise at every look), the counter
// must take every decision alike: after every tick of rounds that pass
// through every state of a round (waiting for the deal, the deal read, the
// landlord's cards looked for, the table's row not yet found, plays counted,
// a new round), with the table moved, covered and hidden, at the smallest
// and largest table sizes, the round, what the counter sees, its columns
// and its waits are the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"
#include "testing/table/table_colours.h"
#include "tracking/regions.h"

namespace qv {
namespace {

using table::SimulatedGame;

// What the counter is after a tick.
struct AfterTick {
  SimTime At = 0;
  int Timer = 0;
  Round State;
  Sight Seen;
  TallyColumns Shown;
  std::size_t Sleeps = 0;
  friend bool operator==(const AfterTick&, const AfterTick&) = default;
};

class TickLog : public PlatformClient {
 public:
  TickLog(TForm1& form, SimDesktop& desktop) : form_(form), desktop_(desktop) {}
  void OnTimer(int id) override {
    form_.OnTimer(id);
    Ticks.push_back(AfterTick{desktop_.Clock().Now(), id, form_.Tracker.CurrentRound(),
                              form_.LastSight(), form_.Display.Shown(),
                              desktop_.Clock().Sleeps().size()});
  }
  void OnMainWindowClick(int x, int y) override { form_.OnMainWindowClick(x, y); }
  void OnMainWindowClose() override { form_.OnMainWindowClose(); }
  std::vector<AfterTick> Ticks;

 private:
  TForm1& form_;
  SimDesktop& desktop_;
};

// What a case does to the desktop besides the table's script, the same in
// every run.
using Stage = std::function<void(SimDesktop&, SimulatedGame&)>;

struct Case {
  const char* Name;
  std::uint64_t Seed;
  table::ScriptOptions Options;
  Stage Disturb;
};

std::vector<AfterTick> Play(const Case& c, StripCopies copies) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  form.Tracker.SetStripCopies(copies);
  TickLog log(form, desktop);
  desktop.Clock().SetClient(&log);
  SimulatedGame game(desktop, c.Options.TableWidth, c.Options.TableHeight);
  const std::vector<table::Event> script = table::MakeScript(c.Seed, c.Options);
  game.Schedule(script, 1000);
  if (c.Disturb) c.Disturb(desktop, game);
  desktop.Clock().RunUntil(1000 + script.back().Time + 3000);
  return log.Ticks;
}

table::ScriptOptions Rounds(int rounds, int landlord, int width = 754, int height = 683) {
  table::ScriptOptions options;
  options.Rounds = rounds;
  options.Landlord = landlord;
  options.TableWidth = width;
  options.TableHeight = height;
  return options;
}

// Another window over a screen point from one time to another.
void CoverAt(SimDesktop& desktop, int x, int y, SimTime from, SimTime to) {
  desktop.Clock().ScheduleAt(from, [&desktop, x, y, to] {
    const WindowHandle cover = desktop.Screen().AddWindow({x - 5, y - 5, x + 5, y + 5});
    desktop.Clock().ScheduleAt(to, [&desktop, cover] { desktop.Screen().DestroyWindow(cover); });
  });
}

const Case kCases[] = {
    {"two rounds, the user the landlord", 11, Rounds(2, 0), {}},
    {"two rounds, the left opponent the landlord", 12, Rounds(2, 1), {}},
    {"two rounds, the right opponent the landlord", 13, Rounds(2, 2), {}},
    {"the smallest table", 14, Rounds(1, -1, 701, 601), {}},
    {"the largest table", 15, Rounds(1, -1, 899, 799), {}},
    {"the table moved every two seconds", 16, Rounds(2, -1),
     [](SimDesktop& desktop, SimulatedGame& game) {
       for (SimTime t = 2000; t < 120000; t += 2000) {
         desktop.Clock().ScheduleAt(
             t, [&desktop, &game] { desktop.Screen().MoveWindowBy(game.Window(), 7, -3); });
       }
     }},
    {"the hand, a table probe covered, the table hidden", 17, Rounds(2, -1),
     [](SimDesktop& desktop, SimulatedGame& game) {
       Rect r;
       desktop.GetWindowRect(game.Window(), r);
       const ScreenPoint hand = HandProbe(r);
       const ScreenPoint left = LeftTableProbe(r);
       for (SimTime t = 3000; t < 120000; t += 9000) {
         CoverAt(desktop, hand.X, hand.Y, t, t + 1500);
         CoverAt(desktop, left.X, left.Y, t + 4000, t + 5500);
         desktop.Clock().ScheduleAt(t + 7000, [&desktop, &game] {
           desktop.Screen().SetWindowVisible(game.Window(), false);
         });
         desktop.Clock().ScheduleAt(t + 8000, [&desktop, &game] {
           desktop.Screen().SetWindowVisible(game.Window(), true);
         });
       }
     }},
};

TEST(StripParts, TheTicksDecideAsWithWholeStripsInEveryStateOfARound) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::vector<AfterTick> whole = Play(c, StripCopies::kWhole);
    ASSERT_GT(whole.size(), 100u);
    // The runs pass through the states the parts differ in.
    bool dealt = false, landlord_wait = false, unsettled_line = false, plays = false;
    for (const AfterTick& t : whole) {
      dealt |= t.State.HandRead;
      landlord_wait |= t.State.HandRead && !t.State.LandlordCardsDone;
      unsettled_line |= t.State.HandRead && t.State.TableLineY <= 10;
      plays |= t.State.Left.PlayTaken || t.State.Right.PlayTaken;
    }
    EXPECT_TRUE(dealt && landlord_wait && unsettled_line && plays);
    for (const StripCopies copies : {StripCopies::kParts, StripCopies::kPartsInNoise}) {
      const std::vector<AfterTick> parts = Play(c, copies);
      ASSERT_EQ(parts.size(), whole.size());
      for (std::size_t i = 0; i < whole.size(); ++i) {
        ASSERT_TRUE(parts[i] == whole[i])
            << (copies == StripCopies::kParts ? "parts" : "parts in noise") << ": tick " << i
            << " (timer " << whole[i].Timer << " at " << whole[i].At << " ms) differs";
      }
    }
  }
}

// A dealt hand whose first card sends the glyph search to its fallback: a
// dark mark along the top row of card 0's glyph region (strip row line + 2,
// columns edge + 1 to edge + 11) leaves none of the region's first 11
// columns white from its top, so the left search keeps column 0 and the
// bottom search walks each row from the strip's column 0; a white mark on
// columns 0 to 11, rows line + 8 to line + 11, is what it finds there. Read
// from whole strips, card 0's glyph box is (0, 58, 150, 66), too low for a
// rank glyph: the hand is refused, with the 100 ms wait. A look that did
// not copy column 0 read other pixels there and took the hand.
struct MarkedTick {
  Round State;
  Sight Seen;
  TallyColumns Shown;
  std::uint32_t Slept = 0;
  Rect FirstGlyphBox;
  friend bool operator==(const MarkedTick&, const MarkedTick&) = default;
};

std::vector<table::Card> HandOfSeed11() {
  std::vector<table::Card> hand = table::ShuffledDeck(11);
  hand.resize(17);
  table::SortForDisplay(hand);
  return hand;
}

// The hand's line and card 0's edge, as the counter finds them in the
// unmarked hand.
RowReading PlainReading() {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  SimulatedGame game(desktop, 754, 683);
  game.Table().Hand = HandOfSeed11();
  game.Table().Invalidate();
  form.Timer1Timer();
  EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
  return form.LastReport().HandReading();
}

MarkedTick FirstTickOverMarkedHand(StripCopies copies) {
  const RowReading plain = PlainReading();
  const std::int32_t line = plain.LineY;
  const std::int32_t edge = plain.Cards[0].EdgeX;
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  form.Tracker.SetStripCopies(copies);
  SimulatedGame game(desktop, 754, 683);
  table::GameTable& drawn = game.Table();
  drawn.Hand = HandOfSeed11();
  drawn.Invalidate();
  // The strip in window pixels.
  const Rect strip = HandStripRect(Rect{0, 0, 754, 683});
  desktop.Screen().SetWindowPainter(
      game.Window(), [&drawn, strip, line, edge](const Rect& area, PixelImage& out) {
        drawn.DrawArea(area, out);
        const auto paint = [&](int x, int y, Colour colour) {
          out.SetPixel(strip.Left + x - area.Left, strip.Top + y - area.Top, colour);
        };
        for (int x = edge + 1; x <= edge + 11; ++x)
          paint(x, line + 2, table::kCardBorder);
        for (int y = line + 8; y <= line + 11; ++y) {
          for (int x = 0; x <= 11; ++x)
            paint(x, y, table::kWhite);
        }
      });
  form.Timer1Timer();
  MarkedTick tick{form.Tracker.CurrentRound(), form.LastSight(), form.Display.Shown(), 0,
                  form.LastReport().HandReading().Cards[0].GlyphBox};
  for (const auto& sleep : desktop.Clock().Sleeps())
    tick.Slept += sleep.Milliseconds;
  return tick;
}

TEST(StripParts, AGlyphSearchFallingBackToColumn0ReadsAsFromTheWholeStrip) {
  const MarkedTick whole = FirstTickOverMarkedHand(StripCopies::kWhole);
  EXPECT_FALSE(whole.State.HandRead);
  EXPECT_EQ(whole.Slept, 100u);
  EXPECT_EQ(whole.FirstGlyphBox, (Rect{0, 58, 150, 66}));
  EXPECT_EQ(whole.Shown, table::FreshTruth());
  for (const StripCopies copies : {StripCopies::kParts, StripCopies::kPartsInNoise}) {
    EXPECT_TRUE(FirstTickOverMarkedHand(copies) == whole)
        << (copies == StripCopies::kParts ? "parts" : "parts in noise");
  }
}

// The parts themselves: the look of a locked round reads a small band at
// the hand's left end, and the slow tick a band under the table's row;
// before the deal, and while the landlord's cards are looked for, the hand
// strip's look takes most of it, never the rows above row 5. Wherever a
// glyph may be cut, its search may fall back to the strip's column 0.
TEST(StripParts, TheLooksOfEachStateTakeTheirBand) {
  Round locked;
  locked.HandRead = locked.LandlordCardsDone = true;
  locked.HandLineY = 40;
  locked.TableLineY = 25;
  locked.CardPitch = 19;
  EXPECT_EQ(HandLookPart(locked, 633, 148), (Rect{12, 45, 160, 81}));
  EXPECT_EQ(TableLookPart(locked, 626, 82), (Rect{0, 25, 626, 66}));

  Round landlord = locked;
  landlord.LandlordCardsDone = false;
  EXPECT_EQ(HandLookPart(landlord, 633, 148), (Rect{0, 5, 633, 81}));

  const Round fresh;
  EXPECT_EQ(HandLookPart(fresh, 633, 148), (Rect{0, 5, 633, 115}));
  // Without a pitch, a trace may reach any column; without a row, the row's
  // search and whatever lies under any line it may find.
  Round unsettled = locked;
  unsettled.TableLineY = 0;
  unsettled.CardPitch = 0;
  EXPECT_EQ(TableLookPart(unsettled, 626, 82), (Rect{0, 10, 626, 70}));

  // A line far outside the strip, or a strip of nothing, reads nothing.
  Round far = locked;
  far.HandLineY = 1 << 30;
  EXPECT_EQ(HandLookPart(far, 633, 148), Rect{});
  EXPECT_EQ(HandLookPart(locked, 0, 148), Rect{});
  EXPECT_EQ(TableLookPart(locked, 626, 0), Rect{});
}

}  // namespace
}  // namespace qv

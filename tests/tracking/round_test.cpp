// Whole rounds on the simulated game table, in virtual time: after every
// event the counter's three columns must show what the table's truth says,
// and the platform must have the window's present picture.
#include <gtest/gtest.h>

#include <memory>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace qv::table {
namespace {

struct RoundCase {
  std::uint64_t Seed;
  int Rounds;
  int Landlord;  // -1 at random
  int ScreenWidth, ScreenHeight;
  int Width, Height;
  int Left, Top;  // SimulatedGame::kCentred for centred
};

std::string Describe(const RoundCase& c) {
  return "seed " + std::to_string(c.Seed) + ", window " + std::to_string(c.Width) + "x" +
         std::to_string(c.Height) + " on " + std::to_string(c.ScreenWidth) + "x" +
         std::to_string(c.ScreenHeight);
}

// Plays the script event by event from `start` on the desktop's clock and
// compares the display with the truth just before each next event. Returns
// the number of comparisons made.
int PlayAndCompare(SimDesktop& desktop, const TForm1& form, SimulatedGame& game,
                   const std::vector<Event>& script, SimTime start, const std::string& what) {
  int compared = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    desktop.Clock().RunUntil(start + script[i].Time - 1);
    if (ExpectSettledBefore(script, i)) {
      const Truth shown = ReadCounter(form);
      const Truth& truth = game.Table().Expected();
      EXPECT_EQ(shown, truth) << what << ", before event " << i << " at " << script[i].Time << "\n"
                              << FormatColumns(shown, truth);
      if (shown != truth) return compared;
      // And the platform shows the form as it is now, also where the ticks
      // handed it the last rendering again.
      EXPECT_EQ(desktop.Screen().MainWindowClient(), form.RenderClient())
          << what << ", before event " << i;
      ++compared;
    }
    game.ApplyNow(script[i]);
  }
  return compared;
}

int PlayAndCompare(const RoundCase& c) {
  SimDesktop desktop(c.ScreenWidth, c.ScreenHeight);
  TForm1 form(desktop);
  form.Create();
  SimulatedGame game(desktop, c.Width, c.Height, c.Left, c.Top);
  ScriptOptions options;
  options.Rounds = c.Rounds;
  options.Landlord = c.Landlord;
  options.TableWidth = c.Width;
  options.TableHeight = c.Height;
  return PlayAndCompare(desktop, form, game, MakeScript(c.Seed, options), 1000, Describe(c));
}

TEST(WholeRounds, DisplayFollowsTheTruthAfterEveryEvent) {
  const int centred = SimulatedGame::kCentred;
  const RoundCase cases[] = {
      {1, 2, -1, 1366, 768, 754, 683, centred, centred},
      {2, 1, 0, 1366, 768, 754, 683, centred, centred},  // the user is landlord
      {3, 1, 1, 1366, 768, 754, 683, centred, centred},  // the right opponent is
      {4, 1, 2, 1366, 768, 754, 683, centred, centred},  // the left opponent is
      {5, 1, 0, 1366, 768, 701, 601, 400, 100},
      {6, 1, -1, 1366, 768, 899, 767, 100, 0},  // clear of the counter window
      {7, 1, 0, 1920, 1080, 899, 799, 700, 300},
      {8, 1, -1, 1920, 1080, 701, 799, 900, 200},
      {9, 1, 0, 1920, 1080, 899, 601, 600, 400},
      {10, 3, -1, 1920, 1080, 754, 683, centred, centred},
  };
  for (const RoundCase& c : cases) {
    const int compared = PlayAndCompare(c);
    EXPECT_GT(compared, 3) << Describe(c);
  }
}

// Two rounds in one window, resized between them: what the first round
// measured (the card pitch, the reference glyph height, the table's line)
// must not carry over into the second. The larger window goes first: its
// glyphs are 18 pixels high and its pitch 22, the smaller one's 16 and 19,
// so a kept height would take every rank glyph of the second round for a
// joker's and a kept pitch would lose all but the outer card of a play.
TEST(WholeRounds, ARoundAtAnotherWindowSizeAfterTheFirst) {
  struct Round {
    std::uint64_t Seed;
    int Width, Height;
  };
  const Round rounds[] = {{12, 899, 799}, {13, 754, 683}};
  SimDesktop desktop(1920, 1080);
  TForm1 form(desktop);
  form.Create();
  SimulatedGame game(desktop, rounds[0].Width, rounds[0].Height);
  SimTime start = 1000;
  for (const Round& round : rounds) {
    const int left = (desktop.ScreenWidth() - round.Width) / 2;
    const int top = (desktop.ScreenHeight() - round.Height) / 2;
    desktop.Screen().SetWindowRect(game.Window(),
                                   Rect{left, top, left + round.Width, top + round.Height});
    game.Table().Resize(round.Width, round.Height);
    ScriptOptions options;
    options.TableWidth = round.Width;
    options.TableHeight = round.Height;
    const std::vector<Event> script = MakeScript(round.Seed, options);
    const std::string what = "round at " + std::to_string(round.Width) + "x" +
                             std::to_string(round.Height) + ", seed " + std::to_string(round.Seed);
    EXPECT_GT(PlayAndCompare(desktop, form, game, script, start, what), 3) << what;
    start += script.back().Time + 2000;
  }
}

// The game window closes and the next round is played in a new window of
// another size and place, whose table shows empty first. Where the new hand
// shows whole at once (a client that reconnects, or joins a table whose
// deal is over), the new-round check never sees the deal begin. The columns
// keep the last round's counts until the new dealt hand is read, then show
// the new round alone: its landlord's cards and plays read at the new
// window's lines.
TEST(WholeRounds, ANewWindowStartsANewRound) {
  struct Case {
    const char* What;
    std::uint64_t Seed;
    int Landlord;        // -1 at random
    double PlayedShare;  // of the first round's events played before the close
    int DealInterval;    // of the new round; 0: the hand shows whole at once
  };
  const Case cases[] = {
      {"closed between rounds", 21, -1, 1.0, 0},
      {"closed in the middle of a round", 22, -1, 0.5, 0},
      {"the user landlord in both rounds", 23, 0, 1.0, 0},
      {"the user landlord, closed mid-round", 24, 0, 0.4, 0},
      {"a new deal dealt card by card", 25, 0, 0.6, 120},
  };
  for (const Case& c : cases) {
    SimDesktop desktop(1920, 1080);
    TForm1 form(desktop);
    form.Create();
    ScriptOptions first_options;
    first_options.Landlord = c.Landlord;
    first_options.TableWidth = 899;
    first_options.TableHeight = 799;
    auto first = std::make_unique<SimulatedGame>(desktop, 899, 799);
    std::vector<Event> script = MakeScript(c.Seed, first_options);
    script.resize(static_cast<std::size_t>(static_cast<double>(script.size()) * c.PlayedShare));
    PlayAndCompare(desktop, form, *first, script, 1000, c.What);
    SimTime now = 1000 + script.back().Time + 1000;
    desktop.Clock().RunUntil(now);
    const Truth last_round = ReadCounter(form);
    ASSERT_NE(last_round, FreshTruth()) << c.What;
    desktop.Screen().DestroyWindow(first->Window());

    // An empty table in a new window, smaller and off the old one's place.
    SimulatedGame second(desktop, 754, 683, 700, 250);
    desktop.Clock().RunUntil(now += 1500);
    EXPECT_EQ(ReadCounter(form), last_round) << c.What << ": the last round's counts stay";

    ScriptOptions options;
    options.Landlord = c.Landlord;
    options.DealInterval = c.DealInterval;
    const std::vector<Event> next = MakeScript(c.Seed + 100, options);
    EXPECT_GT(PlayAndCompare(desktop, form, second, next, now, c.What), 3) << c.What;
    desktop.Clock().RunUntil(now + next.back().Time + 1000);
    EXPECT_EQ(ReadCounter(form), second.Table().Expected()) << c.What;
  }
}

}  // namespace
}  // namespace qv::table

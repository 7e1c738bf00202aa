// Whole rounds on the simulated game table, in virtual time: after every
// event the counter's three columns must show what the table's truth says,
// and the platform must have the window's present picture.
#include <gtest/gtest.h>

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
    desktop.RunUntil(start + script[i].Time - 1);
    if (ExpectSettledBefore(script, i)) {
      const Truth shown = ReadCounter(form);
      const Truth& truth = game.Table().Expected();
      EXPECT_EQ(shown, truth) << what << ", before event " << i << " at " << script[i].Time << "\n"
                              << FormatColumns(shown, truth);
      if (shown != truth) return compared;
      // And the platform shows the form as it is now, also where the ticks
      // handed it the last rendering again.
      EXPECT_EQ(desktop.MainWindowClient(), form.RenderClient()) << what << ", before event " << i;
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
    desktop.SetWindowRect(game.Window(), Rect{left, top, left + round.Width, top + round.Height});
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

}  // namespace
}  // namespace qv::table

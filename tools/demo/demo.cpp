// The main job without a display: the counter runs against a built-in
// simulated round on the simulated desktop. After each event of the round it
// prints what the counter shows (three columns of 15 rows) beside the truth,
// and it saves pictures of the counter window and of the game table at a few
// moments.
//
//   demo [OUTPUT_FOLDER] [SEED]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sim_desktop.h"
#include "resources/png_io.h"
#include "testing/table/simulated_game.h"

namespace {

using namespace qv;
using namespace qv::table;

// Turns an event into the line of text that main prints above the columns. Cases that concern one
// player put the seat in front; the deal and the end of the round name nobody.
std::string Describe(const Event& event) {
  // Indexed by the numeric value of Seat, so the order here must follow that enum.
  static const char* const kSeats[] = {"you", "right opponent", "left opponent"};
  std::string cards;
  // Each name brings its own leading space, so the cases below append the list directly, and an
  // event without cards adds nothing.
  for (const Card& c : event.Cards)
    cards += std::string(" ") + CardName(c.Rank);
  const char* seat = kSeats[static_cast<int>(event.Who)];
  switch (event.Kind) {
    case EventKind::kClearTable:
      return "table cleared";
    case EventKind::kDealCard:
      return "dealt:" + cards;
    case EventKind::kDealDone:
      return "dealt:" + cards + " (your 17 cards are complete)";
    case EventKind::kLandlordChosen:
      return std::string("landlord: ") + seat + ", extra cards" + cards;
    case EventKind::kLandlordLowered:
      return "your extra cards sink into the hand";
    case EventKind::kPlay:
      return std::string(seat) + " play" + cards;
    case EventKind::kPass:
      return std::string(seat) + " pass";
    case EventKind::kPlayCleared:
      return std::string(seat) + "'s play taken off the table";
    case EventKind::kRoundOver:
      return "round over";
  }
  return "?";
}

// Cuts the window's rectangle out of the simulated screen and writes it as a PNG. Without a
// rectangle it returns silently, and the "saved" line appears only when the write succeeded.
void SaveWindow(SimDesktop& desktop, WindowHandle window, const std::string& path) {
  Rect rect;
  if (!desktop.GetWindowRect(window, rect)) return;
  PixelImage picture;
  desktop.Screen().CaptureScreenRect(rect, picture);
  if (WritePng(path, picture)) std::printf("   saved %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "demo-output";
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2026;
  // An existing folder is fine; a failure throws and ends the program.
  std::filesystem::create_directories(out);

  // Declared before the form and the game, which are both built on it, so it is destroyed after
  // them.
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  SimulatedGame game(desktop, 754, 683);
  ScriptOptions options;
  options.Landlord = 0;  // the user is landlord: the extra cards show raised
  const std::vector<Event> script = MakeScript(seed, options);

  std::printf(
      "QuorvaJJ记牌器 demo: one simulated round (seed %llu) on a 1366 x 768 desktop,\n"
      "game window 754 x 683 at the screen centre, counter at the top right.\n\n",
      static_cast<unsigned long long>(seed));

  const SimTime start = 1000;
  int compared = 0, differing = 0, plays_seen = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    // Stops one millisecond before event i is due, which gives the counter the longest possible
    // time to take in event i - 1. An event at 500 is looked at when the clock reads 1499.
    desktop.Clock().RunUntil(start + script[i].Time - 1);
    if (i > 0) {
      const Event& done = script[i - 1];
      const bool quiet = done.Kind == EventKind::kDealCard || done.Kind == EventKind::kClearTable;
      if (!quiet) {
        const Truth shown = ReadCounter(form);
        // Must be read before ApplyNow below moves the table on to event i.
        const Truth& truth = game.Table().Expected();
        // A look taken soon after a change may find the counter still
        // settling on it.
        const bool settled = ExpectSettledBefore(script, i);
        if (settled) {
          ++compared;
          if (shown != truth) ++differing;
        }
        // The time printed is that of the event, not of the look: an event at 2500 shows as 3.5 s.
        std::printf("t=%6.1f s  %s%s\n%s\n", (start + done.Time) / 1000.0, Describe(done).c_str(),
                    settled ? "" : "  (next event follows at once: still settling)",
                    FormatColumns(shown, truth).c_str());
        const bool opponent_play = done.Kind == EventKind::kPlay && done.Who != Seat::kUser;
        if (opponent_play) ++plays_seen;
        // plays_seen stays at 4 until the next opponent play, so opponent_play is tested too;
        // otherwise events in between would save the mid-round pictures again.
        if (done.Kind == EventKind::kDealDone || done.Kind == EventKind::kLandlordChosen ||
            (opponent_play && plays_seen == 4) || done.Kind == EventKind::kRoundOver) {
          const std::string tag = done.Kind == EventKind::kDealDone         ? "1-dealt"
                                  : done.Kind == EventKind::kLandlordChosen ? "2-landlord"
                                  : done.Kind == EventKind::kRoundOver      ? "4-round-over"
                                                                            : "3-mid-round";
          SaveWindow(desktop, desktop.Screen().MainWindow(), out + "/counter-" + tag + ".png");
          SaveWindow(desktop, game.Window(), out + "/table-" + tag + ".png");
        }
      }
    }
    // Comes last in the pass, so the look at this event falls in the next one; the script's final
    // event is applied without a look.
    game.ApplyNow(script[i]);
  }
  std::printf("%d looks compared, %d differed from the truth.\n", compared, differing);
  std::printf("rounds exact: %d/1\n", differing == 0 ? 1 : 0);
  // The exit code is 0 only when no settled look differed; unsettled looks are printed but don't
  // count.
  return differing == 0 ? 0 : 1;
}

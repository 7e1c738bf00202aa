// The pixel reader of the counter's display against the form's own state:
// whatever the tally images' places and visibility say, the rendered client
// area must show the same number of cells. (The end-to-end test reads the
// real window with it through whole rounds.)
#include "testing/e2e/read_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace qv::e2e {
namespace {

TEST(ReadCounterPixels, StartStateShowsEveryCardUnseen) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  const table::Truth shown = ReadCounterPixels(form.RenderClient());
  EXPECT_EQ(shown, table::FreshTruth()) << table::FormatColumns(shown, table::FreshTruth());
}

// Random runs of cards seen, in every column, with resets between rounds:
// the pixels must always say what the tally images' places say.
TEST(ReadCounterPixels, FollowsTheTallyImagesThroughRandomRounds) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    form.Display.ResetTallyDisplay();
    std::array<int, 15> seen{};  // cards of each rank counted so far
    for (int run = 0; run < 12; ++run) {
      const auto kind = static_cast<RunPlace>(rng() % 4);
      TallyCounts tally{};
      for (int k = 0; k < 15; ++k) {
        const int left = (k < 13 ? 4 : 1) - seen[k];
        const int take = left > 0 ? static_cast<int>(rng() % 4 == 0) * (1 + rng() % left) : 0;
        tally[k] = take;
        seen[k] += take;
      }
      form.Display.ShowTally(kind, tally);
      const table::Truth state = table::ReadCounter(form);
      const table::Truth shown = ReadCounterPixels(form.RenderClient());
      ASSERT_EQ(shown, state) << "round " << round << ", run " << run << "\n"
                              << table::FormatColumns(shown, state);
    }
  }
}

TEST(ReadCounterPixels, CellsCutOffOrMissingCountAsNotThere) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  const PixelImage client = form.RenderClient();

  // An image that ends inside the right column: its last cells are cut off.
  PixelImage cut(kColumnLeft[2] + 50, client.Height());
  Blit(client, cut, 0, 0);
  table::Truth expected = ReadCounterPixels(client);
  EXPECT_EQ(ReadCounterPixels(cut), expected);  // the right column is empty at the start

  PixelImage narrow(kColumnLeft[1] + 50, client.Height());
  Blit(client, narrow, 0, 0);
  const table::Truth shown = ReadCounterPixels(narrow);
  EXPECT_EQ(shown.Unseen[2], 2);   // rank 3: cells at 0 and 20 of the middle column in sight
  EXPECT_EQ(shown.Unseen[14], 1);  // the red joker's one cell

  EXPECT_EQ(ReadCounterPixels(PixelImage()), table::Truth{});
  EXPECT_EQ(VisibleCells(client, 3, 1), 0);
  EXPECT_EQ(VisibleCells(client, 1, 0), 0);
  EXPECT_EQ(VisibleCells(client, 1, 16), 0);
}

}  // namespace
}  // namespace qv::e2e

// The pixel reader of the counter's display against the form's own state:
// whatever the tally images' places and visibility say, the rendered client
// area must show the same number of cells.
#include "tools/e2e/read_counter.h"

#include <gtest/gtest.h>

#include "platform/sim_desktop.h"
#include "tools/table/simulated_game.h"

namespace qv::e2e {
namespace {

TEST(ReadCounterPixels, StartStateShowsEveryCardUnseen) {
  SimDesktop desktop(1366, 768);
  TForm1 form(desktop);
  form.Create();
  const table::Truth shown = ReadCounterPixels(form.RenderClient());
  EXPECT_EQ(shown, table::FreshTruth()) << table::FormatColumns(shown, table::FreshTruth());
}

TEST(ReadCounterPixels, FollowsTheTallyImagesThroughWholeRounds) {
  for (const int landlord : {0, 1, 2}) {
    SimDesktop desktop(1366, 768);
    TForm1 form(desktop);
    form.Create();
    table::SimulatedGame game(desktop, 754, 683);
    table::ScriptOptions options;
    options.Landlord = landlord;
    const auto script = table::MakeScript(40 + landlord, options);
    int changes = 0;
    table::Truth last = table::ReadCounter(form);
    for (const table::Event& event : script) {
      desktop.RunUntil(1000 + event.Time);
      game.ApplyNow(event);
      const table::Truth state = table::ReadCounter(form);
      const table::Truth shown = ReadCounterPixels(form.RenderClient());
      ASSERT_EQ(shown, state) << "landlord seat " << landlord << ", event at " << event.Time << "\n"
                              << table::FormatColumns(shown, state);
      changes += state != last;
      last = state;
    }
    EXPECT_GE(changes, 1) << "landlord seat " << landlord;  // the dealt hand at least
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

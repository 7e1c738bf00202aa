// A look at a strip on the simulated desktop: the whole hand or table strip
// copied and binarised, against the parts that the ticks read in each state
// of a round. The simulated copy costs far less than a copy from a real
// screen, so what differs here is the painting, copying and binarising that
// a smaller part saves.
#include <benchmark/benchmark.h>

#include "capture/capture.h"
#include "imaging/binarize.h"
#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace {

using namespace qv;
using namespace qv::table;

struct Scene {
  SimDesktop desktop{1366, 768};
  SimulatedGame game{desktop, 754, 683};
  Rect window;
  PixelImage colour;
  PixelImage work;
  Scene() {
    const std::vector<Card> deck = ShuffledDeck(7);
    game.Table().Hand.assign(deck.begin(), deck.begin() + 17);
    SortForDisplay(game.Table().Hand);
    game.Table().LeftPlay = {deck[20], deck[21]};
    game.Table().Invalidate();
    window = FindGameWindow(desktop).Bounds;
  }
};

// The old way: the whole strip copied, a work copy made and binarised.
void BM_WholeHandStripCopiedAndBinarised(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    CaptureHandStrip(scene.desktop, scene.window, scene.colour, scene.work);
    BinarizeBitmap(scene.work);
  }
}
BENCHMARK(BM_WholeHandStripCopiedAndBinarised)->Unit(benchmark::kMicrosecond);

void BM_WholeTableStripCopiedAndBinarised(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    CaptureTableStrip(scene.desktop, scene.window, scene.colour, scene.work);
    BinarizeBitmap(scene.work);
  }
}
BENCHMARK(BM_WholeTableStripCopiedAndBinarised)->Unit(benchmark::kMicrosecond);

// A look at a part: the hand strip's new-round band (the look of a locked
// round), most of it (before the deal), all of it; the table strip's band
// under its top line.
void BM_Look(benchmark::State& state, Strip strip, Rect part) {
  Scene scene;
  StripLook look(strip);
  for (auto _ : state)
    look.Look(scene.desktop, scene.window, part, scene.colour, scene.work);
  if (look.WiderLooks() != 0) state.SkipWithError("a look copied more than its part");
}
BENCHMARK_CAPTURE(BM_Look, HandNewRoundBand, Strip::kHand, Rect{12, 46, 160, 82})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Look, HandBeforeTheDeal, Strip::kHand, Rect{12, 5, 633, 115})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Look, HandWhole, Strip::kHand, kWholeStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Look, TableBand, Strip::kTable, Rect{16, 29, 626, 70})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Look, TableWhole, Strip::kTable, kWholeStrip)->Unit(benchmark::kMicrosecond);

}  // namespace

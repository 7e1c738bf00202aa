// The cost of one tick on the simulated desktop, capture included: the
// heaviest fast tick (the dealt hand read and recognised) and the idle ticks
// of a locked window with nothing new. Targets: under 1 ms and 0.3 ms, 1 %
// and 0.3 % of the 100 ms timer.
#include <benchmark/benchmark.h>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace {

using namespace qv;
using namespace qv::table;

std::vector<Card> DealtHand() {
  const std::vector<Card> deck = ShuffledDeck(7);
  std::vector<Card> hand(deck.begin(), deck.begin() + 17);
  SortForDisplay(hand);
  return hand;
}

struct Scene {
  SimDesktop desktop{1366, 768};
  TForm1 form{desktop};
  SimulatedGame game{desktop, 754, 683};
  Scene() {
    form.Create();
    game.Table().Hand = DealtHand();
    game.Table().Invalidate();
  }
};

// The tick that reads the dealt hand: capture, binarise, scan, cut 17
// glyphs, recognise them, move the tally. The state is put back to "waiting
// for the deal" between iterations, outside the timing.
void BM_FastTickReadingTheDealtHand(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.form.ResetRound();
    state.ResumeTiming();
    scene.form.Timer1Timer();
    if (!scene.form.Tracker.CurrentRound().HandRead) state.SkipWithError("hand not read");
  }
}
BENCHMARK(BM_FastTickReadingTheDealtHand)->Unit(benchmark::kMicrosecond);

// A locked window, hand read, play under way, nothing new: the fast tick
// captures and binarises the hand strip and checks for a new round.
void BM_FastTickIdle(benchmark::State& state) {
  Scene scene;
  scene.form.Timer1Timer();
  // A play shows the table's row: the landlord's cards are no longer looked
  // for.
  scene.game.Table().LeftPlay = {Card{7, 0}};
  scene.game.Table().Invalidate();
  scene.form.Timer2Timer();
  if (!scene.form.Tracker.CurrentRound().LandlordCardsDone) state.SkipWithError("no table row");
  for (auto _ : state)
    scene.form.Timer1Timer();
}
BENCHMARK(BM_FastTickIdle)->Unit(benchmark::kMicrosecond);

// The slow tick with the table line known and an empty table.
void BM_SlowTickIdle(benchmark::State& state) {
  Scene scene;
  scene.form.Timer1Timer();
  scene.game.Table().LeftPlay = {Card{7, 0}};
  scene.game.Table().Invalidate();
  scene.form.Timer2Timer();  // finds the table line
  scene.game.Table().LeftPlay.clear();
  scene.game.Table().Invalidate();
  scene.form.Timer2Timer();
  for (auto _ : state)
    scene.form.Timer2Timer();
}
BENCHMARK(BM_SlowTickIdle)->Unit(benchmark::kMicrosecond);

// What follows every tick: the window's pixels handed to the platform,
// rendered anew (after a click, or when the tally moved) and, in the idle
// case, with no control moved since the last rendering.
void BM_RepaintRendered(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    scene.form.Repaint();
}
BENCHMARK(BM_RepaintRendered)->Unit(benchmark::kMicrosecond);

void BM_RepaintAfterIdleTick(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    scene.form.RepaintAfterTick();
}
BENCHMARK(BM_RepaintAfterIdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

// Recognition of a dealt hand: 17 cropped glyphs (both jokers and 15 ranks)
// through RecognizeCards, as the fast tick runs it once a round. Target: well
// under 100 microseconds for the 17 cards, a small share of the 100 ms tick.
//
// RecognizeCards normalises the glyphs in place, so every iteration starts
// from fresh copies. BM_RecognizeDealtHand keeps that copy out of the timing
// (one pause a iteration); BM_RestoreDealtHand times the copy alone and
// BM_RestoreAndRecognizeDealtHand both together, so the pause's own cost can
// be judged.
#include <benchmark/benchmark.h>

#include "recognition/recognize.h"
#include "testing/glyphs/glyph_set.h"

namespace {

struct Hand {
  qv::JokerContext jokers;
  qv::RunRecognition run;
  qv::SlotArray slots;
  qv::SlotArray fresh;
  qv::PixelImage model{20, 20};

  explicit Hand(int size) {
    const int ranks[17] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2};
    for (int i = 0; i < 17; ++i) {
      fresh[i].Glyph = qv::DrawRankGlyph(
          ranks[i], i % 2 == 0 ? qv::InkColour::kRed : qv::InkColour::kBlack, size);
    }
    jokers.RefGlyphHeight = fresh[15].Glyph.Height();
  }

  void Restore() {
    for (int i = 0; i < 17; ++i)
      slots[i].Glyph = fresh[i].Glyph;
  }
};

void BM_RecognizeDealtHand(benchmark::State& bench) {
  Hand hand(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    bench.PauseTiming();
    hand.Restore();
    bench.ResumeTiming();
    hand.run = qv::RecognizeCards(hand.jokers, hand.model, hand.slots, 17);
    benchmark::DoNotOptimize(hand.run.Tally);
  }
  if (hand.run.Tally[0] != 2 || hand.run.Tally[13] != 1 || hand.run.Tally[14] != 1) {
    bench.SkipWithError("the hand was misread");
  }
}
BENCHMARK(BM_RecognizeDealtHand)->Arg(16)->Arg(18)->Unit(benchmark::kMicrosecond);

void BM_RestoreDealtHand(benchmark::State& bench) {
  Hand hand(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    hand.Restore();
    benchmark::DoNotOptimize(hand.slots);
  }
}
BENCHMARK(BM_RestoreDealtHand)->Arg(16)->Arg(18)->Unit(benchmark::kMicrosecond);

void BM_RestoreAndRecognizeDealtHand(benchmark::State& bench) {
  Hand hand(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    hand.Restore();
    hand.run = qv::RecognizeCards(hand.jokers, hand.model, hand.slots, 17);
    benchmark::DoNotOptimize(hand.run.Tally);
  }
}
BENCHMARK(BM_RestoreAndRecognizeDealtHand)->Arg(16)->Arg(18)->Unit(benchmark::kMicrosecond);

}  // namespace

// Image routines on a hand strip of a dealt hand, the size the game client
// shows: binarising (against a plain copy of the same bytes), finding the
// card row's top line and edges, and cutting out the 17 rank glyphs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/binarize.h"
#include "imaging/card_slot.h"
#include "imaging/glyph.h"
#include "imaging/scanners.h"

namespace qv {
namespace {

constexpr int kStripWidth = 633;
constexpr int kStripHeight = 148;
constexpr int kCards = 17;
constexpr int kFirstEdge = 40;
constexpr int kPitch = 31;
constexpr int kCardWidth = 75;  // the last card shows its whole face
constexpr int kLineY = 30;

// White cards with 1-pixel dark borders, each lying over its left neighbour,
// on a green table; a dark or red index glyph in each card's top-left corner,
// its edges smoothed with a grey that no colour rule decides; every pixel
// jittered, as a scaled or compressed capture would be.
PixelImage DealtHandStrip() {
  PixelImage strip(kStripWidth, kStripHeight, MakeColour(40, 110, 70));
  const Colour border = MakeColour(30, 30, 30);
  for (int i = 0; i < kCards; ++i) {
    const int left = kFirstEdge + i * kPitch;
    const int right = left + kCardWidth - 1;
    strip.FillRect(left, kLineY, right + 1, kStripHeight, border);
    strip.FillRect(left + 1, kLineY + 1, right, kStripHeight, MakeColour(255, 255, 255));
    const Colour ink = i % 3 == 0 ? MakeColour(200, 30, 30) : MakeColour(20, 20, 20);
    strip.FillRect(left + 3, kLineY + 5, left + 14, kLineY + 25, MakeColour(140, 140, 140));
    strip.FillRect(left + 4, kLineY + 6, left + 13, kLineY + 24, ink);
    strip.FillRect(left + 4, kLineY + 27, left + 11, kLineY + 34, ink);  // suit pip
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> jitter(-12, 12);
  for (std::uint8_t& byte : strip.Bytes()) {
    const int v = byte + jitter(rng);
    byte = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return strip;
}

// Regions as the hand reader uses them.
Rect TopLineRegion() {
  return Rect{kStripWidth * 58 / 100, 10, kStripWidth - 20, kStripHeight / 2};
}
Rect EdgeRegion(int line_y) {
  return Rect{kStripWidth * 6 / 100, line_y + 5, kStripWidth - 20, line_y + 40};
}

void BM_PlainCopy(benchmark::State& state) {
  const PixelImage strip = DealtHandStrip();
  std::vector<std::uint8_t> buffer(strip.Bytes().size());
  for (auto _ : state) {
    std::memcpy(buffer.data(), strip.Bytes().data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * buffer.size());
}
BENCHMARK(BM_PlainCopy);

// Binarising works in place, so each round first restores the colour bytes
// with the same copy as above; the cost of binarising is the difference.
void BM_CopyAndBinarize(benchmark::State& state) {
  const PixelImage strip = DealtHandStrip();
  PixelImage work = strip;
  for (auto _ : state) {
    std::memcpy(work.Bytes().data(), strip.Bytes().data(), strip.Bytes().size());
    BinarizeBitmap(work);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * strip.Bytes().size());
}
BENCHMARK(BM_CopyAndBinarize);

void BM_TopLineAndEdges(benchmark::State& state) {
  PixelImage work = DealtHandStrip();
  BinarizeBitmap(work);
  SlotArray slots;
  if (FindRowTopLine(work, TopLineRegion()) != kLineY ||
      FindCardEdges(work, EdgeRegion(kLineY), slots) != kCards) {
    state.SkipWithError("the synthetic strip does not show 17 cards");
    return;
  }
  for (auto _ : state) {
    const std::int32_t line = FindRowTopLine(work, TopLineRegion());
    benchmark::DoNotOptimize(FindCardEdges(work, EdgeRegion(line), slots));
  }
}
BENCHMARK(BM_TopLineAndEdges);

void BM_CutSeventeenGlyphs(benchmark::State& state) {
  const PixelImage colour = DealtHandStrip();
  PixelImage work = colour;
  BinarizeBitmap(work);
  SlotArray slots;
  if (FindCardEdges(work, EdgeRegion(kLineY), slots) != kCards) {
    state.SkipWithError("the synthetic strip does not show 17 cards");
    return;
  }
  slots[kCards].EdgeX = slots[kCards - 1].EdgeX + kPitch;
  for (auto _ : state) {
    for (int i = 0; i < kCards; ++i) {
      CardSlot& slot = slots[i];
      slot.GlyphRect = LocateIndexGlyph(
          work, Rect{slot.EdgeX + 1, kLineY + 2, slots[i + 1].EdgeX - 2, kLineY + 35});
      CopyBitmapRect(colour, slot.GlyphRect, slot.Glyph);
      CropToInk(slot.Glyph);
    }
    benchmark::DoNotOptimize(slots[kCards - 1].Glyph.Bytes().data());
  }
  const Rect r = slots[0].GlyphRect;
  if (r.Right - r.Left <= 5 || r.Bottom - r.Top <= 10) {
    state.SkipWithError("no glyph was found");
  }
}
BENCHMARK(BM_CutSeventeenGlyphs);

}  // namespace
}  // namespace qv

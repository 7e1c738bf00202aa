// What recording costs the counter (QuorvaCounter.exe --record): a look
// that finds the strip as it was (a comparison with the last copy), and a
// strip that changed (its PNG encoded and handed to the file system, here
// one that keeps nothing). The idle fast tick without recording is
// BM_FastTickIdle of ticks_bench, the same scene on the bare desktop.
#include <benchmark/benchmark.h>

#include "platform/sim_desktop.h"
#include "replay/recording_platform.h"
#include "testing/table/simulated_game.h"

namespace {

using namespace qv;
using namespace qv::table;

// Takes every write and keeps nothing.
class DiscardingOutput : public replay::FileOutput {
 public:
  replay::FileResult MakeFolder(const std::string&) override { return replay::FileResult::kDone; }
  bool IsEmptyFolder(const std::string&) override { return true; }
  replay::FileResult WriteNewFile(const std::string&,
                                  std::span<const std::uint8_t> bytes) override {
    Bytes += bytes.size();
    return replay::FileResult::kDone;
  }
  replay::FileResult OpenLog(const std::string&) override { return replay::FileResult::kDone; }
  replay::FileResult AppendLog(std::string_view) override { return replay::FileResult::kDone; }
  bool CutLog(std::uint64_t) override { return true; }
  void CloseLog() override {}
  std::size_t Bytes = 0;
};

std::vector<Card> DealtHand() {
  const std::vector<Card> deck = ShuffledDeck(7);
  std::vector<Card> hand(deck.begin(), deck.begin() + 17);
  SortForDisplay(hand);
  return hand;
}

// The counter on a recording platform, a dealt hand on the table, the hand
// read and the window locked.
struct RecordedScene {
  SimDesktop desktop{1366, 768};
  DiscardingOutput files;
  replay::FolderWriter writer{files, "bench", ~std::uint64_t{0}};
  replay::RecordingPlatform recorder{desktop, writer, [this] { return desktop.Clock().Now(); }};
  TForm1 form{recorder};
  SimulatedGame game{desktop, 754, 683};
  RecordedScene() {
    form.Create();
    game.Table().Hand = DealtHand();
    game.Table().Invalidate();
    form.Timer1Timer();
    // A play shows the table's row: the landlord's cards are no longer
    // looked for.
    game.Table().LeftPlay = {Card{7, 0}};
    game.Table().Invalidate();
    form.Timer2Timer();
  }
};

// The idle fast tick with the recorder in the way: each copy of the hand
// strip compared with the last one saved and found unchanged.
void BM_FastTickIdleRecorded(benchmark::State& state) {
  RecordedScene scene;
  if (!scene.form.Tracker.CurrentRound().LandlordCardsDone) state.SkipWithError("no table row");
  // The first idle tick copies only the part of the hand strip that idle
  // ticks read, not the whole strip that the reading tick copied: a copy of
  // a new part, which the recorder saves. The ticks after it copy the same
  // part again.
  scene.form.Timer1Timer();
  const int saved = scene.writer.PicturesWritten();
  for (auto _ : state)
    scene.form.Timer1Timer();
  if (scene.writer.PicturesWritten() != saved) state.SkipWithError("the unchanged strip was saved");
}
BENCHMARK(BM_FastTickIdleRecorded)->Unit(benchmark::kMicrosecond);

// A hand strip of 633 x 148 pixels saved as a new picture.
void BM_ChangedHandStripSaved(benchmark::State& state) {
  RecordedScene scene;
  const PixelImage& strip = scene.form.Image1.Picture;
  for (auto _ : state)
    scene.writer.WritePicture(0, 1, 90, 525, strip, "hand");
  state.counters["png_bytes"] =
      static_cast<double>(scene.files.Bytes) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_ChangedHandStripSaved)->Unit(benchmark::kMicrosecond);

}  // namespace

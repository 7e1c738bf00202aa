// Every seed of the fuzz corpus and every input that once made a fuzz target
// fail (tests/fuzz/regressions/<target>-crash-<hash>, named after the target
// that found it) runs through its target again. A target aborts on a broken
// promise, so a passing run is one that returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "resources/png_io.h"
#include "testing/fuzz/frame_codec.h"
#include "testing/table/game_table.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(QV_FUZZ_DIR);

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inputs of one target: its seed corpus and its regressions.
std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> inputs;
  const fs::path corpus = kFuzzDir / "corpus" / target;
  if (fs::exists(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus))
      inputs.push_back(entry.path());
  }
  const fs::path regressions = kFuzzDir / "regressions";
  if (fs::exists(regressions)) {
    for (const auto& entry : fs::directory_iterator(regressions)) {
      if (entry.path().filename().string().rfind(target + "-", 0) == 0)
        inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzReplay, TicksTakeEverySeedAndRegression) {
  const auto inputs = Inputs("ticks");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzTicks(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, WholeAndPartsAgreeOnEverySeedAndRegression) {
  const auto inputs = Inputs("whole_parts");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzWholeParts(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, ImagingTakesEverySeedAndRegression) {
  const auto inputs = Inputs("imaging");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzImaging(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, PictureReaderTakesEverySeedAndRegression) {
  const auto inputs = Inputs("picture");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzPicture(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, ReplayFolderReaderTakesEverySeedAndRegression) {
  const auto inputs = Inputs("replay_folder");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzReplayFolder(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, SidecarReaderTakesEverySeedAndRegression) {
  const auto inputs = Inputs("sidecar");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzSidecar(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, FolderWriterTakesEverySeedAndRegression) {
  const auto inputs = Inputs("folder_writer");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzFolderWriter(data.data(), data.size()), 0);
  }
}

TEST(FuzzReplay, ReplayPlayerTakesEverySeedAndRegression) {
  const auto inputs = Inputs("replay_player");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> data = Bytes(input);
    EXPECT_EQ(FuzzReplayPlayer(data.data(), data.size()), 0);
  }
}

// Inputs of no particular shape: empty, short, and all of one byte.
TEST(FuzzReplay, DegenerateInputs) {
  for (const std::vector<std::uint8_t>& data :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(1, 0xFF),
        std::vector<std::uint8_t>(64, 0x00), std::vector<std::uint8_t>(4096, 0xFF),
        std::vector<std::uint8_t>(4096, 0x80), std::vector<std::uint8_t>(4096, 0x7F)}) {
    EXPECT_EQ(FuzzTicks(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzWholeParts(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzImaging(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzPicture(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzReplayFolder(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzSidecar(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzFolderWriter(data.data(), data.size()), 0);
    EXPECT_EQ(FuzzReplayPlayer(data.data(), data.size()), 0);
  }
}

// A table picture is drawn in palette colours only, so its strips come back
// from the packed form pixel for pixel.
TEST(FrameCodec, TablePicturesComeBackWhole) {
  PixelImage picture;
  ASSERT_TRUE(ReadPng(QV_FUZZ_DIR "/../samples/plays/play-02-19-800x700.png", picture));
  const std::vector<std::uint8_t> packed =
      EncodeFrame(picture, kFlagHandRead, {20, 18, 55, 0, 0}, 0x92);
  const Frame frame = DecodeFrame(packed.data(), packed.size());
  ASSERT_EQ(frame.Width, picture.Width());
  ASSERT_EQ(frame.Height, picture.Height());
  EXPECT_EQ(frame.Flags, kFlagHandRead);
  EXPECT_EQ(frame.Pitch, 20);
  EXPECT_EQ(frame.HandLineY, 55);
  EXPECT_EQ(frame.Ticks, (std::vector<int>{2, 0, 1, 2, 2, 0, 1, 2}));
  for (const Rect& strip : StripsOf(picture.Width(), picture.Height())) {
    for (int y = strip.Top; y < strip.Bottom; ++y) {
      for (int x = strip.Left; x < strip.Right; ++x)
        ASSERT_EQ(frame.Window.Pixel(x, y), picture.Pixel(x, y)) << x << ", " << y;
    }
  }
  EXPECT_EQ(frame.Window.Pixel(5, 5), kBackground);
}

// The dealt hand of seed 11 on the simulated 754 x 683 table, with two marks
// in the hand strip: border-dark pixels on the row two under the hand's top
// line over the 11 columns right of card 0's left border, so that none of
// the glyph search's left columns has white from the region's top and its
// left stays at column 0; and white over the strip's columns 0 to 11, rows 8
// to 11 under the line, which the bottom search then reads from column 0.
// As a frame from the start state with one fast tick.
std::vector<std::uint8_t> GlyphSearchFromColumnZero() {
  table::GameTable table(754, 683);
  std::vector<table::Card> deck = table::ShuffledDeck(11);
  table.Hand.assign(deck.begin(), deck.begin() + 17);
  table::SortForDisplay(table.Hand);
  table.Invalidate();
  PixelImage window;
  table.Draw(window);
  const table::TableGeometry& g = table.Geometry();
  const int x0 = g.HandStrip.Left;
  const int line = g.HandTop;
  const int edge = g.FannedCardX(g.HandCentreX, 17, 0);
  window.FillRect(edge + 1, line + 2, edge + 12, line + 3, table::kCardBorder);
  window.FillRect(x0, line + 8, x0 + 12, line + 12, table::kWhite);
  std::vector<std::uint8_t> frame = EncodeFrame(window, 0, {0, 0, 0, 0, 0}, 0xFF);
  frame[10] = 0xFC;
  return frame;
}

// The case is kept among the whole-against-parts regressions as that
// input. Read with whole strips, its card 0 has the glyph box
// (0, 58, 150, 66), too low to be a glyph: nothing is counted and the tick
// waits 100 ms. Whatever a look copies, the counter must decide so.
TEST(FuzzReplay, TheGlyphSearchFromColumnZeroIsKeptAsARegression) {
  const std::vector<std::uint8_t> frame = GlyphSearchFromColumnZero();
  std::vector<fs::path> kept;
  for (const fs::path& input : Inputs("whole_parts")) {
    if (input.filename().string().rfind("whole_parts-leak-", 0) == 0) kept.push_back(input);
  }
  bool found = false;
  for (const fs::path& input : kept)
    found = found || Bytes(input) == frame;
  if (!found) {
    // For the one who changed the table's drawing: the input as it is now.
    std::ofstream out("whole_parts-leak-case", std::ios::binary);
    out.write(reinterpret_cast<const char*>(frame.data()),
              static_cast<std::streamsize>(frame.size()));
  }
  EXPECT_TRUE(found) << "none of the " << kept.size()
                     << " whole_parts-leak-* regressions is the case; it is written to "
                     << fs::absolute("whole_parts-leak-case").string()
                     << ", to be kept as regressions/whole_parts-leak-<its sha1>";

  SimDesktop desktop(1920, 1080);
  TForm1 form(desktop);
  form.FormCreate();
  form.Tracker.SetStripCopies(StripCopies::kWhole);
  Frame decoded = DecodeFrame(frame.data(), frame.size());
  ASSERT_EQ(decoded.Ticks, std::vector<int>{0});
  const int left = (desktop.ScreenWidth() - decoded.Width) / 2;
  const int top = (desktop.ScreenHeight() - decoded.Height) / 2;
  const WindowHandle window =
      desktop.Screen().AddWindow(Rect{left, top, left + decoded.Width, top + decoded.Height});
  desktop.Screen().SetWindowPixels(window, std::move(decoded.Window));
  form.Timer1Timer();
  const RowReading& reading = form.LastReport().HandReading();
  EXPECT_EQ(reading.Stopped, ReadStep::kGlyph);
  EXPECT_EQ(reading.RefusedCard, 0);
  EXPECT_EQ(reading.Cards[0].GlyphBox, (Rect{0, 58, 150, 66}));
  EXPECT_FALSE(form.Tracker.CurrentRound().HandRead);
  EXPECT_EQ(form.Tracker.CurrentRound().CardsCounted(), 0);
  ASSERT_EQ(desktop.Clock().Sleeps().size(), 1u);
  EXPECT_EQ(desktop.Clock().Sleeps()[0].Milliseconds, 100u);
}

}  // namespace
}  // namespace qv::fuzz

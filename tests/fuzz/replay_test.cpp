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

#include "resources/png_io.h"
#include "testing/fuzz/frame_codec.h"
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

}  // namespace
}  // namespace qv::fuzz

// Arbitrary replay folders played: read with ReadRecording as
// replay_folder_fuzz.cpp reads them (the same input: the text of index.txt,
// then each file as a line "=== NAME" and its bytes), and every folder the
// reader accepts played through the counter's main form on the simulated
// desktop, as the replay tool plays it.
//
// What is promised: a replay ends, within what its folder is (its virtual
// time skipped where nothing changes, each picture decoded once, the
// windows' pixels worked out only where a look reads them); a replay that
// stops names its file with one line of reason; the events come in time
// order within the replay's time, each a change of the columns; and, where
// the replay is short enough to play every tick, skipping the idle rounds
// gives the very same replay, and the screen at the end is, pixel for
// pixel, the pictures painted in the order they came.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "replay/player.h"
#include "replay/replay_folder.h"
#include "tests/fuzz/folder_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

namespace fs = std::filesystem;

// A replay of at most this much virtual time is also played tick by tick.
constexpr std::int64_t kMostComparedTime = 20'000;
// The screen is compared with the plain painting up to this size.
constexpr std::int64_t kMostComparedPixels = 1'500'000;
// The picture decoder runs here under coverage and comparison tracing, some
// 50 ms for a hand strip: a folder is played only while its different
// pictures hold at most this many pixels together, and played twice and
// painted the plain way only up to a quarter of it.
constexpr std::int64_t kMostPlayedPicturePixels = 1'000'000;

void Check(bool holds) {
  if (!holds) std::abort();
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == std::string::npos;
}

const fs::path& Folder() {
  static const fs::path folder = NewProcessFolder("qv-fuzz-replay-player-");
  return folder;
}

void CheckError(const replay::ReadError& error) {
  Check(OneLine(error.Message) && OneLine(error.Describe()));
  Check(!error.File.empty());
}

void CheckResult(const replay::Recording& recording, const replay::ReplayResult& result) {
  if (result.Error) CheckError(*result.Error);
  int pictures = 0;
  for (const replay::RecordedLine& recorded : recording.Lines)
    pictures += recorded.Line.Kind == replay::LineKind::kPicture;
  Check(result.Pictures >= 0 && result.Pictures <= pictures);
  Check(!result.States.empty());
  std::int64_t last = 0;
  for (const replay::TraceEvent& e : result.Events) {
    Check(e.Time >= last && e.Time <= result.EndTime);
    last = e.Time;
  }
  // The timers run from the start, at 100 and 150 ms at the most often.
  Check(result.FastTicks >= 0 && result.SlowTicks >= 0);
  Check(result.FastTicks <= result.EndTime / 100 + 1 &&
        result.SlowTicks <= result.EndTime / 150 + 1);
  Check(result.PlayedTicks <= result.FastTicks + result.SlowTicks);
  Check(result.SkippedTime >= 0 && result.SkippedTime <= result.EndTime);
}

void CheckSame(const replay::ReplayResult& a, const replay::ReplayResult& b) {
  Check(a.Events.size() == b.Events.size());
  for (std::size_t i = 0; i < a.Events.size(); ++i) {
    const replay::TraceEvent& x = a.Events[i];
    const replay::TraceEvent& y = b.Events[i];
    Check(x.Time == y.Time && x.Where == y.Where && x.Cards == y.Cards && x.After == y.After &&
          x.Hint == y.Hint && x.Unnamed == y.Unnamed && x.OverCounted == y.OverCounted);
  }
  Check(a.States == b.States && a.Final == b.Final && a.Unnamed == b.Unnamed);
  Check(a.Pictures == b.Pictures && a.EndTime == b.EndTime);
  Check(a.FastTicks == b.FastTicks && a.SlowTicks == b.SlowTicks);
  Check(a.FinalRound == b.FinalRound && a.FinalSight == b.FinalSight);
  Check(a.Error.has_value() == b.Error.has_value());
}

// The screen at the end, painted the plain way: each window's pictures in
// the order they came onto black, a window of a new size black again, the
// windows back to front. nullopt when it would be too large to paint here
// or a picture cannot be decoded.
std::optional<PixelImage> PlainScreen(const replay::Recording& recording) {
  if (std::int64_t{recording.ScreenWidth} * recording.ScreenHeight > kMostComparedPixels) {
    return std::nullopt;
  }
  struct Shown {
    Rect Bounds;
    PixelImage Pixels;
    bool Visible = true;
  };
  std::map<int, Shown> windows;
  std::map<std::string, PixelImage> decoded;
  std::vector<int> order;  // front first
  std::int64_t pixels = 0;
  int width = recording.ScreenWidth;
  int height = recording.ScreenHeight;
  for (std::size_t i = 0; i < recording.Lines.size(); ++i) {
    const replay::IndexLine& line = recording.Lines[i].Line;
    switch (line.Kind) {
      case replay::LineKind::kScreen:
        width = line.Width;
        height = line.Height;
        if (std::int64_t{width} * height > kMostComparedPixels) return std::nullopt;
        break;
      case replay::LineKind::kWindow: {
        const int w = line.Bounds.Right - line.Bounds.Left;
        const int h = line.Bounds.Bottom - line.Bounds.Top;
        Shown& shown = windows[line.Window];
        if (shown.Pixels.Width() != w || shown.Pixels.Height() != h) {
          pixels += std::int64_t{w} * h;
          if (pixels > kMostComparedPixels) return std::nullopt;
          shown.Pixels = PixelImage(w, h, 0);
        }
        shown.Bounds = line.Bounds;
        shown.Visible = true;
        std::erase(order, line.Window);
        order.insert(order.begin(), line.Window);
        break;
      }
      case replay::LineKind::kNone:
        for (auto& [id, shown] : windows)
          shown.Visible = false;
        break;
      case replay::LineKind::kGone:
        windows.erase(line.Window);
        std::erase(order, line.Window);
        break;
      case replay::LineKind::kPicture: {
        auto it = decoded.find(line.File);
        if (it == decoded.end()) {
          PixelImage picture;
          replay::ReadError error;
          if (!replay::LoadPicture(recording, i, picture, error)) return std::nullopt;
          it = decoded.emplace(line.File, std::move(picture)).first;
        }
        Blit(it->second, windows.at(line.Window).Pixels, line.X, line.Y);
        break;
      }
      default:
        break;
    }
  }
  PixelImage screen(width, height, 0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Shown& shown = windows.at(*it);
    if (shown.Visible) Blit(shown.Pixels, screen, shown.Bounds.Left, shown.Bounds.Top);
  }
  return screen;
}

}  // namespace

int FuzzReplayPlayer(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  WriteFolderInput(folder, std::string_view(reinterpret_cast<const char*>(data), size));
  replay::ReadError error;
  const std::optional<replay::Recording> recording = replay::ReadRecording(folder, error);
  if (!recording) return 0;

  std::map<std::string, std::int64_t> pictures;
  for (const replay::RecordedLine& recorded : recording->Lines) {
    pictures[recorded.Line.File] = std::int64_t{recorded.PictureWidth} * recorded.PictureHeight;
  }
  std::int64_t picture_pixels = 0;
  for (const auto& [file, pixels] : pictures)
    picture_pixels += pixels;
  if (picture_pixels > kMostPlayedPicturePixels) return 0;
  const bool compare = picture_pixels <= kMostPlayedPicturePixels / 4;

  const replay::ReplayResult result = replay::Replay(*recording);
  CheckResult(*recording, result);
  if (compare && result.EndTime <= kMostComparedTime) {
    replay::ReplayOptions every_tick;
    every_tick.SkipIdleTicks = false;
    const replay::ReplayResult played = replay::Replay(*recording, every_tick);
    CheckResult(*recording, played);
    Check(played.SkippedTime == 0);
    CheckSame(result, played);
  }
  if (result.Error || !compare) return 0;
  if (const std::optional<PixelImage> plain = PlainScreen(*recording)) {
    const std::optional<std::vector<PixelImage>> shown =
        replay::ScreenAt(*recording, recording->Lines.back().Line.Time,
                         {Rect{0, 0, plain->Width(), plain->Height()}}, error);
    Check(shown.has_value() && shown->front() == *plain);
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
// A run makes and frees a desktop, a form and its pictures: with the
// sanitizer's default quarantine of freed memory (256 MB) the process would
// stand above the 256 MB a run may take however little it holds.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzReplayPlayer(data, size);
}
#endif

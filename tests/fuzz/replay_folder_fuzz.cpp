// Arbitrary replay folders through the folder reader: the index text and
// the pictures it names, as a stranger's folder brings them.
//
// Input: the text of index.txt, then each file of the folder as a line
// "=== NAME" and the file's bytes up to the next such line (a file named
// other than a picture may be, or beyond the first 16, is left out).
// The folder is written to a directory of this process's own, read with
// ReadRecording, and the first 8 pictures of a folder it accepts are
// decoded with LoadPicture.
//
// What is promised: a folder is accepted only when every picture is an
// 8-bit RGB PNG of at most kMaxPictureSide a side lying wholly inside its
// window, every line in time order; a decoded picture has the size its
// header declared; a refusal names its file with one line of reason.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_folder.h"
#include "tests/fuzz/folder_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostDecoded = 8;

void Check(bool holds) {
  if (!holds) std::abort();
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == std::string::npos;
}

// A folder of this process's own.
const fs::path& Folder() {
  static const fs::path folder = NewProcessFolder("qv-fuzz-replay-folder-");
  return folder;
}

// Whether the accepted recording keeps what the reader promises, walked
// anew from its lines.
void CheckRecording(const replay::Recording& recording) {
  const std::size_t count = recording.Lines.size();
  Check(recording.ScreenWidth > 0 && recording.ScreenHeight > 0);
  std::map<int, Rect> windows;
  std::int64_t last_time = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const replay::RecordedLine& recorded = recording.Lines[i];
    const replay::IndexLine& line = recorded.Line;
    Check(line.Time >= last_time);
    last_time = line.Time;
    if (i > 0) Check(recorded.Number > recording.Lines[i - 1].Number);
    const int width = recorded.PictureWidth;
    const int height = recorded.PictureHeight;
    if (line.Kind == replay::LineKind::kWindow) windows[line.Window] = line.Bounds;
    if (line.Kind == replay::LineKind::kGone) Check(windows.erase(line.Window) == 1);
    if (line.Kind != replay::LineKind::kPicture) {
      Check(width == 0 && height == 0);
      continue;
    }
    const auto window = windows.find(line.Window);
    Check(window != windows.end());
    const Rect& bounds = window->second;
    Check(width >= 1 && height >= 1);
    Check(width <= replay::kMaxPictureSide && height <= replay::kMaxPictureSide);
    Check(line.X >= 0 && line.Y >= 0);
    Check(std::int64_t{line.X} + width <= std::int64_t{bounds.Right} - bounds.Left);
    Check(std::int64_t{line.Y} + height <= std::int64_t{bounds.Bottom} - bounds.Top);
  }
}

}  // namespace

int FuzzReplayFolder(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  WriteFolderInput(folder, std::string_view(reinterpret_cast<const char*>(data), size));

  replay::ReadError error;
  const std::optional<replay::Recording> recording = replay::ReadRecording(folder, error);
  if (!recording) {
    Check(OneLine(error.Message) && OneLine(error.Describe()));
    Check(error.File.find(std::string(replay::kIndexFileName)) != std::string::npos);
    return 0;
  }
  Check(error.Message.empty());
  CheckRecording(*recording);
  std::size_t decoded = 0;
  for (std::size_t i = 0; i < recording->Lines.size() && decoded < kMostDecoded; ++i) {
    const replay::RecordedLine& recorded = recording->Lines[i];
    if (recorded.Line.Kind != replay::LineKind::kPicture) continue;
    ++decoded;
    PixelImage picture;
    if (replay::LoadPicture(*recording, i, picture, error)) {
      Check(picture.Width() == recorded.PictureWidth);
      Check(picture.Height() == recorded.PictureHeight);
    } else {
      Check(OneLine(error.Message) && OneLine(error.Describe()));
      Check(error.File.find(recorded.Line.File) != std::string::npos);
      Check(picture.Empty());
    }
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzReplayFolder(data, size);
}
#endif

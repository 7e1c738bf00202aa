#include "replay/replay_folder.h"

#include <array>
#include <climits>
#include <fstream>
#include <map>
#include <system_error>

#include "replay/text_join.h"
#include "resources/png_io.h"

namespace qv::replay {

namespace fs = std::filesystem;

namespace {

std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file, std::uintmax_t limit, bool& ok) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  ok = false;
  if (ec || size == 0 || size > limit) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  ok = static_cast<bool>(in);
  return bytes;
}

// What the reader knows of a window while it walks the index.
struct KnownWindow {
  Rect Bounds;
  bool Gone = false;
};

// The checks of one line against the lines before it; an empty string when
// the line fits.
class IndexChecker {
 public:
  explicit IndexChecker(Recording& recording) : recording_(recording) {}

  std::string Check(const IndexLine& line, int& picture_width, int& picture_height) {
    if (ended_) return "nothing may follow the end line";
    if (line.Time < last_time_) {
      return Join("time ", line.Time, " goes back before ", last_time_, " of an earlier line");
    }
    last_time_ = line.Time;
    if (stopped_ && line.Kind != LineKind::kEnd) return "only an end line may follow a stop line";
    const bool needs_screen = line.Kind == LineKind::kWindow || line.Kind == LineKind::kNone ||
                              line.Kind == LineKind::kPicture || line.Kind == LineKind::kGone;
    if (needs_screen && recording_.ScreenWidth == 0) return "a screen line must come first";

    switch (line.Kind) {
      case LineKind::kScreen:
        if (recording_.ScreenWidth == 0) {
          recording_.ScreenWidth = line.Width;
          recording_.ScreenHeight = line.Height;
        }
        return {};
      case LineKind::kWindow: {
        KnownWindow& window = windows_[line.Window];
        if (window.Gone) return Join("window ", line.Window, " is gone already");
        window.Bounds = line.Bounds;
        return {};
      }
      case LineKind::kGone: {
        const auto it = windows_.find(line.Window);
        if (it == windows_.end() || it->second.Gone) {
          return Join("gone: no window ", line.Window);
        }
        it->second.Gone = true;
        return {};
      }
      case LineKind::kPicture:
        return CheckPicture(line, picture_width, picture_height);
      case LineKind::kStop:
        stopped_ = true;
        recording_.StopReason = line.Reason;
        return {};
      case LineKind::kEnd:
        ended_ = true;
        recording_.Ended = true;
        return {};
      case LineKind::kNone:
      case LineKind::kShown:
        return {};
    }
    return {};
  }

 private:
  std::string CheckPicture(const IndexLine& line, int& width, int& height) {
    const auto it = windows_.find(line.Window);
    if (it == windows_.end() || it->second.Gone) {
      return Join("picture on window ", line.Window, ", which is not there");
    }
    const fs::path file = recording_.Folder / line.File;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Join("picture file ", line.File, " is missing");
    if (!ReadPngSize(file, width, height)) return Join("picture file ", line.File, " is no PNG");
    const Rect& bounds = it->second.Bounds;
    const std::int64_t window_width = std::int64_t{bounds.Right} - bounds.Left;
    const std::int64_t window_height = std::int64_t{bounds.Bottom} - bounds.Top;
    if (std::int64_t{line.X} + width > window_width ||
        std::int64_t{line.Y} + height > window_height) {
      return Join("picture ", line.File, " (", width, " x ", height, " at ", line.X, ", ", line.Y,
                  ") reaches past window ", line.Window, " (", window_width, " x ", window_height,
                  ")");
    }
    return {};
  }

  Recording& recording_;
  std::map<int, KnownWindow> windows_;
  std::int64_t last_time_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace

std::string ReadError::Describe() const {
  return Line > 0 ? Join(File, ":", Line, ": ", Message) : Join(File, ": ", Message);
}

bool ReadPngSize(const fs::path& file, int& width, int& height) {
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1A, '\n'};
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  if (!in) return false;
  for (std::size_t i = 0; i < kSignature.size(); ++i) {
    if (head[i] != kSignature[i]) return false;
  }
  // The first chunk is IHDR: its length (13), its type, then width and
  // height as 32-bit big-endian numbers.
  if (BigEndian32(&head[8]) != 13 || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' ||
      head[15] != 'R') {
    return false;
  }
  const std::uint32_t w = BigEndian32(&head[16]);
  const std::uint32_t h = BigEndian32(&head[20]);
  // PNG allows up to 2^31 - 1 a side; the caller holds the size to its
  // window before anything is decoded.
  if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::optional<Recording> ReadRecording(const fs::path& folder, ReadError& error) {
  const fs::path index_path = folder / std::string(kIndexFileName);
  error = ReadError{PathText(index_path), 0, {}};
  std::ifstream in(index_path, std::ios::binary);
  if (!in) {
    error.Message = "cannot open the index (is this a replay folder?)";
    return std::nullopt;
  }
  Recording recording;
  recording.Folder = folder;
  IndexChecker checker(recording);
  std::string text;
  int number = 0;
  bool header_seen = false;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    error.Line = number;
    if (!header_seen) {
      if (text != kHeaderLine) {
        error.Message = Join("the first line must read '", kHeaderLine, "'");
        return std::nullopt;
      }
      header_seen = true;
      continue;
    }
    if (text.empty() || text.front() == '#') continue;
    std::optional<IndexLine> line = ParseLine(text, error.Message);
    if (!line) return std::nullopt;
    int width = 0, height = 0;
    error.Message = checker.Check(*line, width, height);
    if (!error.Message.empty()) return std::nullopt;
    recording.EndTime = line->Time;
    recording.Lines.push_back(std::move(*line));
    recording.LineNumbers.push_back(number);
    recording.PictureWidths.push_back(width);
    recording.PictureHeights.push_back(height);
  }
  error.Line = 0;
  if (!header_seen) {
    error.Message = "the index is empty";
    return std::nullopt;
  }
  if (recording.ScreenWidth == 0) {
    error.Message = "no screen line";
    return std::nullopt;
  }
  error = ReadError{};
  return recording;
}

bool LoadPicture(const Recording& recording, std::size_t index, PixelImage& picture,
                 ReadError& error) {
  const IndexLine& line = recording.Lines.at(index);
  const fs::path file = recording.Folder / line.File;
  error = ReadError{PathText(file), 0, {}};
  // A PNG of a window's strip is some tens of KB; a file far larger than
  // its declared pixels could need is not one the recorder wrote.
  const std::uintmax_t limit = std::uintmax_t{64} << 20;
  bool ok = false;
  const std::vector<std::uint8_t> bytes = ReadBytes(file, limit, ok);
  PixelImage decoded;
  if (!ok || !DecodePng(bytes.data(), bytes.size(), decoded)) {
    error.Message = "cannot decode the picture (index line " +
                    std::to_string(recording.LineNumbers.at(index)) + ")";
    return false;
  }
  if (decoded.Width() != recording.PictureWidths.at(index) ||
      decoded.Height() != recording.PictureHeights.at(index)) {
    error.Message = "the picture's pixels differ in size from its header";
    return false;
  }
  picture = std::move(decoded);
  return true;
}

}  // namespace qv::replay

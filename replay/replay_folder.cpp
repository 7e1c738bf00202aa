/*
 * Turns a replay folder into a checked Recording and later decodes its pictures one at a time.
 * ReadRecording drives the work: ReadLine takes a bounded line from the index, ParseLine judges it
 * by itself, and IndexChecker holds it against the lines before it. Accepted lines go into
 * parallel vectors that share one index, and LoadPicture relies on that index and on the header
 * sizes stored there, so it needs a Recording that ReadRecording returned. The first fault stops
 * the reading.
 */
#include "replay/replay_folder.h"

#include <fstream>
#include <map>
#include <system_error>

#include "replay/text_join.h"
#include "resources/picture_reader.h"

namespace qv::replay {

namespace fs = std::filesystem;

namespace {

// u8string gives UTF-8 whatever the platform's narrow encoding is; the copy only changes the
// character type from char8_t to char.
std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The pictures a replay takes: 8-bit RGB PNGs, each inside its window and
// no side longer than kMaxPictureSide.
PictureLimits ReplayPictureLimits() {
  PictureLimits limits;
  limits.MaxWidth = kMaxPictureSide;
  limits.MaxHeight = kMaxPictureSide;
  limits.MaxName = "the largest picture a replay takes";
  return limits;
}

// Reads the next line of `in` without its end; a line longer than `limit`
// is cut there, with `too_long` set, before the rest of it is read. False
// at the end of the input.
bool ReadLine(std::istream& in, std::string& text, std::size_t limit, bool& too_long) {
  text.clear();
  too_long = false;
  std::streambuf* buffer = in.rdbuf();
  // Tells an empty line from the end of the input: both leave `text` empty, but only the end has
  // read no character. A last line without a line end still counts as a line.
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    // The line end is tested first, so a line of exactly `limit` characters passes. Past the limit
    // the rest of the line stays in the stream, and another call would return it as a new line, so
    // the caller must stop on `too_long`.
    if (text.size() == limit) {
      too_long = true;
      return true;
    }
    text.push_back(static_cast<char>(c));
  }
  return any;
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
  // Check writes the screen size, the stop reason and the end mark straight into `recording`,
  // which must outlive the checker and have its Folder set before the first picture line.
  explicit IndexChecker(Recording& recording) : recording_(recording) {}

  std::string Check(const IndexLine& line, int& picture_width, int& picture_height) {
    if (ended_) return "nothing may follow the end line";
    // Equal times are fine: several lines may describe one moment.
    if (line.Time < last_time_) {
      return Join("time ", line.Time, " goes back before ", last_time_, " of an earlier line");
    }
    last_time_ = line.Time;
    if (stopped_ && line.Kind != LineKind::kEnd) return "only an end line may follow a stop line";
    const bool needs_screen = line.Kind == LineKind::kWindow || line.Kind == LineKind::kNone ||
                              line.Kind == LineKind::kPicture || line.Kind == LineKind::kGone;
    // ParseLine takes no screen side below 1, so a width of 0 can stand for "no screen line yet".
    // Shown, stop and end lines may come before the screen; ReadRecording looks for a missing one
    // at the end.
    if (needs_screen && recording_.ScreenWidth == 0) return "a screen line must come first";

    switch (line.Kind) {
      case LineKind::kScreen:
        // Later screen lines are kept among the lines but leave the recording's size as it is.
        if (recording_.ScreenWidth == 0) {
          recording_.ScreenWidth = line.Width;
          recording_.ScreenHeight = line.Height;
        }
        return {};
      case LineKind::kWindow: {
        // The first line with an id creates its entry; a further one moves or resizes the window.
        // An id that is gone stays in the map, so it cannot come back.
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
    // With `ec` a file system error does not throw; it reads as a missing file.
    if (!fs::is_regular_file(file, ec)) return Join("picture file ", line.File, " is missing");
    PngHeader header;
    std::string reason;
    if (!ReadPictureHeader(file, ReplayPictureLimits(), header, reason)) {
      return Join("picture ", line.File, ": ", reason);
    }
    width = static_cast<int>(header.Width);
    height = static_cast<int>(header.Height);
    const Rect& bounds = it->second.Bounds;
    // ParseLine lets no offset be negative, so only the right and bottom edges need a check.
    // Window 306 42 1060 725 is 754 x 683, so a picture at 90, 525 may be at most 664 x 158. The
    // bounds are those of the latest window line before the picture.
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

std::optional<Recording> ReadRecording(const fs::path& folder, ReadError& error) {
  const fs::path index_path = folder / std::string(kIndexFileName);
  // The file name is set once for every fault below; the loop fills in the line, and ParseLine
  // writes its message straight into `error`.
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
  bool too_long = false;
  // A line may end in CR LF: one character more than the longest line.
  while (ReadLine(in, text, kMaxLineLength + 1, too_long)) {
    // Header, comments and blank lines count here too, so the number matches the one a text editor
    // shows.
    ++number;
    error.Line = number;
    if (too_long) {
      error.Message = Join("line longer than ", kMaxLineLength, " characters");
      return std::nullopt;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Tested before comments and blank lines are skipped, so neither may stand above the header.
    if (!header_seen) {
      if (text != kHeaderLine) {
        error.Message = Join("the first line must read '", kHeaderLine, "'");
        return std::nullopt;
      }
      header_seen = true;
      continue;
    }
    if (text.empty() || text.front() == '#') continue;
    if (recording.Lines.size() == kMaxIndexLines) {
      error.Message = Join("more than ", kMaxIndexLines, " lines, more than any recording holds");
      return std::nullopt;
    }
    std::optional<IndexLine> line = ParseLine(text, error.Message);
    if (!line) return std::nullopt;
    int width = 0, height = 0;
    error.Message = checker.Check(*line, width, height);
    if (!error.Message.empty()) return std::nullopt;
    // Overwritten by each accepted line; as nothing may follow an end line, its time is the one
    // that stays.
    recording.EndTime = line->Time;
    recording.Lines.push_back(std::move(*line));
    recording.LineNumbers.push_back(number);
    recording.PictureWidths.push_back(width);
    recording.PictureHeights.push_back(height);
  }
  // The faults below belong to the whole file, and Describe leaves out a line number of 0.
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
  // `index` counts all kept lines, not just pictures; at() throws when it is out of range.
  const IndexLine& line = recording.Lines.at(index);
  const fs::path file = recording.Folder / line.File;
  error = ReadError{PathText(file), 0, {}};
  PixelImage decoded;
  std::string reason;
  if (!ReadPicture(file, ReplayPictureLimits(), decoded, reason)) {
    error.Message =
        Join("the picture of index line ", recording.LineNumbers.at(index), ": ", reason);
    return false;
  }
  // The window check used the header's size, so it holds for these pixels only if they have the
  // same size. `picture` stays untouched until this has passed.
  if (decoded.Width() != recording.PictureWidths.at(index) ||
      decoded.Height() != recording.PictureHeights.at(index)) {
    error.Message = "the picture's pixels differ in size from its header";
    return false;
  }
  picture = std::move(decoded);
  return true;
}

}  // namespace qv::replay

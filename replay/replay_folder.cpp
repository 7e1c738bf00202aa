/*
 * Turns a replay folder back into a Recording in one pass over the index: bytes become lines in
 * IndexReader, ParseLine judges each line alone, and IndexChecker judges it against the state that
 * earlier lines left. The first fault ends the pass, with the ReadError already naming the file
 * and line. Picture headers are read during the pass and their sizes kept; pixels are decoded
 * later, one picture per call of LoadPicture, which compares them with the kept size.
 */
#include "replay/replay_folder.h"

#include <map>
#include <system_error>

#include "replay/text_join.h"
#include "resources/input_file.h"
#include "resources/picture_reader.h"

namespace qv::replay {

namespace fs = std::filesystem;

namespace {

// The pictures a replay takes: 8-bit RGB PNGs, each inside its window and
// no side longer than kMaxPictureSide.
PictureLimits ReplayPictureLimits() {
  PictureLimits limits;
  limits.MaxWidth = kMaxPictureSide;
  limits.MaxHeight = kMaxPictureSide;
  limits.MaxName = "the largest picture a replay takes";
  return limits;
}

// The index read through its open file in blocks of 64 KiB, one line at a
// time.
class IndexReader {
 public:
  explicit IndexReader(InputFile& file) : file_(file), buffer_(64 * 1024) {}

  // Reads the next line without its end; a line longer than `limit` is cut
  // there, with `too_long` set, before the rest of it is read. False at the
  // end of the file or on a failed read (Failure() then says why).
  // `complete` tells whether the line ended in a newline.
  bool NextLine(std::string& text, std::size_t limit, bool& too_long, bool& complete) {
    text.clear();
    too_long = false;
    complete = false;
    bool any = false;
    for (;;) {
      // Input that ends right after a newline gives no extra empty line, because `any` is still
      // false. For "a\nb" the second call returns "b" with `complete` false. A failed read drops
      // the partial line, so it can't pass for one cut short.
      if (next_ == end_ && !Fill()) return any && failure_.empty();
      any = true;
      const std::uint8_t c = buffer_[next_++];
      if (c == '\n') {
        complete = true;
        return true;
      }
      // The newline is tested first, so a line of exactly `limit` characters passes. The character
      // read here is lost, so reading can't resume after a line that is too long.
      if (text.size() == limit) {
        too_long = true;
        return true;
      }
      text.push_back(static_cast<char>(c));
    }
  }

  const std::string& Failure() const { return failure_; }

 private:
  bool Fill() {
    // A failure is final: later calls don't touch the file again.
    if (!failure_.empty()) return false;
    const std::optional<std::size_t> got = file_.ReadSome(buffer_.data(), buffer_.size(), failure_);
    if (!got || *got == 0) return false;
    next_ = 0;
    end_ = *got;
    return true;
  }

  InputFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::string failure_;
};

// A file of the folder: a regular file, never reached through a link.
InputRule FolderFileRule(const fs::path& folder) {
  InputRule rule;
  rule.Links = LinkRule::kRefuse;
  rule.Folder = folder;
  return rule;
}

// What the reader knows of a window while it walks the index.
struct KnownWindow {
  // The rectangle of the latest window line. Pictures are measured against it as it stands when
  // their own line is read; a later change of size doesn't recheck them.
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
    // Equal times pass, so several lines may share one millisecond.
    if (line.Time < last_time_) {
      return Join("time ", line.Time, " goes back before ", last_time_, " of an earlier line");
    }
    last_time_ = line.Time;
    // The end line is still let through after a stop, and its time has already been checked above.
    if (stopped_ && line.Kind != LineKind::kEnd) return "only an end line may follow a stop line";
    const bool needs_screen = line.Kind == LineKind::kWindow || line.Kind == LineKind::kNone ||
                              line.Kind == LineKind::kPicture || line.Kind == LineKind::kGone;
    if (needs_screen && recording_.ScreenWidth == 0) return "a screen line must come first";

    switch (line.Kind) {
      case LineKind::kScreen:
        // Later screen lines are accepted but change nothing: the first one sets the size.
        if (recording_.ScreenWidth == 0) {
          recording_.ScreenWidth = line.Width;
          recording_.ScreenHeight = line.Height;
        }
        return {};
      case LineKind::kWindow: {
        const bool known = windows_.count(line.Window) != 0;
        // Tested before operator[] below adds the entry. A line that moves a known window passes
        // even when the limit is reached, since it adds none.
        if (!known && live_windows_ == kMaxLiveWindows) {
          return Join("window ", line.Window, ": more than ", kMaxLiveWindows,
                      " windows at once, more than any recording holds");
        }
        KnownWindow& window = windows_[line.Window];
        if (window.Gone) return Join("window ", line.Window, " is gone already");
        if (!known) ++live_windows_;
        window.Bounds = line.Bounds;
        return {};
      }
      case LineKind::kGone: {
        const auto it = windows_.find(line.Window);
        if (it == windows_.end() || it->second.Gone) {
          return Join("gone: no window ", line.Window);
        }
        // The entry stays in the map, marked gone, so its id can't come back in a later window
        // line. Only the live count drops, which makes room for another window.
        it->second.Gone = true;
        --live_windows_;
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
    PngHeader header;
    std::string reason;
    if (!ReadPictureHeader(file, ReplayPictureLimits(), header, reason,
                           FolderFileRule(recording_.Folder))) {
      return Join("picture ", line.File, ": ", reason);
    }
    width = static_cast<int>(header.Width);
    height = static_cast<int>(header.Height);
    const Rect& bounds = it->second.Bounds;
    // Widened to 64 bits before subtracting, so no pair of int edges can overflow. A window of 306
    // 42 1060 725 is 754 x 683; a picture at 90, 525 may then be at most 664 x 158.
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
  int live_windows_ = 0;
  std::int64_t last_time_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace

std::string ReadError::Describe() const {
  return Line > 0 ? Join(File, ":", Line, ": ", Message) : Join(File, ": ", Message);
}

std::optional<Recording> ReadRecording(const fs::path& folder, ReadError& error) {
  const fs::path index_path = IndexPath(folder);
  error = ReadError{PathText(index_path), 0, {}};
  std::string reason;
  std::optional<InputFile> in = InputFile::Open(index_path, FolderFileRule(folder), reason);
  if (!in) {
    error.Message = reason == kMissingFile ? "cannot open the index (is this a replay folder?)"
                                           : "the index " + reason;
    return std::nullopt;
  }
  IndexReader reader(*in);
  Recording recording;
  recording.Folder = folder;
  // The checker fills in the screen size, StopReason and Ended of this recording through a
  // reference; the loop below adds the lines and EndTime.
  IndexChecker checker(recording);
  std::string text;
  int number = 0;
  bool header_seen = false;
  bool too_long = false;
  bool complete = false;
  // A line may end in CR LF: one character more than the longest line.
  while (reader.NextLine(text, kMaxLineLength + 1, too_long, complete)) {
    ++number;
    // Set before any check, so each return inside the loop names the right line.
    error.Line = number;
    if (too_long) {
      error.Message = Join("line longer than ", kMaxLineLength, " characters");
      return std::nullopt;
    }
    // Done before the header comparison, so an index with CR LF line ends is accepted too.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!header_seen) {
      if (text != kHeaderLine) {
        error.Message = Join("the first line must read '", kHeaderLine, "'");
        return std::nullopt;
      }
      header_seen = true;
      continue;
    }
    if (text.empty() || text.front() == '#') continue;
    // Blank lines and comments were skipped above and don't count towards the limit.
    if (recording.Lines.size() == kMaxIndexLines) {
      error.Message = Join("more than ", kMaxIndexLines, " lines, more than any recording holds");
      return std::nullopt;
    }
    std::optional<IndexLine> line = ParseLine(text, error.Message);
    // A last line without a newline that still parses is kept and checked like the others. The
    // message ParseLine left here is overwritten or cleared below.
    if (!line && !complete) {
      // The last line, without its newline, and no line as it stands: a
      // write cut short. The recording holds what came before it.
      recording.CutOffLine = number;
      break;
    }
    if (!line) return std::nullopt;
    int width = 0, height = 0;
    error.Message = checker.Check(*line, width, height);
    if (!error.Message.empty()) return std::nullopt;
    recording.EndTime = line->Time;
    recording.Lines.push_back(RecordedLine{std::move(*line), number, width, height});
  }
  error.Line = 0;
  if (!reader.Failure().empty()) {
    // The read failed after line `number`, so the fault lies in the line that follows it.
    error.Line = number + 1;
    error.Message = "the index " + reader.Failure();
    return std::nullopt;
  }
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
  // at() throws std::out_of_range for an index past the last line. The line must be a picture
  // line, as other kinds have a kept size of 0 x 0.
  const RecordedLine& recorded = recording.Lines.at(index);
  const fs::path file = recording.Folder / recorded.Line.File;
  // The file name stays in `error` even on success, so callers must go by the return value.
  error = ReadError{PathText(file), 0, {}};
  PixelImage decoded;
  std::string reason;
  if (!ReadPicture(file, ReplayPictureLimits(), decoded, reason,
                   FolderFileRule(recording.Folder))) {
    error.Message = Join("the picture of index line ", recorded.Number, ": ", reason);
    return false;
  }
  // The file is opened anew here and may have changed since its header was read. Without this test
  // a larger picture could reach past the window it was checked against.
  if (decoded.Width() != recorded.PictureWidth || decoded.Height() != recorded.PictureHeight) {
    error.Message = "the picture's pixels differ in size from its header";
    return false;
  }
  // Moved only after both checks, so a failed call leaves the caller's picture as it was.
  picture = std::move(decoded);
  return true;
}

}  // namespace qv::replay

/*
 * Records a session as numbered PNG files plus an index log that gains one line per event. The
 * constructor makes the folder, opens the log and writes the header; each picture is then encoded,
 * checked against the size limit, saved and only afterwards entered in the index. A failure on
 * that path clears the recording flag, after which further pictures are refused, and Finish adds
 * the end line and closes the log.
 */
#include "replay/folder_writer.h"

#include <cstdio>

#include "replay/text_join.h"
#include "resources/png_io.h"

namespace qv::replay {

namespace {

std::string InFolder(const std::string& folder, std::string_view name) {
  return Join(folder, "/", name);
}

}  // namespace

std::string ChooseRecordingFolder(FileOutput& files, const std::string& given) {
  // "rec/" and "rec" are the same folder, whose next is "rec-2".
  std::string folder = given;
  // Keeps a lone "/" and the slash after a drive colon: "C:\" stays whole, because "C:" alone
  // means the current folder of that drive.
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
         folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  // Only an index file marks a folder as taken; an existing folder without one is used as it is.
  if (!files.Exists(InFolder(folder, kIndexFileName))) return folder;
  for (int n = 2; n < 10000; ++n) {
    std::string candidate = Join(folder, "-", n);
    if (!files.Exists(InFolder(candidate, kIndexFileName))) return candidate;
  }
  return folder;
}

FolderWriter::FolderWriter(FileOutput& files, std::string folder, std::uint64_t size_limit)
    : files_(files), folder_(std::move(folder)), size_limit_(size_limit) {
  if (!files_.MakeFolder(folder_)) {
    problem_ = "cannot make the folder";
    return;
  }
  if (!files_.OpenLog(InFolder(folder_, kIndexFileName))) {
    problem_ = "cannot write the index";
    return;
  }
  log_open_ = true;
  // Goes through WriteRaw because Write refuses everything until recording_ is set, which happens
  // here only once the header is in.
  recording_ = WriteRaw(Join(kHeaderLine, "\n"));
  if (!recording_) problem_ = "cannot write the index";
}

// Without a Finish the log is closed here with no end line.
FolderWriter::~FolderWriter() {
  if (log_open_) files_.CloseLog();
}

bool FolderWriter::WriteRaw(const std::string& text) {
  bool written = false;
  try {
    written = log_open_ && files_.AppendLog(text);
  } catch (...) {
    written = false;
  }
  if (written) bytes_ += text.size();
  return written;
}

bool FolderWriter::Write(const IndexLine& line) {
  if (!recording_) return false;
  if (!WriteRaw(Join(FormatLine(line), "\n"))) {
    recording_ = false;
    // Keeps Finish from trying an end line on an index that has already failed.
    index_failed_ = true;
    problem_ = "cannot write the index (disk full?)";
    return false;
  }
  return true;
}

void FolderWriter::Stop(std::int64_t time, const std::string& reason) {
  IndexLine stop;
  stop.Time = time;
  stop.Kind = LineKind::kStop;
  stop.Reason = reason;
  // Past the limit or after a failed picture the index may still take one
  // short line; if it cannot, the folder still reads back up to here.
  Write(stop);
  // Cleared only after the stop line, which Write would otherwise refuse; the reason then replaces
  // any message Write left.
  recording_ = false;
  problem_ = reason;
}

bool FolderWriter::WritePicture(std::int64_t time, int window, int x, int y,
                                const PixelImage& picture, std::string_view tag) {
  if (!recording_) return false;
  bool encoded = false;
  try {
    // The GUI thread waits for this: the fast encoding.
    encoded = EncodePng(picture, png_, PngEncoding::kFast);
  } catch (...) {
    encoded = false;
  }
  if (!encoded) {
    Stop(time, "a picture could not be encoded");
    return false;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%06d", pictures_ + 1);
  IndexLine line;
  line.Time = time;
  line.Kind = LineKind::kPicture;
  line.Window = window;
  line.File = Join(number, "-", tag, ".png");
  line.X = x;
  line.Y = y;
  // The extra byte is the newline that Write appends.
  const std::uint64_t line_bytes = FormatLine(line).size() + 1;
  if (bytes_ + png_.size() + line_bytes > size_limit_) {
    const std::string limit = size_limit_ % 1'000'000 == 0 ? Join(size_limit_ / 1'000'000, " MB")
                                                           : Join(size_limit_, " bytes");
    Stop(time, Join("size limit of ", limit, " reached"));
    return false;
  }
  const std::string path = InFolder(folder_, line.File);
  bool written = false;
  try {
    written = files_.WriteFile(path, png_);
  } catch (...) {
    written = false;
  }
  if (!written) {
    // Leaves no partial picture behind that the index does not name.
    files_.RemoveFile(path);
    Stop(time, Join("cannot write ", line.File, " (disk full?)"));
    return false;
  }
  bytes_ += png_.size();
  // Advances only after a successful save, so numbers have no gaps: 000001, 000002.
  ++pictures_;
  return Write(line);
}

void FolderWriter::Finish(std::int64_t time) {
  if (finished_) return;
  finished_ = true;
  // An end line also after a stop, so a reader knows the run ended there;
  // not after a failed write, which would likely fail again.
  const bool was_recording = recording_;
  // Reopens a stopped recording just long enough for Write to accept the end line.
  recording_ = log_open_ && !index_failed_;
  IndexLine end;
  end.Time = time;
  end.Kind = LineKind::kEnd;
  Write(end);
  recording_ = false;
  if (was_recording) problem_.clear();
  if (log_open_) files_.CloseLog();
  log_open_ = false;
}

}  // namespace qv::replay

#include "replay/folder_writer.h"

#include <cstdio>
#include <type_traits>

#include "replay/text_join.h"
#include "resources/png_io.h"

namespace qv::replay {

namespace {

std::string InFolder(const std::string& folder, std::string_view name) {
  return Join(folder, "/", name);
}

// A call that throws (out of memory on a path, in an encoding) is a call
// that failed: kFailed, or false for a call that answers yes or no.
template <typename Call>
auto Guarded(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    if constexpr (std::is_same_v<decltype(call()), bool>) {
      return false;
    } else {
      return FileResult::kFailed;
    }
  }
}

WriteTrouble TroubleOf(FileResult result) {
  switch (result) {
    case FileResult::kDone:
      return WriteTrouble::kNone;
    case FileResult::kTaken:
      return WriteTrouble::kNameTaken;
    case FileResult::kFull:
      return WriteTrouble::kFull;
    case FileResult::kDenied:
      return WriteTrouble::kDenied;
    case FileResult::kMissing:
      return WriteTrouble::kFolderGone;
    case FileResult::kFailed:
      break;
  }
  return WriteTrouble::kFailed;
}

// For the stop line and the tools: what went wrong, in a few words.
const char* Words(FileResult result) {
  switch (result) {
    case FileResult::kDone:
      return "done";
    case FileResult::kTaken:
      return "a file of that name is there";
    case FileResult::kFull:
      return "disk full";
    case FileResult::kDenied:
      return "no right to write there";
    case FileResult::kMissing:
      return "the folder is gone";
    case FileResult::kFailed:
      break;
  }
  return "the write failed";
}

std::string LimitText(std::uint64_t limit) {
  return limit % 1'000'000 == 0 ? Join(limit / 1'000'000, " MB") : Join(limit, " bytes");
}

// "rec/" and "rec" are the same folder, whose next is "rec-2"; a drive's
// root ("D:\") keeps its separator.
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
         folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  return folder;
}

}  // namespace

std::wstring TroubleForPlayer(WriteTrouble trouble, std::uint64_t size_limit) {
  switch (trouble) {
    case WriteTrouble::kNone:
      return {};
    case WriteTrouble::kNoFreeFolder:
      return L"同名文件夹已用到 -" + std::to_wstring(kLastFolderNumber);
    case WriteTrouble::kFolderNotMade:
      return L"文件夹无法创建";
    case WriteTrouble::kFull:
      return L"磁盘已满";
    case WriteTrouble::kDenied:
      return L"文件夹不能写入";
    case WriteTrouble::kFolderGone:
      return L"文件夹不见了";
    case WriteTrouble::kNameTaken:
      return L"文件夹里出现了同名文件";
    case WriteTrouble::kFailed:
      return L"文件写入失败";
    case WriteTrouble::kSizeLimit:
      return L"已达 " +
             (size_limit % 1'000'000 == 0 ? std::to_wstring(size_limit / 1'000'000) + L" MB"
                                          : std::to_wstring(size_limit) + L" 字节") +
             L" 上限";
    case WriteTrouble::kNotEncoded:
      return L"画面无法保存";
  }
  return {};
}

FolderWriter::FolderWriter(FileOutput& files, const std::string& folder, std::uint64_t size_limit,
                           int last_folder_number)
    : files_(files), size_limit_(size_limit) {
  Claim(WithoutTrailingSeparators(folder), last_folder_number);
}

FolderWriter::~FolderWriter() {
  if (log_open_) Guarded([this] { return files_.CloseLog(), true; });
}

// The first free name of folder, folder-2, ...: one that is not there, made
// here (so that nobody else's folder, nor a link, is ever taken for ours),
// or an empty folder. Its index is made new: a file that came into the empty
// folder meanwhile moves the recording on to the next name.
void FolderWriter::Claim(const std::string& base, int last_folder_number) {
  for (int n = 1; n <= last_folder_number; ++n) {
    const std::string candidate = n == 1 ? base : Join(base, "-", n);
    const FileResult made = Guarded([&] { return files_.MakeFolder(candidate); });
    if (made == FileResult::kTaken) {
      if (!Guarded([&] { return files_.IsEmptyFolder(candidate); })) continue;
    } else if (made != FileResult::kDone) {
      const WriteTrouble trouble = made == FileResult::kFull || made == FileResult::kDenied
                                       ? TroubleOf(made)
                                       : WriteTrouble::kFolderNotMade;
      Fail(trouble, Join("cannot make the folder ", candidate, ": ", Words(made)));
      return;
    }
    folder_ = candidate;
    const FileResult opened =
        Guarded([&] { return files_.OpenLog(InFolder(candidate, kIndexFileName)); });
    if (opened == FileResult::kTaken) continue;
    if (opened != FileResult::kDone) {
      Fail(TroubleOf(opened), Join("cannot write the index: ", Words(opened)));
      return;
    }
    log_open_ = true;
    const FileResult header = WriteRaw(Join(kHeaderLine, "\n"));
    if (header != FileResult::kDone) {
      Fail(TroubleOf(header), Join("cannot write the index: ", Words(header)));
      return;
    }
    started_ = true;
    recording_ = true;
    return;
  }
  folder_.clear();
  Fail(WriteTrouble::kNoFreeFolder,
       last_folder_number >= 2
           ? Join("no free folder: ", base, " to ", base, "-", last_folder_number, " are all taken")
           : Join("no free folder: ", base, " is taken"));
}

void FolderWriter::Fail(WriteTrouble trouble, const std::string& what) {
  recording_ = false;
  trouble_ = trouble;
  problem_ = what;
}

FileResult FolderWriter::WriteRaw(const std::string& text) {
  if (!log_open_ || !log_whole_) return FileResult::kFailed;
  const FileResult written = Guarded([&] { return files_.AppendLog(text); });
  if (written == FileResult::kDone) {
    bytes_ += text.size();
    log_bytes_ += text.size();
    return written;
  }
  // Part of the line may have gone in: back to the last whole line, or, if
  // the system will not, nothing more into this log.
  const std::uint64_t whole = log_bytes_;
  log_whole_ = Guarded([&] { return files_.CutLog(whole); });
  return written;
}

FileResult FolderWriter::WriteLine(const IndexLine& line) {
  return WriteRaw(Join(FormatLine(line), "\n"));
}

bool FolderWriter::Write(const IndexLine& line) {
  if (!recording_) return false;
  const FileResult written = WriteLine(line);
  if (written == FileResult::kDone) return true;
  Stop(line.Time, TroubleOf(written), Join("cannot write the index: ", Words(written)));
  return false;
}

// The stop line goes in where the index still ends in a whole line: after
// the size limit or a failed picture it likely takes one short line more;
// if it cannot, the folder still reads back up to here.
void FolderWriter::Stop(std::int64_t time, WriteTrouble trouble, const std::string& reason) {
  Fail(trouble, reason);
  IndexLine stop;
  stop.Time = time;
  stop.Kind = LineKind::kStop;
  stop.Reason = reason;
  WriteLine(stop);
}

bool FolderWriter::WritePicture(std::int64_t time, int window, int x, int y,
                                const PixelImage& picture, std::string_view tag) {
  if (!recording_) return false;
  // The GUI thread waits for this: the fast encoding.
  if (!Guarded([&] { return EncodePng(picture, png_, PngEncoding::kFast); })) {
    Stop(time, WriteTrouble::kNotEncoded, "a picture could not be encoded");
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
  const std::uint64_t line_bytes = FormatLine(line).size() + 1;
  if (bytes_ + png_.size() + line_bytes > size_limit_) {
    Stop(time, WriteTrouble::kSizeLimit,
         Join("size limit of ", LimitText(size_limit_), " reached"));
    return false;
  }
  const std::string path = InFolder(folder_, line.File);
  const FileResult written = Guarded([&] { return files_.WriteNewFile(path, png_); });
  if (written != FileResult::kDone) {
    Stop(time, TroubleOf(written), Join("cannot write ", line.File, ": ", Words(written)));
    return false;
  }
  bytes_ += png_.size();
  ++pictures_;
  return Write(line);
}

void FolderWriter::Finish(std::int64_t time) {
  if (finished_) return;
  finished_ = true;
  // An end line also after a stop, so a reader knows the run ended there,
  // where the index still ends in a whole line.
  const bool was_recording = recording_;
  recording_ = false;
  IndexLine end;
  end.Time = time;
  end.Kind = LineKind::kEnd;
  if (started_) WriteLine(end);
  if (was_recording) {
    trouble_ = WriteTrouble::kNone;
    problem_.clear();
  }
  if (log_open_) Guarded([this] { return files_.CloseLog(), true; });
  log_open_ = false;
}

}  // namespace qv::replay

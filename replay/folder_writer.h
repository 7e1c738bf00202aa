// Writing a replay folder as a run goes on (the format: replay_index.h,
// docs/replay.md).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/pixel_image.h"
#include "replay/replay_index.h"

namespace qv::replay {

// What a call of the file system came to.
enum class FileResult {
  kDone,
  kTaken,    // something (a file, a folder, a link) has that name already
  kFull,     // the disk is full, or the file has reached the size allowed
  kDenied,   // no right to write there, or a read-only disk
  kMissing,  // the folder it goes in is not there (any more)
  kFailed,   // any other failure
};

// What the writer needs of the file system. The program hands it the
// platform's own file calls (std::filesystem and the iostreams would more
// than double the size of the Windows program); tools and tests take
// StdFileOutput. Paths are UTF-8, parts joined with '/'. Nothing is ever
// opened through a symbolic link or written over: files are made new.
class FileOutput {
 public:
  virtual ~FileOutput() = default;
  // Makes the missing parents of `folder`, then `folder` itself as a new
  // folder: kTaken when anything has its name already, a link included.
  virtual FileResult MakeFolder(const std::string& folder) = 0;
  // Whether `folder` is a folder, not a link to one, with nothing in it.
  virtual bool IsEmptyFolder(const std::string& folder) = 0;
  // Makes `path` a new file holding `bytes`: kTaken when anything has that
  // name already. A file it made but could not fill, it removes again.
  virtual FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
  // The log: made new as above, then written piece by piece, each piece
  // handed to the system at once so that it survives the process.
  virtual FileResult OpenLog(const std::string& path) = 0;
  // Appends the whole of `text`; on a failure part of it may be in the log.
  virtual FileResult AppendLog(std::string_view text) = 0;
  // Cuts the log back to its first `size` bytes, the next piece going on
  // from there; false when the system does not allow it.
  virtual bool CutLog(std::uint64_t size) = 0;
  virtual void CloseLog() = 0;
};

// FileOutput through the system's C library calls (open with O_EXCL and
// O_NOFOLLOW, mkdir), for the tests and fuzz targets; not built for Windows.
class StdFileOutput : public FileOutput {
 public:
  StdFileOutput() = default;
  ~StdFileOutput() override;
  FileResult MakeFolder(const std::string& folder) override;
  bool IsEmptyFolder(const std::string& folder) override;
  FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
  FileResult OpenLog(const std::string& path) override;
  FileResult AppendLog(std::string_view text) override;
  bool CutLog(std::uint64_t size) override;
  void CloseLog() override;

 private:
  int log_ = -1;  // the log's file descriptor
};

// A recording stops at this size, pictures and index together.
inline constexpr std::uint64_t kDefaultSizeLimit = 200ull * 1000 * 1000;
// The last of DIR-2, DIR-3, ... a recording may go to.
inline constexpr int kLastFolderNumber = 9999;

// Why a recording did not start, or stopped before its end.
enum class WriteTrouble {
  kNone,
  kNoFreeFolder,   // DIR and DIR-2 ... DIR-9999 all taken
  kFolderNotMade,  // the folder cannot be made (a missing drive, a bad name)
  kFull,           // the disk is full
  kDenied,         // no right to write there, or a read-only disk
  kFolderGone,     // the folder went away
  kNameTaken,      // a file of the recording's own name appeared in its folder
  kFailed,         // another failure of the file system
  kSizeLimit,      // the recording's own size limit
  kNotEncoded,     // a picture could not be encoded
};

// The trouble in a few words of the player's language, for the caption's
// and the padlock's notes ("磁盘已满", "已达 200 MB 上限").
std::wstring TroubleForPlayer(WriteTrouble trouble, std::uint64_t size_limit = kDefaultSizeLimit);

// Writes a recording as it happens, into a folder of its own: `folder` when
// it is free (not there, or an empty folder that is not a link), else the
// first free one of folder-2, folder-3, ... folder-9999; none free, it
// records nothing. Every line is handed to the system as it is written, and
// a picture's file is complete before its line names it, so the folder reads
// back whole however the program ends. A line whose write fails is cut off
// again where the system allows, so that the index ends in a whole line;
// where it does not, nothing more is written. A failed write (a full disk, a
// folder that went away) ends the recording with a stop line where that
// still can be written; so does the size limit. Never throws.
class FolderWriter {
 public:
  FolderWriter(FileOutput& files, const std::string& folder,
               std::uint64_t size_limit = kDefaultSizeLimit,
               int last_folder_number = kLastFolderNumber);
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  // The folder the recording went to, or the one it failed in (empty when
  // none was free).
  const std::string& Folder() const { return folder_; }
  // True once the index has its first line: the recording started.
  bool Started() const { return started_; }
  // True until the recording has ended.
  bool Recording() const { return recording_; }
  // Why the recording did not start or ended early (kNone while recording
  // or after Finish), and the same as one line of text.
  WriteTrouble Trouble() const { return trouble_; }
  const std::string& Problem() const { return problem_; }
  std::uint64_t SizeLimit() const { return size_limit_; }
  std::uint64_t BytesWritten() const { return bytes_; }
  int PicturesWritten() const { return pictures_; }

  // Writes one line of the index; false once the recording has ended.
  bool Write(const IndexLine& line);
  // Saves `picture` as the next numbered file (000001-TAG.png, ...) and
  // writes its picture line.
  bool WritePicture(std::int64_t time, int window, int x, int y, const PixelImage& picture,
                    std::string_view tag);
  // The end line; the writer records nothing after it.
  void Finish(std::int64_t time);

 private:
  void Claim(const std::string& folder, int last_folder_number);
  void Fail(WriteTrouble trouble, const std::string& what);
  void Stop(std::int64_t time, WriteTrouble trouble, const std::string& reason);
  // One whole line into the log, or none where the system allows that.
  FileResult WriteRaw(const std::string& text);
  // One line of the index, with its newline.
  FileResult WriteLine(const IndexLine& line);

  FileOutput& files_;
  std::string folder_;
  std::uint64_t size_limit_;
  bool log_open_ = false;
  bool log_whole_ = true;  // the log ends in a whole line
  bool started_ = false;
  bool recording_ = false;
  bool finished_ = false;
  WriteTrouble trouble_ = WriteTrouble::kNone;
  std::string problem_;
  std::uint64_t bytes_ = 0;
  std::uint64_t log_bytes_ = 0;
  int pictures_ = 0;
  std::vector<std::uint8_t> png_;
};

}  // namespace qv::replay

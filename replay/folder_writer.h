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

// What the writer needs of the file system. The program hands it the
// platform's own file calls (std::filesystem and the iostreams would more
// than double the size of the Windows program); tools and tests take
// StdFileOutput. Paths are UTF-8, parts joined with '/'.
class FileOutput {
 public:
  virtual ~FileOutput() = default;
  // Makes `folder` and its missing parents; true when it is there after.
  virtual bool MakeFolder(const std::string& folder) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Writes `bytes` as the whole of file `path`; false when not all of them
  // could be written.
  virtual bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  // The log: a file opened (emptied) once, then written line by line, each
  // piece handed to the system at once so that it survives the process.
  virtual bool OpenLog(const std::string& path) = 0;
  virtual bool AppendLog(std::string_view text) = 0;
  virtual void CloseLog() = 0;
};

// FileOutput through the C++ standard library (std::filesystem, stdio).
class StdFileOutput : public FileOutput {
 public:
  StdFileOutput();
  ~StdFileOutput() override;
  bool MakeFolder(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
  void RemoveFile(const std::string& path) override;
  bool OpenLog(const std::string& path) override;
  bool AppendLog(std::string_view text) override;
  void CloseLog() override;

 private:
  struct Log;
  std::unique_ptr<Log> log_;
};

// A recording stops at this size, pictures and index together.
inline constexpr std::uint64_t kDefaultSizeLimit = 200ull * 1000 * 1000;

// The folder a new recording goes to: `folder` itself unless it already
// holds a recording, else the first of folder-2, folder-3, ... that does not.
std::string ChooseRecordingFolder(FileOutput& files, const std::string& folder);

// Writes a recording as it happens. Every line is handed to the system as
// it is written, and a picture's file is complete before its line names it,
// so the folder reads back whole however the program ends. A write that
// fails (a full disk, a folder that went away) ends the recording with a
// stop line where that still can be written; so does the size limit. Never
// throws.
class FolderWriter {
 public:
  FolderWriter(FileOutput& files, std::string folder, std::uint64_t size_limit = kDefaultSizeLimit);
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  const std::string& Folder() const { return folder_; }
  // True until the recording has ended.
  bool Recording() const { return recording_; }
  // Why the recording ended early (empty while recording or after Finish).
  const std::string& Problem() const { return problem_; }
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
  void Stop(std::int64_t time, const std::string& reason);
  bool WriteRaw(const std::string& text);

  FileOutput& files_;
  std::string folder_;
  std::uint64_t size_limit_;
  bool log_open_ = false;
  bool index_failed_ = false;
  bool recording_ = false;
  bool finished_ = false;
  std::string problem_;
  std::uint64_t bytes_ = 0;
  int pictures_ = 0;
  std::vector<std::uint8_t> png_;
};

}  // namespace qv::replay

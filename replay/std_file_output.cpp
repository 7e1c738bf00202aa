// FileOutput through the POSIX file calls, for the tests and fuzz targets:
// every file made new with O_CREAT | O_EXCL (which never follows a link
// and never opens what is there) and O_NOFOLLOW, every folder with mkdir,
// which fails on any name that is taken.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "replay/folder_writer.h"

namespace qv::replay {

namespace {

int OpenNew(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool Truncate(int file, std::uint64_t size) {
  return ftruncate(file, static_cast<off_t>(size)) == 0 &&
         lseek(file, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}

FileResult ResultOf(int error) {
  switch (error) {
    case EEXIST:
    case EISDIR:
    case ELOOP:  // O_NOFOLLOW on a link
      return FileResult::kTaken;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FileResult::kFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileResult::kDenied;
    case ENOENT:
    case ENOTDIR:
      return FileResult::kMissing;
    default:
      return FileResult::kFailed;
  }
}

// All of `size` bytes, or the reason why not.
FileResult WriteAll(int file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(file, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? ResultOf(errno) : FileResult::kFull;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return FileResult::kDone;
}

}  // namespace

StdFileOutput::~StdFileOutput() {
  CloseLog();
}

// The parents as they come (a name taken by a file shows in the last
// step), the folder itself exclusively.
FileResult StdFileOutput::MakeFolder(const std::string& folder) {
  if (folder.empty()) return FileResult::kMissing;
  for (std::size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] == '/' && folder[i - 1] != '/') mkdir(folder.substr(0, i).c_str(), 0777);
  }
  if (mkdir(folder.c_str(), 0777) == 0) return FileResult::kDone;
  return ResultOf(errno);
}

bool StdFileOutput::IsEmptyFolder(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() != std::filesystem::file_type::directory) return false;
  std::filesystem::directory_iterator entries(path, ec);
  return !ec && entries == std::filesystem::directory_iterator();
}

FileResult StdFileOutput::WriteNewFile(const std::string& path,
                                       std::span<const std::uint8_t> bytes) {
  const int file = OpenNew(path);
  if (file < 0) return ResultOf(errno);
  FileResult written = WriteAll(file, bytes.data(), bytes.size());
  if (close(file) != 0 && written == FileResult::kDone) written = ResultOf(errno);
  if (written != FileResult::kDone) unlink(path.c_str());
  return written;
}

FileResult StdFileOutput::OpenLog(const std::string& path) {
  CloseLog();
  log_ = OpenNew(path);
  return log_ >= 0 ? FileResult::kDone : ResultOf(errno);
}

FileResult StdFileOutput::AppendLog(std::string_view text) {
  if (log_ < 0) return FileResult::kFailed;
  return WriteAll(log_, text.data(), text.size());
}

bool StdFileOutput::CutLog(std::uint64_t size) {
  return log_ >= 0 && Truncate(log_, size);
}

void StdFileOutput::CloseLog() {
  if (log_ >= 0) close(log_);
  log_ = -1;
}

}  // namespace qv::replay

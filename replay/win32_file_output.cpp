/*
 * Writes whole files and one growing log with Win32 calls, taking paths as UTF-8 and turning
 * system errors into FileResult values. New files and the log are both created through CreateNew
 * and filled through WriteAll, so they refuse a taken name and report a short write alike. The one
 * state kept between calls is the log's handle: OpenLog sets it, AppendLog and CutLog need it, and
 * CloseLog or the destructor gives it up.
 */
#include "replay/win32_file_output.h"

#include <windows.h>

#include <string>

namespace qv::replay {

namespace {

// The first call asks for the length and the second fills the buffer: the two bytes of "é" give n
// = 1. A text that cannot be converted comes back empty, like an empty one.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

// Takes the error code as an argument because a later system call may overwrite it; callers read
// GetLastError right after the call that failed.
FileResult ResultOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileResult::kTaken;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return FileResult::kFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return FileResult::kDenied;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return FileResult::kMissing;
    default:
      return FileResult::kFailed;
  }
}

FileResult WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile counts in a 32-bit DWORD, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes, chunk, &written, nullptr)) return ResultOf(GetLastError());
    // A write that succeeds without taking a byte would repeat forever, so it ends here as a full
    // disk.
    if (written == 0) return FileResult::kFull;
    bytes += written;
    size -= written;
  }
  return FileResult::kDone;
}

// A new file only: CREATE_NEW fails on a name that is there, and with
// FILE_FLAG_OPEN_REPARSE_POINT nothing at the name is ever followed.
HANDLE CreateNew(const std::string& path, DWORD access, DWORD share) {
  return CreateFileW(Wide(path).c_str(), access, share, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

Win32FileOutput::~Win32FileOutput() {
  CloseLog();
}

// The missing parents from the top down, then the folder itself, which
// must be new: ERROR_ALREADY_EXISTS for a file, a folder or a link there.
FileResult Win32FileOutput::MakeFolder(const std::string& folder) {
  const std::wstring path = Wide(folder);
  if (path.empty()) return FileResult::kMissing;
  // For "C:\a\b" the separator after the colon is skipped, "C:\a" is made here and "C:\a\b" below.
  // Failures are ignored since a parent usually exists; one that could not be made shows up in the
  // last call as a missing path.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != L'\\' && path[i] != L'/') continue;
    if (path[i - 1] == L':' || path[i - 1] == L'\\' || path[i - 1] == L'/') continue;
    CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
  if (CreateDirectoryW(path.c_str(), nullptr)) return FileResult::kDone;
  return ResultOf(GetLastError());
}

bool Win32FileOutput::IsEmptyFolder(const std::string& folder) {
  const std::wstring path = Wide(folder);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A link or junction is refused even when it leads to an empty folder.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool empty = true;
  do {
    const std::wstring name = entry.cFileName;
    // "." and ".." are listed in ordinary folders and do not count as content; the first other
    // name ends the search.
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(find, &entry));
  FindClose(find);
  return empty;
}

// A file that could not be filled goes again, through its own handle, so
// that only what was made here is ever removed.
FileResult Win32FileOutput::WriteNewFile(const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
  // DELETE access is what lets the handle mark its own file for removal below; sharing 0 keeps
  // others from opening it half written.
  HANDLE file = CreateNew(path, GENERIC_WRITE | DELETE, 0);
  if (file == INVALID_HANDLE_VALUE) return ResultOf(GetLastError());
  FileResult written = WriteAll(file, bytes.data(), bytes.size());
  if (written != FileResult::kDone) {
    FILE_DISPOSITION_INFO remove{};
    // Windows removes the file once the handle is closed, so this must come before CloseHandle.
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
  }
  // The handle is closed in either case, but a failure to close is reported only if the write went
  // well, so the first error is kept.
  if (!CloseHandle(file) && written == FileResult::kDone) written = ResultOf(GetLastError());
  return written;
}

// Shared for reading, so that a recording can be looked at while it grows.
FileResult Win32FileOutput::OpenLog(const std::string& path) {
  // The old log is closed first, so after a failed open there is no log and AppendLog returns
  // kFailed.
  CloseLog();
  HANDLE file = CreateNew(path, GENERIC_WRITE, FILE_SHARE_READ);
  if (file == INVALID_HANDLE_VALUE) return ResultOf(GetLastError());
  log_ = file;
  return FileResult::kDone;
}

FileResult Win32FileOutput::AppendLog(std::string_view text) {
  if (log_ == nullptr) return FileResult::kFailed;
  return WriteAll(static_cast<HANDLE>(log_), text.data(), text.size());
}

// The file pointer stays at the cut, so the next AppendLog continues from there. A size past the
// end lengthens the file instead.
bool Win32FileOutput::CutLog(std::uint64_t size) {
  if (log_ == nullptr) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(static_cast<HANDLE>(log_), at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(static_cast<HANDLE>(log_));
}

void Win32FileOutput::CloseLog() {
  if (log_ != nullptr) CloseHandle(static_cast<HANDLE>(log_));
  // Cleared so that a second call, such as the destructor's, does not close the handle twice.
  log_ = nullptr;
}

}  // namespace qv::replay

/*
 * Keeps replay output on disk through Win32 calls: whole files written in one go, and one log that
 * grows by appending. Paths come in as UTF-8 and pass through Wide before they reach the system.
 * The log's handle is the only state held between calls. It is null while no log is open, so
 * AppendLog then fails and CloseLog does nothing.
 */
#include "replay/win32_file_output.h"

#include <windows.h>

#include <string>

namespace qv::replay {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // The first call only measures; a count of 0 means the conversion failed and gives an empty
  // path.
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so larger data goes in pieces of at most 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5.
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    DWORD written = 0;
    // A write that succeeds with 0 bytes would otherwise loop forever.
    if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

}  // namespace

Win32FileOutput::~Win32FileOutput() {
  CloseLog();
}

// Each missing folder of the path in turn, from the top down.
bool Win32FileOutput::MakeFolder(const std::string& folder) {
  const std::wstring path = Wide(folder);
  if (path.empty()) return false;
  for (std::size_t i = 1; i <= path.size(); ++i) {
    // For C:\a\b the parts tried are C:, C:\a and C:\a\b; the bare drive is skipped below.
    if (i < path.size() && path[i] != L'\\' && path[i] != L'/') continue;
    const std::wstring part = path.substr(0, i);
    if (part.back() == L':' || IsFolder(part)) continue;
    CreateDirectoryW(part.c_str(), nullptr);
  }
  // CreateDirectoryW's result is ignored above, since only whether the whole path is now a folder
  // counts.
  return IsFolder(path);
}

bool Win32FileOutput::Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileOutput::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, bytes.data(), bytes.size());
  // CloseHandle stands first so that the handle is closed even after a failed write.
  return CloseHandle(file) && written;
}

void Win32FileOutput::RemoveFile(const std::string& path) {
  DeleteFileW(Wide(path).c_str());
}

// Shared for reading, so that a recording can be looked at while it grows.
bool Win32FileOutput::OpenLog(const std::string& path) {
  // The old log is closed first, so a failed open leaves no log at all.
  CloseLog();
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  log_ = file;
  return true;
}

bool Win32FileOutput::AppendLog(std::string_view text) {
  return log_ != nullptr && WriteAll(static_cast<HANDLE>(log_), text.data(), text.size());
}

void Win32FileOutput::CloseLog() {
  if (log_ != nullptr) CloseHandle(static_cast<HANDLE>(log_));
  log_ = nullptr;
}

}  // namespace qv::replay

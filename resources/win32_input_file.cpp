// Files from outside on Windows: the attributes name a directory or a
// reparse point (a symbolic link or junction) before anything is opened;
// CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather
// than what it names, GetFileType refuses a pipe or a device, and the open
// handle's attributes check again what was opened.
#include <windows.h>

#include <algorithm>

#include "resources/input_file.h"
#include "resources/input_file_shared.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string SystemError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_SHARING_VIOLATION:
      return "the file is in use";
    default:
      return "Windows error " + std::to_string(error);
  }
}

// A malformed name counts as missing too, so Open gives kMissingFile for it instead of a Windows
// error number.
bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME;
}

// Words the refusal of a link. When read_symlink cannot give a target, the general sentence stands
// in for DescribeLink, which needs one.
std::string LinkPredicate(const fs::path& path, const InputRule& rule) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(path, ec);
  if (ec) return "is a link or junction; no link is followed";
  return DescribeLink(path, target, rule.Folder);
}

FileIdentity IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return {};
  // The 64-bit file index arrives in two halves: high 1 and low 5 give 4294967301. An index is
  // unique only within its volume, hence the serial number beside it.
  return FileIdentity{true, info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

FileIdentity IdentityWith(const fs::path& path, DWORD flags) {
  // Access 0 asks for neither reading nor writing, and every kind of sharing is allowed, so a file
  // in use elsewhere can normally still be identified. FILE_FLAG_BACKUP_SEMANTICS is what lets
  // CreateFileW open a directory.
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = IdentityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

}  // namespace

// Follows links: the identity is that of the file or directory finally reached, while
// LinkIdentityOf gives that of the link itself.
FileIdentity IdentityOf(const fs::path& path) {
  return IdentityWith(path, 0);
}

FileIdentity LinkIdentityOf(const fs::path& path) {
  return IdentityWith(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

std::optional<InputFile> InputFile::Open(const fs::path& path, const InputRule& rule,
                                         std::string& reason) {
  const bool follow = rule.Links == LinkRule::kFollow;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    reason = Missing(error) ? std::string(kMissingFile)
                            : "cannot be opened (" + SystemError(error) + ")";
    return std::nullopt;
  }
  // Tested before the directory attribute because a junction or directory link carries both, and
  // would otherwise be reported as a plain directory.
  if (!follow && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    reason = LinkPredicate(path, rule);
    return std::nullopt;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    reason = "is a directory";
    return std::nullopt;
  }
  // Others may go on writing the file, but without FILE_SHARE_DELETE they cannot delete or rename
  // it while this handle is open.
  HANDLE handle = CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    reason = Missing(error) ? std::string(kMissingFile)
                            : "cannot be opened (" + SystemError(error) + ")";
    return std::nullopt;
  }
  // The handle goes into file before the checks below, which return without calling CloseHandle
  // themselves.
  InputFile file;
  file.native_ = handle;
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    reason = type == FILE_TYPE_PIPE ? "is a pipe" : "is a device";
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    reason = "cannot be opened (" + SystemError(GetLastError()) + ")";
    return std::nullopt;
  }
  // The name may have come to mean something else since GetFileAttributesW; these attributes
  // belong to the object actually opened.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    reason = "is a directory";
    return std::nullopt;
  }
  if (!follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    reason = LinkPredicate(path, rule);
    return std::nullopt;
  }
  // The size at the moment of opening; since writing is shared, the file may grow or shrink
  // afterwards.
  file.size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return file;
}

// May be called repeatedly: kClosed marks that no handle is left to close.
void InputFile::Close() {
  if (native_ != kClosed) CloseHandle(static_cast<HANDLE>(native_));
  native_ = kClosed;
}

std::optional<std::size_t> InputFile::ReadSome(std::uint8_t* data, std::size_t size,
                                               std::string& reason) {
  // ReadFile takes a 32-bit count. Uncapped, a size of 4 GiB would be cast to 0 and look like the
  // end of the file; capped, it asks for 1 GiB.
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  DWORD got = 0;
  if (!ReadFile(static_cast<HANDLE>(native_), data, asked, &got, nullptr)) {
    reason = "cannot be read (" + SystemError(GetLastError()) + ")";
    return std::nullopt;
  }
  // May be less than size, and is 0 at the end of the file, so a caller wanting everything has to
  // call again.
  return static_cast<std::size_t>(got);
}

bool InputFile::Rewind(std::string& reason) {
  LARGE_INTEGER start;
  start.QuadPart = 0;
  if (!SetFilePointerEx(static_cast<HANDLE>(native_), start, nullptr, FILE_BEGIN)) {
    reason = "cannot be read (" + SystemError(GetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace qv

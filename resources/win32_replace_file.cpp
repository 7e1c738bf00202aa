// Replacing a file on Windows: a new file beside it, written, flushed and
// closed, then moved over the name with MOVEFILE_REPLACE_EXISTING.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "resources/input_file_shared.h"
#include "resources/replace_file.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string CannotWrite(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "cannot be written (the disk is full)";
    case ERROR_ACCESS_DENIED:
      return "cannot be written (access denied)";
    default:
      return "cannot be written (Windows error " + std::to_string(error) + ")";
  }
}

}  // namespace

// What may stand at the name to be replaced: nothing, a file on a disk or a
// link (replaced itself). Empty when the name may be replaced.
std::string RefusedTarget(const fs::path& path) {
  // The attributes are those of the name itself, so a link is seen as a link and not as its
  // target.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Only a missing file leaves the name free; a missing folder gives ERROR_PATH_NOT_FOUND and is
    // refused here.
    return error == ERROR_FILE_NOT_FOUND ? std::string() : CannotWrite(error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a directory";
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // A file that cannot be opened is not refused here; its type simply stays unchecked.
  if (handle == INVALID_HANDLE_VALUE) return {};
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_DISK ? std::string() : "is a device; only a regular file is replaced";
}

bool ReplaceFileWith(const fs::path& path, const std::uint8_t* data, std::size_t size,
                     const FileIdentity& keep, std::string& reason) {
  if (!MayReplace(path, keep, reason)) return false;

  // Shared by all threads of the process, while the process id keeps two processes apart: a.txt in
  // process 12 with serial 3 becomes .a.txt.tmp-12-3.
  static std::atomic<unsigned> serial{0};
  // The temporary file must be on the target's volume, since the move below does not allow
  // copying. A bare file name has an empty parent, hence the dot.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::path temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  // Only a name already taken is worth another try with the next serial; any other error ends the
  // loop at once.
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary =
        folder / (L"." + path.filename().wstring() + L".tmp-" +
                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++));
    // CREATE_NEW fails rather than open a file that already exists, so nobody else's file is
    // overwritten.
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
    if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    reason = CannotWrite(error);
    return false;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < size) {
    // At most 1 GiB per call, as WriteFile takes a 32-bit count: 2.5 GiB goes out as 1, 1 and 0.5.
    // Size 0 skips the loop and leaves an empty file.
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD wrote = 0;
    // A write of 0 bytes counts as failure, or the loop would never advance.
    if (!WriteFile(handle, data + done, asked, &wrote, nullptr) || wrote == 0) {
      reason = CannotWrite(GetLastError());
      ok = false;
    }
    done += wrote;
  }
  // Flushed before the move, so the name does not come to stand for data not yet written out.
  if (ok && !FlushFileBuffers(handle)) {
    reason = CannotWrite(GetLastError());
    ok = false;
  }
  // The handle is closed even after a failure, because it shares nothing and would block both the
  // move and the deletion. An earlier reason is kept.
  if (!CloseHandle(handle) && ok) {
    reason = CannotWrite(GetLastError());
    ok = false;
  }
  if (ok && !MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    reason = CannotWrite(GetLastError());
    ok = false;
  }
  // The move is the only step that touches path, so after an earlier failure the old file is
  // unchanged and just the temporary one has to go.
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace qv

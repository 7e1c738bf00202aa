// Replacing a file on POSIX systems: a new file beside it, written, synced
// and closed, then renamed over the name.
#include "resources/replace_file.h"
#include "resources/input_file_shared.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string CannotWrite(int error) {
  return std::string("cannot be written (") + std::strerror(error) + ")";
}

}  // namespace

// What may stand at the name to be replaced: nothing, a regular file or a
// link (replaced itself). Empty when the name may be replaced.
std::string RefusedTarget(const fs::path& path) {
  struct stat status;
  // lstat looks at the link itself, so a link whose target is gone still counts as a link.
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? std::string() : CannotWrite(errno);
  }
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) return {};
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (S_ISFIFO(status.st_mode)) return "is a FIFO; only a regular file is replaced";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    return "is a device; only a regular file is replaced";
  }
  return "is not a regular file; only a regular file is replaced";
}

namespace {

// write may take fewer bytes than asked, so the loop goes on from `done`; with 3 GiB to write, the
// 1 GiB cap means at least three calls.
bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size, std::string& reason) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote =
        ::write(descriptor, data + done, std::min<std::size_t>(size - done, std::size_t{1} << 30));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk; retrying it could loop
      // for ever.
      reason = CannotWrite(wrote < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

bool ReplaceFileWith(const fs::path& path, const std::uint8_t* data, std::size_t size,
                     const FileIdentity& keep, std::string& reason) {
  if (!MayReplace(path, keep, reason)) return false;

  static std::atomic<unsigned> serial{0};
  // The temporary file must share the target's folder because rename cannot cross file systems. A
  // bare "a.png" has an empty parent, hence ".".
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::path temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
    // The process id separates programs and the atomic serial separates threads: "a.png" in
    // process 42 starts with ".a.png.tmp-42-0". A name already taken moves on to the next serial.
    temporary = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                          "-" + std::to_string(serial++));
    descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (descriptor < 0) {
    reason = CannotWrite(errno);
    return false;
  }
  bool ok = WriteAll(descriptor, data, size, reason);
  // Synced before the rename, so the name is not moved to data the disk has yet to accept.
  if (ok && ::fsync(descriptor) != 0) {
    reason = CannotWrite(errno);
    ok = false;
  }
  // Closed even after a failure, to free the descriptor; testing `ok` keeps the first reason.
  if (::close(descriptor) != 0 && ok) {
    reason = CannotWrite(errno);
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    reason = CannotWrite(errno);
    ok = false;
  }
  // After a successful rename the temporary name is gone, so only a failure has something to
  // remove.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace qv

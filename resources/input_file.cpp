// Files from outside on POSIX systems: lstat names the kind, open with
// O_NOFOLLOW | O_NONBLOCK neither follows a link nor waits on a FIFO, and
// fstat of the descriptor checks that what was opened is the regular file
// lstat saw.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "resources/input_file.h"
#include "resources/input_file_shared.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string SystemError(int error) {
  return std::strerror(error);
}

// What a file that is no regular file is, as a predicate; empty for a
// regular file.
std::string KindPredicate(mode_t mode) {
  // Open asks this twice, of the name before opening and of the descriptor after. It deals with
  // symbolic links before coming here, so they do not fall through to the last line.
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

FileIdentity IdentityFrom(const struct stat& status) {
  return FileIdentity{true, static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

// Reading the link may fail when it has been removed or replaced since it was seen; the reason
// then leaves out the target.
std::string LinkPredicate(const fs::path& path, const InputRule& rule) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(path, ec);
  if (ec) return "is a symbolic link; no link is followed";
  return DescribeLink(path, target, rule.Folder);
}

}  // namespace

FileIdentity IdentityOf(const fs::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  return IdentityFrom(status);
}

// The two functions differ only for a name that is itself a link: for a link to nothing,
// IdentityOf gives an unknown identity and this one gives the link's own.
FileIdentity LinkIdentityOf(const fs::path& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return {};
  return IdentityFrom(status);
}

std::optional<InputFile> InputFile::Open(const fs::path& path, const InputRule& rule,
                                         std::string& reason) {
  const bool follow = rule.Links == LinkRule::kFollow;
  struct stat seen;
  // When links are followed, stat describes the target, so the S_ISLNK test below cannot hit, and
  // a link to nothing is reported as missing.
  if ((follow ? ::stat(path.c_str(), &seen) : ::lstat(path.c_str(), &seen)) != 0) {
    // errno is copied at once, as building the strings may change it. ENOTDIR counts as missing
    // too: it comes from a name like "a/b" where "a" is a file.
    const int error = errno;
    reason = error == ENOENT || error == ENOTDIR ? std::string(kMissingFile)
                                                 : "cannot be opened (" + SystemError(error) + ")";
    return std::nullopt;
  }
  if (S_ISLNK(seen.st_mode)) {
    reason = LinkPredicate(path, rule);
    return std::nullopt;
  }
  reason = KindPredicate(seen.st_mode);
  if (!reason.empty()) return std::nullopt;

  // The name may have changed since it was looked at. O_NONBLOCK keeps a FIFO put there meanwhile
  // from blocking the open, and O_CLOEXEC keeps the descriptor out of programs started later.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    const int error = errno;
    // With O_NOFOLLOW, ELOOP tells of a link that took the file's place after lstat, so it gets
    // the same reason as one seen earlier.
    reason = error == ELOOP    ? LinkPredicate(path, rule)
             : error == ENOENT ? std::string(kMissingFile)
                               : "cannot be opened (" + SystemError(error) + ")";
    return std::nullopt;
  }
  InputFile file;
  // From here the object owns the descriptor, so each early return below closes it through the
  // destructor.
  file.native_ = descriptor;
  struct stat opened;
  if (::fstat(descriptor, &opened) != 0) {
    reason = "cannot be opened (" + SystemError(errno) + ")";
    return std::nullopt;
  }
  reason = KindPredicate(opened.st_mode);
  if (!reason.empty()) return std::nullopt;
  // Another regular file may have been moved to the name between the two looks; the device and
  // inode numbers tell it apart.
  if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
    reason = "changed while it was opened";
    return std::nullopt;
  }
  file.size_ = static_cast<std::uint64_t>(opened.st_size);
  return file;
}

void InputFile::Close() {
  if (native_ >= 0) ::close(native_);
  // Marks the object as closed, so that a further Close does nothing.
  native_ = kClosed;
}

// May return fewer bytes than asked before the end of the file; ReadExactly loops for that reason.
// A read broken off by a signal (EINTR) is simply tried again.
std::optional<std::size_t> InputFile::ReadSome(std::uint8_t* data, std::size_t size,
                                               std::string& reason) {
  // One read of at most 1 GiB: read() takes no more than SSIZE_MAX.
  const std::size_t asked = std::min<std::size_t>(size, std::size_t{1} << 30);
  for (;;) {
    const ssize_t got = ::read(native_, data, asked);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      reason = "cannot be read (" + SystemError(errno) + ")";
      return std::nullopt;
    }
  }
}

bool InputFile::Rewind(std::string& reason) {
  // lseek returns the new position, so anything but 0, including -1, is a failure.
  if (::lseek(native_, 0, SEEK_SET) != 0) {
    reason = "cannot be read (" + SystemError(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace qv

// Files from outside, for reading: a screenshot, a replay folder's index and
// pictures, a sidecar. Only a regular file is opened, and it is named by
// kind before a byte of it is read: a directory, a FIFO, a device or a
// socket is refused without being opened (so nothing blocks on it), and a
// file inside a folder is never reached through a symbolic link. What is
// then read goes through the open descriptor (handle), never through the
// name again, with reads bounded by the caller.
//
// POSIX: input_file.cpp (lstat, then open with O_NOFOLLOW | O_NONBLOCK and
// fstat of the descriptor: a regular file, the same one lstat saw). Windows:
// win32_input_file.cpp (CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT,
// GetFileType and the file's attributes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// How a name that is a symbolic link is taken.
enum class LinkRule {
  // Refused, naming where it points (inside or outside `InputRule::Folder`):
  // the files of a folder from outside, a sidecar.
  kRefuse,
  // Followed to what it names, which must be a regular file: a file the user
  // named on the command line, whose links are the user's own choice.
  kFollow,
};

struct InputRule {
  LinkRule Links = LinkRule::kRefuse;
  // The folder the file belongs to, to say where a refused link points;
  // empty: the folder the file's name is in.
  std::filesystem::path Folder;
};

// Which file, to tell whether two names reach the same one (device and
// inode; on Windows the volume and the file index).
struct FileIdentity {
  bool Known = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names, following links (Known false when
// nothing is there or it cannot be asked).
FileIdentity IdentityOf(const std::filesystem::path& path);
// The same without following a link at the end: the link itself.
FileIdentity LinkIdentityOf(const std::filesystem::path& path);

// The reason InputFile::Open gives for a name that reaches no file, for the
// callers to whom a missing file is no fault.
inline constexpr std::string_view kMissingFile = "is missing";

// An open regular file from outside; move only, closed with its object.
class InputFile {
 public:
  // Opens `path` under `rule`; nullopt with `reason` set when it is no
  // regular file or cannot be opened. The reason is a predicate to follow
  // the file's name: "is missing", "is a directory", "is a FIFO", "is a
  // device", "is a link to outside the folder (/etc/passwd)", "is a link
  // (to 000002-hand.png, inside the folder); no link is followed", "cannot
  // be opened (Permission denied)".
  static std::optional<InputFile> Open(const std::filesystem::path& path, const InputRule& rule,
                                       std::string& reason);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The file's size when it was opened.
  std::uint64_t Size() const { return size_; }

  // Reads up to `size` bytes at the current position: how many were read (0
  // at the end of the file), or nullopt with `reason` set on a failed read.
  std::optional<std::size_t> ReadSome(std::uint8_t* data, std::size_t size, std::string& reason);
  // Reads exactly `size` bytes, or false with `reason` set ("is cut off"
  // when the file ends first).
  bool ReadExactly(std::uint8_t* data, std::size_t size, std::string& reason);
  // Goes back to the first byte.
  bool Rewind(std::string& reason);

 private:
  InputFile() = default;
  void Close();

  // The system's handle of the open file (a descriptor on POSIX).
#ifdef _WIN32
  using Native = void*;
  static constexpr Native kClosed = nullptr;
#else
  using Native = int;
  static constexpr Native kClosed = -1;
#endif
  Native native_ = kClosed;
  std::uint64_t size_ = 0;
};

// Reads the whole of `path` under `rule` when it holds at most `max_bytes`
// bytes; false with `reason` set (a predicate, as InputFile::Open's) when it
// is no regular file, cannot be read or is larger: "holds 104857600 bytes,
// more than the 65536 " + `what` ("bytes a sidecar may hold"). Nothing past
// the limit is read.
bool ReadSmallFile(const std::filesystem::path& path, const InputRule& rule, std::size_t max_bytes,
                   std::string_view what, std::string& bytes, std::string& reason);

// A path as UTF-8 text, on every system (a Windows path is wide).
std::string PathText(const std::filesystem::path& path);

// Text from a file, made safe to print on a terminal: every control
// character (below 0x20, DEL, and the C1 controls U+0080..U+009F in their
// UTF-8 form) written as \xHH, so that no escape sequence reaches the
// terminal; the rest, UTF-8 or not, as it is. With `keep_newlines` a '\n'
// stays (for text of several lines).
std::string PrintableText(std::string_view text, bool keep_newlines = false);

}  // namespace qv

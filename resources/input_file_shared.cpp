// The parts of the input files that no system call differs in.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "resources/input_file.h"
#include "resources/input_file_shared.h"
#include "resources/replace_file.h"

namespace qv {

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) {
  // u8string yields char8_t units, which are copied one by one into plain chars.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

// Whether `inner`, both made absolute and free of links, lies in `outer`.
bool LiesIn(const fs::path& inner, const fs::path& outer) {
  // Compares whole path parts, not characters, so "/a/bc" does not lie in "/a/b". A path that
  // cannot be resolved counts as outside.
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const fs::path b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  auto i = a.begin();
  for (auto o = b.begin(); o != b.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last part of "dir/"
    if (i == a.end() || *i != *o) return false;
  }
  // Something must be left of the inner path: the folder itself does not lie in itself.
  return i != a.end();
}

}  // namespace

std::string DescribeLink(const fs::path& path, const fs::path& target, const fs::path& folder) {
  fs::path parent = path.parent_path();
  if (parent.empty()) parent = ".";
  const fs::path base = folder.empty() ? parent : folder;
  // A relative target counts from the link's own folder, not the working directory: "pics/a.png"
  // pointing to "../b.png" reaches "b.png", which is outside "pics".
  const fs::path reached = target.is_absolute() ? target : parent / target;
  const std::string where = PrintableText(PathText(target));
  if (LiesIn(reached, base)) {
    return "is a link to " + where + ", inside the folder; no link is followed";
  }
  return "is a link to outside the folder (" + where + ")";
}

bool ReachesFile(const fs::path& path, const FileIdentity& keep) {
  // Two unknown identities compare equal, so without this test a path that does not exist would
  // match an unknown `keep`.
  if (!keep.Known) return false;
  return IdentityOf(path) == keep || LinkIdentityOf(path) == keep;
}

// The file being read is ruled out first, whether reached by its own name, a hard link or a
// symbolic link. On success `reason` is left empty.
bool MayReplace(const fs::path& path, const FileIdentity& keep, std::string& reason) {
  if (ReachesFile(path, keep)) {
    reason = "is the file being read";
    return false;
  }
  reason = RefusedTarget(path);
  return reason.empty();
}

InputFile::InputFile(InputFile&& other) noexcept
    : native_(std::exchange(other.native_, kClosed)), size_(other.size_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Moving an object onto itself would otherwise close its own file.
  if (this != &other) {
    Close();
    native_ = std::exchange(other.native_, kClosed);
    size_ = other.size_;
  }
  return *this;
}

InputFile::~InputFile() {
  Close();
}

bool InputFile::ReadExactly(std::uint8_t* data, std::size_t size, std::string& reason) {
  std::size_t done = 0;
  while (done < size) {
    const std::optional<std::size_t> got = ReadSome(data + done, size - done, reason);
    if (!got) return false;
    // Nothing read means the end of the file, and going on would loop forever. Asking for 33 bytes
    // with 20 left reports byte 20 of 33, counted from where this call began.
    if (*got == 0) {
      reason = "is cut off (it ends at byte " + std::to_string(done) + " of " +
               std::to_string(size) + " read)";
      return false;
    }
    done += *got;
  }
  return true;
}

bool ReadSmallFile(const fs::path& path, const InputRule& rule, std::size_t max_bytes,
                   std::string_view what, std::string& bytes, std::string& reason) {
  std::optional<InputFile> file = InputFile::Open(path, rule, reason);
  if (!file) return false;
  // Refuses a large file early, before `bytes` is touched; later failures may leave part of the
  // file in it.
  if (file->Size() > max_bytes) {
    reason = "holds " + std::to_string(file->Size()) + " bytes, more than the " +
             std::to_string(max_bytes) + " " + std::string(what);
    return false;
  }
  // Read to its end, whatever the size said (a file still growing, or one
  // of /proc, whose size says 0), but never more than one byte past the
  // limit.
  bytes.clear();
  std::size_t done = 0;
  while (done <= max_bytes) {
    // The spare byte shows that a file is too long. With a limit of 65536 the first block may take
    // 65536 bytes and the next asks for 1; if that arrives, `done` is 65537 and the file is
    // refused.
    const std::size_t block = std::min<std::size_t>(max_bytes + 1 - done, 64 * 1024);
    bytes.resize(done + block);
    const std::optional<std::size_t> got =
        file->ReadSome(reinterpret_cast<std::uint8_t*>(bytes.data()) + done, block, reason);
    if (!got) return false;
    if (*got == 0) break;
    done += *got;
  }
  if (done > max_bytes) {
    reason = "holds more than the " + std::to_string(max_bytes) + " " + std::string(what);
    return false;
  }
  // Drops the unfilled rest of the last block.
  bytes.resize(done);
  return true;
}

std::string PrintableText(std::string_view text, bool keep_newlines) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char c) {
    // Room for the backslash, the x, two digits and the closing zero: 0x1B becomes \x1b.
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02x", c);
    out += code;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && keep_newlines) {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control (U+0080..U+009F) in UTF-8: CSI is U+009B.
      escape(c);
      // Takes the second byte along, so C2 9B becomes \xc2\x9b. Bytes 0x80 to 0x9F after another
      // lead byte belong to ordinary characters, such as C3 89 for "É", and are copied as they
      // are.
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace qv

// Files from outside and files replaced: every kind of thing a name can be
// is refused by its kind before it is read, the size limit holds at its
// edge, text from a file prints without escape sequences, and a failed
// replacement leaves the old file as it was.
#include "resources/input_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/replace_file.h"
#include "tests/test_files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::WriteText;

fs::path FreshFolder(const std::string& name) {
  static const test::ProcessFolder folder("qv-input-");
  return test::EmptyFolder(folder.Path() / name);
}

struct KindCase {
  const char* Name;
  LinkRule Links;
  const char* Said;  // the start of the reason; empty: opened
};

// A folder holding one of each kind: `file` a regular file, `dir`, `fifo`,
// links to a file inside, outside, to a device and to /proc/self/mem.
fs::path KindsFolder() {
  const fs::path folder = FreshFolder("kinds");
  WriteText(folder / "file", "some bytes");
  WriteText(folder.parent_path() / "qv-input-outside", "secret");
  fs::create_directory(folder / "dir");
  EXPECT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("file", folder / "link-inside");
  fs::create_symlink(folder.parent_path() / "qv-input-outside", folder / "link-outside");
  fs::create_symlink("../qv-input-outside", folder / "link-up");
  fs::create_symlink("/dev/null", folder / "link-device");
  fs::create_symlink("/proc/self/mem", folder / "link-mem");
  fs::create_symlink("nowhere", folder / "link-dangling");
  return folder;
}

TEST(InputFile, OnlyARegularFileIsOpenedAndEveryOtherKindIsNamed) {
  const fs::path folder = KindsFolder();
  const KindCase cases[] = {
      {"file", LinkRule::kRefuse, ""},
      {"missing", LinkRule::kRefuse, "is missing"},
      {"dir", LinkRule::kRefuse, "is a directory"},
      {"fifo", LinkRule::kRefuse, "is a FIFO"},
      {"link-inside", LinkRule::kRefuse,
       "is a link to file, inside the folder; no link is followed"},
      {"link-outside", LinkRule::kRefuse, "is a link to outside the folder (/"},
      {"link-up", LinkRule::kRefuse, "is a link to outside the folder (../qv-input-outside)"},
      {"link-device", LinkRule::kRefuse, "is a link to outside the folder (/dev/null)"},
      {"link-mem", LinkRule::kRefuse, "is a link to outside the folder (/proc/self/mem)"},
      {"link-dangling", LinkRule::kRefuse, "is a link to nowhere, inside the folder"},
      // A name the user gave: its link is followed, to a regular file only.
      {"link-inside", LinkRule::kFollow, ""},
      {"link-outside", LinkRule::kFollow, ""},
      {"link-device", LinkRule::kFollow, "is a device"},
      {"link-dangling", LinkRule::kFollow, "is missing"},
      {"fifo", LinkRule::kFollow, "is a FIFO"},
      {"dir", LinkRule::kFollow, "is a directory"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Links == LinkRule::kFollow ? " followed" : ""));
    InputRule rule;
    rule.Links = c.Links;
    std::string reason;
    std::optional<InputFile> file = InputFile::Open(folder / c.Name, rule, reason);
    if (*c.Said == '\0') {
      ASSERT_TRUE(file.has_value()) << reason;
      std::string bytes(file->Size(), '\0');
      EXPECT_TRUE(
          file->ReadExactly(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), reason));
      EXPECT_FALSE(bytes.empty());
    } else {
      EXPECT_FALSE(file.has_value());
      EXPECT_EQ(reason.rfind(c.Said, 0), 0u) << reason;
    }
  }
}

TEST(InputFile, SmallFileLimitHoldsAtItsEdge) {
  const fs::path folder = FreshFolder("small");
  WriteText(folder / "at", std::string(100, 'x'));
  WriteText(folder / "over", std::string(101, 'x'));
  std::string bytes, reason;
  EXPECT_TRUE(ReadSmallFile(folder / "at", {}, 100, "bytes allowed", bytes, reason)) << reason;
  EXPECT_EQ(bytes.size(), 100u);
  EXPECT_FALSE(ReadSmallFile(folder / "over", {}, 100, "bytes allowed", bytes, reason));
  EXPECT_EQ(reason, "holds 101 bytes, more than the 100 bytes allowed");
  // A FIFO is refused at once: nothing waits for a writer.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadSmallFile(folder / "fifo", {}, 100, "bytes allowed", bytes, reason));
  EXPECT_EQ(reason, "is a FIFO");
}

TEST(InputFile, PrintableTextEscapesEveryControlCharacter) {
  const struct {
    std::string In;
    bool KeepNewlines;
    std::string Out;
  } cases[] = {
      {"plain text, 中文", false, "plain text, 中文"},
      {"\x1b[2J cleared", false, "\\x1b[2J cleared"},
      {"\x1b]0;title\x07", false, "\\x1b]0;title\\x07"},
      {std::string("a\0b", 3), false, "a\\x00b"},
      {"tab\there\r\n", false, "tab\\x09here\\x0d\\x0a"},
      {"two\nlines\x7f", true, "two\nlines\\x7f"},
      {"\xc2\x9b"
       "2J C1 CSI",
       false, "\\xc2\\x9b2J C1 CSI"},
      {"\xc2\xa0 no-break space stays", false, "\xc2\xa0 no-break space stays"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintableText(c.In, c.KeepNewlines), c.Out) << c.In;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(ReplaceFile, ReplacesAFileOrALinkItselfAndRefusesEverythingElse) {
  const fs::path folder = FreshFolder("replace");
  const std::vector<std::uint8_t> data = Bytes("new contents");
  std::string reason;

  ASSERT_TRUE(ReplaceFileWith(folder / "new", data.data(), data.size(), {}, reason)) << reason;
  EXPECT_EQ(ReadText(folder / "new"), "new contents");
  WriteText(folder / "old", "old contents");
  ASSERT_TRUE(ReplaceFileWith(folder / "old", data.data(), data.size(), {}, reason)) << reason;
  EXPECT_EQ(ReadText(folder / "old"), "new contents");

  // A link at the name is replaced itself; what it named is left alone.
  WriteText(folder / "target", "the player's file");
  fs::create_symlink("target", folder / "link");
  ASSERT_TRUE(ReplaceFileWith(folder / "link", data.data(), data.size(), {}, reason)) << reason;
  EXPECT_FALSE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(ReadText(folder / "link"), "new contents");
  EXPECT_EQ(ReadText(folder / "target"), "the player's file");

  // The file being read, by its name or through a link, is never written.
  fs::create_symlink("target", folder / "to-input");
  const FileIdentity input = IdentityOf(folder / "target");
  for (const char* name : {"target", "to-input"}) {
    EXPECT_FALSE(ReplaceFileWith(folder / name, data.data(), data.size(), input, reason));
    EXPECT_EQ(reason, "is the file being read");
  }
  EXPECT_EQ(ReadText(folder / "target"), "the player's file");

  fs::create_directory(folder / "dir");
  EXPECT_FALSE(ReplaceFileWith(folder / "dir", data.data(), data.size(), {}, reason));
  EXPECT_EQ(reason, "is a directory");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReplaceFileWith(folder / "fifo", data.data(), data.size(), {}, reason));
  EXPECT_EQ(reason, "is a FIFO; only a regular file is replaced");
  EXPECT_FALSE(ReplaceFileWith("/dev/full", data.data(), data.size(), {}, reason));
  EXPECT_EQ(reason, "is a device; only a regular file is replaced");
  EXPECT_FALSE(ReplaceFileWith(folder / "no" / "such", data.data(), data.size(), {}, reason));
  EXPECT_EQ(reason.rfind("cannot be written (", 0), 0u) << reason;

  // No temporary file stays behind.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
    ++entries;
  }
  EXPECT_EQ(entries, 7);
}

// A write that fails half way (here the file size limit, as a full disk
// would) leaves the old file whole and reports the failure.
TEST(ReplaceFile, FailedWriteLeavesTheOldFile) {
  const fs::path folder = FreshFolder("full");
  WriteText(folder / "out", "the old picture");
  const std::vector<std::uint8_t> data(64 * 1024, 0x55);
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  const bool wrote = ReplaceFileWith(folder / "out", data.data(), data.size(), {}, reason);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(reason, "cannot be written (File too large)");
  EXPECT_EQ(ReadText(folder / "out"), "the old picture");
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename(), "out");
}

}  // namespace
}  // namespace qv

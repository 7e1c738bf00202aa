// The Win32 file output on a real file system (run under Wine by
// scripts/e2e): folders and files are made new or not at all, nothing that
// is there is opened or changed, and the log is cut back to a length and
// written on from there.
#include "replay/win32_file_output.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace qv::replay {
namespace {

// A folder of the test's own under the temporary folder, empty.
std::string FreshFolder(const std::string& name) {
  char temp[MAX_PATH + 1];
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp, n) + "qv-win32-output-" + name + "-" +
                       std::to_string(GetCurrentProcessId());
  return folder;
}

std::string ReadAll(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Win32FileOutput, MakesFoldersAndFilesNewOnly) {
  Win32FileOutput files;
  const std::string base = FreshFolder("new");
  const std::string folder = base + "\\a\\rec";
  ASSERT_EQ(files.MakeFolder(folder), FileResult::kDone);  // with its parents
  EXPECT_EQ(files.MakeFolder(folder), FileResult::kTaken);
  EXPECT_TRUE(files.IsEmptyFolder(folder));

  const std::string picture = folder + "\\000001-hand.png";
  EXPECT_EQ(files.WriteNewFile(picture, Bytes("the player's own")), FileResult::kDone);
  EXPECT_FALSE(files.IsEmptyFolder(folder));
  EXPECT_FALSE(files.IsEmptyFolder(picture));
  EXPECT_EQ(files.WriteNewFile(picture, Bytes("overwritten")), FileResult::kTaken);
  EXPECT_EQ(files.OpenLog(picture), FileResult::kTaken);
  EXPECT_EQ(ReadAll(picture), "the player's own");
  // A file where the folder would go: taken.
  EXPECT_EQ(files.MakeFolder(picture), FileResult::kTaken);
  // No folder to put it in.
  EXPECT_EQ(files.WriteNewFile(base + "\\none\\x.png", Bytes("x")), FileResult::kMissing);
}

TEST(Win32FileOutput, LogIsCutBackAndWrittenOnFromThere) {
  Win32FileOutput files;
  const std::string folder = FreshFolder("log");
  ASSERT_EQ(files.MakeFolder(folder), FileResult::kDone);
  const std::string index = folder + "\\index.txt";
  ASSERT_EQ(files.OpenLog(index), FileResult::kDone);
  EXPECT_EQ(files.AppendLog("quorva-replay 1\n"), FileResult::kDone);
  EXPECT_EQ(files.AppendLog("0 scr"), FileResult::kDone);
  EXPECT_EQ(ReadAll(index), "quorva-replay 1\n0 scr");  // readable while open
  EXPECT_TRUE(files.CutLog(16));
  EXPECT_EQ(files.AppendLog("0 end\n"), FileResult::kDone);
  files.CloseLog();
  EXPECT_EQ(ReadAll(index), "quorva-replay 1\n0 end\n");
  EXPECT_EQ(files.AppendLog("more"), FileResult::kFailed);
  EXPECT_FALSE(files.CutLog(0));
  EXPECT_EQ(files.OpenLog(index), FileResult::kTaken);
  EXPECT_EQ(ReadAll(index), "quorva-replay 1\n0 end\n");
}

}  // namespace
}  // namespace qv::replay

// The folder writer over a file system in memory that fails at any call:
// the input says what lies at the folder's name beforehand, which call
// fails and how (with part of a write going in first, the cut back allowed
// or not, the disk staying full or not), the size limit, and the lines and
// pictures written.
//
// Input: 5 bytes of set-up, then one operation a byte or three:
//   0  the call that fails (255: none)
//   1  bits 0-2 what it fails with (taken, full, denied, missing, failed),
//      bit 3 the cut back fails, bit 4 every later call fails too
//   2  how many bytes of a failing write go in first
//   3  what is there before: bit 0 "rec" a folder with the player's own
//      picture in it, bit 1 "rec" a file, bit 2 "rec" a link, bit 3 "rec-2"
//      an empty folder, bit 4 "rec-2" a folder with a link named like the
//      index, bit 5 "rec-3" a file, bit 6 "rec-4" a link (rec-4 is the last
//      name the writer may take here)
//   4  the size limit, in units of 64 bytes (0: the usual 200 MB)
//   then each operation: its low 2 bits a line (screen, window, shown) or a
//   picture, whose size the next two bytes give (1 to 8 a side: the
//   writer's part does not depend on it, and the PNG encoder, which is not
//   what is tested here, took most of the time at 64).
//
// What is promised: a write reported done is in the index (its line the
// last one there, its picture's file beside it); after a failure nothing
// more is reported done; the index, whatever failed, starts with the header
// and every line with a line end parses, a last piece without one only
// where the cut back was refused; nothing that was there before is changed,
// and nothing is made outside the recording's own folder, which was not
// there or an empty folder.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "replay/folder_writer.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/replay/memory_file_output.h"

namespace qv::fuzz {

namespace {

using replay::FileResult;
using replay::IndexLine;
using replay::LineKind;
using replay::MemoryFileOutput;

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr FileResult kFailures[] = {FileResult::kTaken, FileResult::kFull, FileResult::kDenied,
                                    FileResult::kMissing, FileResult::kFailed};

void SetUp(MemoryFileOutput& files, std::uint8_t there) {
  using Kind = MemoryFileOutput::Kind;
  if (there & 1) {
    files.Entries["rec"] = {Kind::kFolder, {}};
    files.Entries["rec/000001-hand.png"] = {Kind::kFile, "the player's own"};
  } else if (there & 2) {
    files.Entries["rec"] = {Kind::kFile, "a file"};
  } else if (there & 4) {
    files.Entries["rec"] = {Kind::kLink, "/elsewhere"};
  }
  if (there & 8) {
    files.Entries["rec-2"] = {Kind::kFolder, {}};
  } else if (there & 16) {
    files.Entries["rec-2"] = {Kind::kFolder, {}};
    files.Entries["rec-2/index.txt"] = {Kind::kLink, "/dev/full"};
  }
  if (there & 32) files.Entries["rec-3"] = {Kind::kFile, "another file"};
  if (there & 64) files.Entries["rec-4"] = {Kind::kLink, "rec"};
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int FuzzFolderWriter(const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[5] = {255, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 5 && i < size; ++i)
    head[i] = data[i];
  MemoryFileOutput files;
  files.FailAt = head[0] == 255 ? -1 : head[0];
  files.FailWith = kFailures[(head[1] & 7) % 5];
  files.CutFails = (head[1] & 8) != 0;
  files.FailsAfter = (head[1] & 16) != 0;
  files.PartialBytes = head[2];
  SetUp(files, head[3]);
  const auto before = files.Entries;
  const std::uint64_t limit =
      head[4] == 0 ? replay::kDefaultSizeLimit : std::uint64_t{head[4]} * 64;

  replay::FolderWriter writer(files, "rec", limit, 4);
  const std::string& folder = writer.Folder();
  const std::string index_path = folder + "/index.txt";
  const auto index = [&]() -> std::string {
    const auto it = files.Entries.find(index_path);
    return it == files.Entries.end() ? std::string() : it->second.Bytes;
  };
  if (writer.Recording()) {
    Check(writer.Started() && !folder.empty());
    Check(index() == std::string(replay::kHeaderLine) + "\n");
    // The folder was free: not there, or an empty folder.
    const auto was = before.find(folder);
    Check(was == before.end() || was->second.What == MemoryFileOutput::Kind::kFolder);
    for (const auto& [path, entry] : before)
      Check(path.rfind(folder + "/", 0) != 0);
  }

  bool failed = !writer.Recording();
  std::int64_t time = 0;
  int pictures = 0;
  for (std::size_t i = 5; i < size && i < 5 + 64; ++i) {
    const std::uint8_t op = data[i];
    time += op >> 2;
    IndexLine line;
    line.Time = time;
    bool done = false;
    if ((op & 3) == 3) {
      const int width = i + 1 < size ? data[i + 1] % 8 + 1 : 1;
      const int height = i + 2 < size ? data[i + 2] % 8 + 1 : 1;
      i += 2;
      PixelImage picture(width, height, MakeColour(op, static_cast<std::uint8_t>(width), 7));
      done = writer.WritePicture(time, 1, 0, 0, picture, (op & 4) ? "hand" : "table");
      if (done) {
        ++pictures;
        char name[32];
        std::snprintf(name, sizeof name, "%06d-%s.png", pictures, (op & 4) ? "hand" : "table");
        line.Kind = LineKind::kPicture;
        line.Window = 1;
        line.File = name;
        const auto file = files.Entries.find(folder + "/" + name);
        Check(file != files.Entries.end() && file->second.What == MemoryFileOutput::Kind::kFile &&
              file->second.Bytes.rfind("\x89PNG", 0) == 0);
      }
    } else {
      if ((op & 3) == 0) {
        line.Kind = LineKind::kScreen;
        line.Width = 1 + op;
        line.Height = 768;
      } else if ((op & 3) == 1) {
        line.Kind = LineKind::kWindow;
        line.Window = 1;
        line.Bounds = {op, 0, 800, 700};
      } else {
        line.Kind = LineKind::kShown;
        line.Shown.Unseen.fill(op % 5);
      }
      done = writer.Write(line);
    }
    if (!done) {
      failed = true;
      Check(!writer.Recording());
      continue;
    }
    Check(!failed && writer.Recording());
    Check(EndsWith(index(), replay::FormatLine(line) + "\n"));
  }
  Check(writer.Recording() == !failed);
  writer.Finish(time + 1);
  Check(!writer.Recording() && !files.LogOpen());
  if (!folder.empty()) {
    Check(replay::IndexFault(index(), files.CutFailed()).empty());
    if (writer.Started()) Check(index().rfind(std::string(replay::kHeaderLine) + "\n", 0) == 0);
  }
  // Nothing that was there changed; everything new is the recording's.
  for (const auto& [path, entry] : before) {
    const auto now = files.Entries.find(path);
    Check(now != files.Entries.end() && now->second == entry);
  }
  // (A folder made for the recording that then found a file in it stays
  // behind, empty.)
  for (auto it = files.Entries.begin(); it != files.Entries.end(); ++it) {
    const auto& [path, entry] = *it;
    if (before.count(path) != 0) continue;
    if (!folder.empty() && (path == folder || path.rfind(folder + "/", 0) == 0)) continue;
    const auto next = std::next(it);
    Check(entry.What == MemoryFileOutput::Kind::kFolder &&
          (next == files.Entries.end() || next->first.rfind(path + "/", 0) != 0));
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzFolderWriter(data, size);
}
#endif

// A file system in memory for the folder writer's tests and its fuzz
// target: folders, files and links by path, and a failure at a chosen call
// (a full disk, a folder taken away), with part of a write going in first
// as a real system may let it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "replay/folder_writer.h"
#include "replay/replay_index.h"

namespace qv::replay {

class MemoryFileOutput : public FileOutput {
 public:
  enum class Kind { kFolder, kFile, kLink };
  struct Entry {
    Kind What = Kind::kFile;
    std::string Bytes;  // a file's bytes, a link's target
    bool operator==(const Entry&) const = default;
  };
  // Every entry by its full path, parts joined with '/'.
  std::map<std::string, Entry> Entries;

  // Which call fails (counted from 0 over every call but CloseLog), with
  // what, and for a write how many of its bytes go in before it fails; from
  // then on every call fails when FailsAfter (a disk that stays full). Cuts
  // of the log fail when CutFails.
  long FailAt = -1;
  FileResult FailWith = FileResult::kFull;
  std::size_t PartialBytes = 0;
  bool FailsAfter = false;
  bool CutFails = false;

  long Calls() const { return calls_; }
  bool LogOpen() const { return !log_.empty(); }
  const std::string& LogPath() const { return log_; }
  bool CutFailed() const { return cut_failed_; }

  FileResult MakeFolder(const std::string& folder) override {
    if (Failing()) return FailWith;
    if (folder.empty()) return FileResult::kMissing;
    if (Entries.count(folder) != 0) return FileResult::kTaken;
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      const std::string parent = folder.substr(0, slash);
      const auto it = Entries.find(parent);
      if (it == Entries.end()) {
        --calls_;  // the parents come with the same call
        const FileResult made = MakeFolder(parent);
        if (made != FileResult::kDone) return FileResult::kMissing;
      } else if (it->second.What != Kind::kFolder) {
        return FileResult::kMissing;
      }
    }
    Entries[folder] = {Kind::kFolder, {}};
    return FileResult::kDone;
  }

  bool IsEmptyFolder(const std::string& folder) override {
    if (Failing()) return false;
    const auto it = Entries.find(folder);
    if (it == Entries.end() || it->second.What != Kind::kFolder) return false;
    const std::string inside = folder + "/";
    const auto next = Entries.lower_bound(inside);
    return next == Entries.end() || next->first.rfind(inside, 0) != 0;
  }

  FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
    if (Failing()) return FailWith;  // a file it could not fill it removes
    const FileResult made = MakeEntry(path);
    if (made != FileResult::kDone) return made;
    Entries[path].Bytes.assign(bytes.begin(), bytes.end());
    return FileResult::kDone;
  }

  FileResult OpenLog(const std::string& path) override {
    if (Failing()) return FailWith;
    const FileResult made = MakeEntry(path);
    if (made == FileResult::kDone) log_ = path;
    return made;
  }

  FileResult AppendLog(std::string_view text) override {
    if (log_.empty()) return FileResult::kFailed;
    std::string& bytes = Entries[log_].Bytes;
    if (Failing()) {
      bytes.append(text.substr(0, std::min(PartialBytes, text.size())));
      return FailWith;
    }
    bytes.append(text);
    return FileResult::kDone;
  }

  bool CutLog(std::uint64_t size) override {
    if (log_.empty() || CutFails) {
      cut_failed_ = true;
      return false;
    }
    std::string& bytes = Entries[log_].Bytes;
    if (size < bytes.size()) bytes.resize(size);
    return true;
  }

  void CloseLog() override { log_.clear(); }

 private:
  bool Failing() {
    const long call = calls_++;
    return FailAt >= 0 && (call == FailAt || (FailsAfter && call > FailAt));
  }

  FileResult MakeEntry(const std::string& path) {
    if (Entries.count(path) != 0) return FileResult::kTaken;
    const std::size_t slash = path.rfind('/');
    const auto parent = Entries.find(slash == std::string::npos ? "" : path.substr(0, slash));
    if (parent == Entries.end() || parent->second.What != Kind::kFolder) {
      return FileResult::kMissing;
    }
    Entries[path] = {Kind::kFile, {}};
    return FileResult::kDone;
  }

  long calls_ = 0;
  std::string log_;
  bool cut_failed_ = false;
};

// What is wrong with an index as the writer left it, or "" when nothing:
// the header first, every line that has its line end one that parses, and
// a last piece without a line end only where the writer could not cut a
// failed write back (`may_end_cut_off`).
inline std::string IndexFault(std::string_view text, bool may_end_cut_off) {
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      return may_end_cut_off ? "" : "the last line has no line end";
    }
    const std::string_view line = text.substr(start, end - start);
    ++number;
    if (number == 1) {
      if (line != kHeaderLine) return "no header line";
    } else {
      std::string error;
      if (!ParseLine(line, error)) return "line " + std::to_string(number) + ": " + error;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace qv::replay

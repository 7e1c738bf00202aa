/*
 * Cuts one fuzz input into named pieces and writes them as real files, so that code reading a
 * folder from disk can be run on it; the pieces stay views of the input until they are written.
 */
#include "tests/fuzz/folder_input.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "replay/replay_folder.h"

namespace qv::fuzz {

namespace {

namespace fs = std::filesystem;

// The leading line end belongs to the mark, not to the bytes before it: "ab\n=== N\ncd" gives the
// index "ab".
constexpr std::string_view kFileMark = "\n=== ";
constexpr std::size_t kMostFiles = 16;

struct FolderFile {
  std::string Name;
  // Points into the input, which must outlive it.
  std::string_view Bytes;
};

// The index text and the files of an input.
std::vector<FolderFile> SplitInput(std::string_view input) {
  std::vector<FolderFile> files;
  std::size_t mark = input.find(kFileMark);
  // Without a mark, find gives npos and the whole input is the index.
  files.push_back({std::string(replay::kIndexFileName), input.substr(0, mark)});
  while (mark != std::string_view::npos) {
    const std::size_t name_start = mark + kFileMark.size();
    const std::size_t name_end = input.find('\n', name_start);
    if (name_end == std::string_view::npos) break;
    const std::size_t next = input.find(kFileMark, name_end);
    const std::string name(input.substr(name_start, name_end - name_start));
    const std::string_view bytes =
        input.substr(name_end + 1, next == std::string_view::npos ? next : next - name_end - 1);
    // The index already holds one place, so <= lets in 16 pictures.
    if (files.size() <= kMostFiles && replay::IsPictureFileName(name)) {
      files.push_back({name, bytes});
    }
    mark = next;
  }
  return files;
}

}  // namespace

fs::path NewProcessFolder(std::string_view prefix) {
  const fs::path path =
      fs::temp_directory_path() / (std::string(prefix) + std::to_string(std::random_device{}()));
  fs::remove_all(path);
  fs::create_directories(path);
  return path;
}

void WriteFolderInput(const fs::path& folder, std::string_view input) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    fs::remove(entry.path(), ec);
  for (const FolderFile& file : SplitInput(input)) {
    // Opening truncates, so of two pieces with one name the later stays.
    std::ofstream out(folder / file.Name, std::ios::binary);
    out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
  }
}

}  // namespace qv::fuzz

// FileOutput through the standard library, for the tools and tests.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "replay/folder_writer.h"

namespace qv::replay {

namespace fs = std::filesystem;

namespace {

// The char8_t string makes fs::path read the bytes as UTF-8, not in the platform's narrow
// encoding.
fs::path FromUtf8(const std::string& path) {
  return fs::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

// A null File means that no log is open.
struct StdFileOutput::Log {
  std::FILE* File = nullptr;
};

StdFileOutput::StdFileOutput() : log_(std::make_unique<Log>()) {}

StdFileOutput::~StdFileOutput() {
  CloseLog();
}

bool StdFileOutput::MakeFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(FromUtf8(folder), ec);
  // create_directories also returns false for a folder that already exists, so the answer comes
  // from looking at the result.
  return fs::is_directory(FromUtf8(folder), ec);
}

bool StdFileOutput::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(FromUtf8(path), ec);
}

bool StdFileOutput::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(FromUtf8(path).string().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write; buffered bytes may fail only
  // when it flushes them.
  return std::fclose(file) == 0 && written;
}

void StdFileOutput::RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(FromUtf8(path), ec);
}

bool StdFileOutput::OpenLog(const std::string& path) {
  CloseLog();
  log_->File = std::fopen(FromUtf8(path).string().c_str(), "wb");
  return log_->File != nullptr;
}

bool StdFileOutput::AppendLog(std::string_view text) {
  if (log_->File == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), log_->File) == text.size();
  // Flushed at each call, so the text does not wait in the program's buffer until the log is
  // closed.
  return std::fflush(log_->File) == 0 && written;
}

void StdFileOutput::CloseLog() {
  if (log_->File != nullptr) std::fclose(log_->File);
  // Keeps the destructor or the next OpenLog from closing the same file twice.
  log_->File = nullptr;
}

}  // namespace qv::replay

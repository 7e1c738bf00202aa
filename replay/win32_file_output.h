// FileOutput through the Win32 file calls, for the Windows program: files
// made with CREATE_NEW (which fails on any name that is there, a link
// included, and so never follows one), folders with CreateDirectoryW.
#pragma once

#include "replay/folder_writer.h"

namespace qv::replay {

class Win32FileOutput : public FileOutput {
 public:
  Win32FileOutput() = default;
  ~Win32FileOutput() override;
  FileResult MakeFolder(const std::string& folder) override;
  bool IsEmptyFolder(const std::string& folder) override;
  FileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
  FileResult OpenLog(const std::string& path) override;
  FileResult AppendLog(std::string_view text) override;
  bool CutLog(std::uint64_t size) override;
  void CloseLog() override;

 private:
  void* log_ = nullptr;  // the log's HANDLE
};

}  // namespace qv::replay

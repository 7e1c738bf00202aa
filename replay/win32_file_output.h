// FileOutput through the Win32 file calls, for the Windows program.
#pragma once

#include "replay/folder_writer.h"

namespace qv::replay {

class Win32FileOutput : public FileOutput {
 public:
  Win32FileOutput() = default;
  ~Win32FileOutput() override;
  bool MakeFolder(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
  void RemoveFile(const std::string& path) override;
  bool OpenLog(const std::string& path) override;
  bool AppendLog(std::string_view text) override;
  void CloseLog() override;

 private:
  void* log_ = nullptr;  // the log's HANDLE
};

}  // namespace qv::replay

// Writing a file that may replace one already there, so that a failed write
// never destroys what was there: the bytes go into a new temporary file
// beside it (created new, never opened through a link), which is renamed
// into place only when every write, the flush to disk and the close have
// succeeded. A symbolic link at the name is replaced itself (the file it
// names is left alone), as a rename does; a directory, a FIFO or a device
// there is refused before anything is written.
//
// POSIX: replace_file.cpp (O_CREAT | O_EXCL | O_NOFOLLOW, fsync, rename).
// Windows: win32_replace_file.cpp (CREATE_NEW, FlushFileBuffers,
// MoveFileExW with MOVEFILE_REPLACE_EXISTING).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "resources/input_file.h"

namespace qv {

// Writes `size` bytes to `path` as above; false with `reason` set (a
// predicate to follow the name: "is a directory", "cannot be written (No
// space left on device)", "is the file being read") and nothing at `path`
// changed when anything fails. `keep` names a file that `path` must not
// reach, itself or through a link: the input the bytes were made from.
bool ReplaceFileWith(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                     const FileIdentity& keep, std::string& reason);

// Whether `path` may be replaced at all, checked before any work is done
// for it: false with `reason` set, as ReplaceFileWith would refuse it, when
// a directory, a FIFO or a device stands there or it reaches `keep`.
bool MayReplace(const std::filesystem::path& path, const FileIdentity& keep, std::string& reason);

// Whether `path`, or the file a link there names, is `keep`.
bool ReachesFile(const std::filesystem::path& path, const FileIdentity& keep);

}  // namespace qv

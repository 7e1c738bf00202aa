// What the POSIX and the Windows input files share (input_file.h): private
// to resources/.
#pragma once

#include <filesystem>
#include <string>

namespace qv {

// The predicate for a refused symbolic link at `path` pointing to `target`:
// whether it leads outside `folder` (empty: the folder `path` is in), and
// where, with control characters escaped.
std::string DescribeLink(const std::filesystem::path& path, const std::filesystem::path& target,
                         const std::filesystem::path& folder);

// What may stand at the name to be replaced: nothing, a regular file (on
// Windows, a file on a disk) or a link (replaced itself). Empty when the
// name may be replaced, else the reason (replace_file.cpp and
// win32_replace_file.cpp, each for its system).
std::string RefusedTarget(const std::filesystem::path& path);

}  // namespace qv

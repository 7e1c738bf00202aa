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

}  // namespace qv

// The input of the replay folder fuzz targets: the text of index.txt, then
// each file of the folder as a line "=== NAME" and the file's bytes up to
// the next such line (a file named other than a picture may be, or beyond
// the first 16, is left out), written to a folder of the process's own.
#pragma once

#include <filesystem>
#include <string_view>

namespace qv::fuzz {

// A new empty folder in the temporary directory, named PREFIX and a random
// number, so that processes running at once do not share one.
std::filesystem::path NewProcessFolder(std::string_view prefix);

// Empties FOLDER of the last run's files and writes the files of INPUT
// there.
void WriteFolderInput(const std::filesystem::path& folder, std::string_view input);

}  // namespace qv::fuzz

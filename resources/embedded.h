// The PNG files of resources/, compiled into the program (the table is
// generated at build time by embed_pngs.cmake).
#pragma once

#include <cstddef>

namespace qv::resources {

struct EmbeddedFile {
  const char* Name;  // file name, e.g. "rank_01.png"
  const unsigned char* Data;
  std::size_t Size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

// The bytes of the embedded file of that name; nullptr when there is none.
const EmbeddedFile* FindEmbeddedFile(const char* name);

}  // namespace qv::resources

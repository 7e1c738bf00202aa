// Pictures read from files: apart from the decoder (picture_reader.cpp) so
// that the Windows program, which decodes only its built-in pictures, links
// none of the file streams.
#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "resources/picture_reader.h"
#include "resources/png_io.h"

namespace qv {

namespace {

// Opens `file` and reads its first bytes and its size; false with `reason`
// set when it is no regular file or cannot be read.
bool OpenPicture(const std::filesystem::path& file, std::ifstream& in,
                 std::vector<std::uint8_t>& head, std::uintmax_t& size, std::string& reason) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    reason = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    reason = "not a file";
    return false;
  }
  size = std::filesystem::file_size(file, ec);
  in.open(file, std::ios::binary);
  if (ec || !in) {
    reason = "cannot open the file";
    return false;
  }
  head.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kPngHeaderBytes)));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (!in) {
    reason = "cannot read the file";
    return false;
  }
  return true;
}

// The header of the open file checked against the limits, and the file's
// size against the header's.
bool CheckedHeader(const std::filesystem::path& file, const PictureLimits& limits,
                   std::ifstream& in, PngHeader& header, std::uintmax_t& size,
                   std::string& reason) {
  std::vector<std::uint8_t> head;
  if (!OpenPicture(file, in, head, size, reason) ||
      !ParsePngHeader(head.data(), head.size(), header, reason) ||
      !CheckPngHeader(header, limits, reason)) {
    return false;
  }
  if (size > LargestPngFile(header)) {
    reason = "the file is " + std::to_string(size) + " bytes, more than a " +
             std::to_string(header.Width) + " x " + std::to_string(header.Height) + " PNG needs";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPictureHeader(const std::filesystem::path& file, const PictureLimits& limits,
                       PngHeader& header, std::string& reason) {
  std::ifstream in;
  std::uintmax_t size = 0;
  PngHeader checked;
  if (!CheckedHeader(file, limits, in, checked, size, reason)) return false;
  header = checked;
  return true;
}

bool ReadPicture(const std::filesystem::path& file, const PictureLimits& limits, PixelImage& image,
                 std::string& reason) {
  std::ifstream in;
  std::uintmax_t size = 0;
  PngHeader header;
  if (!CheckedHeader(file, limits, in, header, size, reason)) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) {
    reason = "cannot read the file";
    return false;
  }
  return DecodePicture(bytes, limits, image, reason);
}

bool ReadPng(const std::string& path, PixelImage& image) {
  std::string reason;
  return ReadPicture(std::filesystem::path(path), PictureLimits{}, image, reason);
}

}  // namespace qv

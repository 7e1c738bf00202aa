// Pictures read from files and written to files: apart from the decoder
// (picture_reader.cpp) and the encoder (png_io.cpp) so that the Windows
// program, which decodes only its built-in pictures and hands its encoded
// ones to its own file output, links none of the file calls.
#include <algorithm>
#include <vector>

#include "resources/input_file.h"
#include "resources/picture_reader.h"
#include "resources/png_io.h"
#include "resources/replace_file.h"

namespace qv {

namespace {

// Opens `file` under `rule`, reads its header and checks it against the
// limits, and the file's size against the header's; nullopt with `reason`
// set on the first fault.
std::optional<InputFile> CheckedHeader(const std::filesystem::path& file, const InputRule& rule,
                                       const PictureLimits& limits, PngHeader& header,
                                       std::string& reason) {
  std::optional<InputFile> in = InputFile::Open(file, rule, reason);
  if (!in) {
    reason = "the file " + reason;
    return std::nullopt;
  }
  const std::uint64_t size = in->Size();
  std::vector<std::uint8_t> head(
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kPngHeaderBytes)));
  if (!in->ReadExactly(head.data(), head.size(), reason)) {
    reason = "the file " + reason;
    return std::nullopt;
  }
  if (!ParsePngHeader(head.data(), head.size(), header, reason) ||
      !CheckPngHeader(header, limits, reason)) {
    return std::nullopt;
  }
  if (size > LargestPngFile(header)) {
    reason = "the file is " + std::to_string(size) + " bytes, more than a " +
             std::to_string(header.Width) + " x " + std::to_string(header.Height) + " PNG needs";
    return std::nullopt;
  }
  return in;
}

}  // namespace

bool ReadPictureHeader(const std::filesystem::path& file, const PictureLimits& limits,
                       PngHeader& header, std::string& reason, const InputRule& rule) {
  PngHeader checked;
  if (!CheckedHeader(file, rule, limits, checked, reason)) return false;
  header = checked;
  return true;
}

bool ReadPicture(const std::filesystem::path& file, const PictureLimits& limits, PixelImage& image,
                 std::string& reason, const InputRule& rule) {
  PngHeader header;
  std::optional<InputFile> in = CheckedHeader(file, rule, limits, header, reason);
  if (!in) return false;
  // The size the file had when it was opened, which the header has bounded.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in->Size()));
  if (!in->Rewind(reason) || !in->ReadExactly(bytes.data(), bytes.size(), reason)) {
    reason = "the file " + reason;
    return false;
  }
  return DecodePicture(bytes.data(), bytes.size(), limits, image, reason);
}

bool ReadPng(const std::string& path, PixelImage& image) {
  std::string reason;
  return ReadPicture(std::filesystem::path(path), PictureLimits{}, image, reason);
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& reason,
              const FileIdentity& keep) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(image, bytes)) {
    reason = image.Empty() ? "cannot be written (the picture is empty)"
                           : "cannot be written (the encoder failed)";
    return false;
  }
  return ReplaceFileWith(std::filesystem::path(path), bytes.data(), bytes.size(), keep, reason);
}

bool WritePng(const std::string& path, const PixelImage& image) {
  std::string reason;
  return WritePng(path, image, reason);
}

}  // namespace qv

// PNG files to and from PixelImage, for tests and tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"
#include "resources/input_file.h"

namespace qv {

// Writes an RGB PNG through a temporary file renamed into place
// (replace_file.h), so that a failed write leaves what was at `path`
// untouched; false when the image is empty or any write fails, with
// `reason` set as a predicate to follow the path ("cannot be written (No
// space left on device)"). `path` may not reach `keep` (the picture read).
bool WritePng(const std::string& path, const PixelImage& image, std::string& reason,
              const FileIdentity& keep = {});
bool WritePng(const std::string& path, const PixelImage& image);
// How hard the encoder works: kSmallest tries every row filter and packs
// hardest (WritePng's files); kFast takes the "up" filter for every row and
// the lightest packing: on a 633 x 148 hand strip half the time for some 3 %
// more bytes (bench/replay_bench.cpp).
enum class PngEncoding { kSmallest, kFast };

// Encodes an RGB PNG into `out` (replacing its contents); false when the
// image is empty or the encoder fails. The encoder's settings are process
// wide: not to be called while another thread writes a PNG.
bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out,
               PngEncoding encoding = PngEncoding::kSmallest);
// Reads an 8-bit RGB PNG of at most kLargestPictureSide a side through the
// picture reader (picture_reader.h, which gives the reason of a refusal);
// false and `image` untouched when the file is missing or no such picture.
bool ReadPng(const std::string& path, PixelImage& image);
// Decodes PNG bytes held in memory, as ReadPng does.
bool DecodePng(const unsigned char* data, std::size_t size, PixelImage& image);

}  // namespace qv

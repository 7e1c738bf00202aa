// PNG files to and from PixelImage, for tests and tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"

namespace qv {

// Writes an RGB PNG; false when the image is empty or the file cannot be
// written.
bool WritePng(const std::string& path, const PixelImage& image);
// Encodes an RGB PNG into `out` (replacing its contents); false when the
// image is empty or the encoder fails.
bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out);
// Reads any PNG that stb_image reads, as 24-bit (alpha dropped); false and
// `image` untouched when the file is missing or not a picture.
bool ReadPng(const std::string& path, PixelImage& image);
// Decodes PNG bytes held in memory, as ReadPng does.
bool DecodePng(const unsigned char* data, std::size_t size, PixelImage& image);

}  // namespace qv

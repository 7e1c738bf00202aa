// PNG files to and from PixelImage, for tests and tools.
#pragma once

#include <string>

#include "imaging/pixel_image.h"

namespace qv {

// Writes an RGB PNG; false when the image is empty or the file cannot be
// written.
bool WritePng(const std::string& path, const PixelImage& image);
// Reads any PNG that stb_image reads, as 24-bit (alpha dropped); false and
// `image` untouched when the file is missing or not a picture.
bool ReadPng(const std::string& path, PixelImage& image);
// Decodes PNG bytes held in memory, as ReadPng does.
bool DecodePng(const unsigned char* data, std::size_t size, PixelImage& image);

}  // namespace qv

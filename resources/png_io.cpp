#include "resources/png_io.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

bool FromRgb(const unsigned char* rgb, int width, int height, PixelImage& image) {
  if (rgb == nullptr || width <= 0 || height <= 0) return false;
  PixelImage decoded(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = decoded.Row(y);
    const unsigned char* from = rgb + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = from[x * 3 + 2];  // blue
      row[x * 3 + 1] = from[x * 3 + 1];  // green
      row[x * 3 + 2] = from[x * 3 + 0];  // red
    }
  }
  image = std::move(decoded);
  return true;
}

std::vector<unsigned char> ToRgb(const PixelImage& image) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* row = image.Row(y);
    unsigned char* to = rgb.data() + static_cast<std::size_t>(y) * image.Width() * 3;
    for (int x = 0; x < image.Width(); ++x) {
      to[x * 3 + 0] = row[x * 3 + 2];
      to[x * 3 + 1] = row[x * 3 + 1];
      to[x * 3 + 2] = row[x * 3 + 0];
    }
  }
  return rgb;
}

void AppendBytes(void* context, void* data, int size) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::string& path, const PixelImage& image) {
  if (image.Empty()) return false;
  const std::vector<unsigned char> rgb = ToRgb(image);
  return stbi_write_png(path.c_str(), image.Width(), image.Height(), 3, rgb.data(),
                        image.Width() * 3) != 0;
}

bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out, PngEncoding encoding) {
  out.clear();
  if (image.Empty()) return false;
  const std::vector<unsigned char> rgb = ToRgb(image);
  // stb's defaults: every filter tried per row, compression level 8.
  constexpr int kUpFilter = 2;
  const int level = stbi_write_png_compression_level;
  const int filter = stbi_write_force_png_filter;
  if (encoding == PngEncoding::kFast) {
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = kUpFilter;
  }
  const bool ok = stbi_write_png_to_func(&AppendBytes, &out, image.Width(), image.Height(), 3,
                                         rgb.data(), image.Width() * 3) != 0;
  stbi_write_png_compression_level = level;
  stbi_write_force_png_filter = filter;
  return ok && !out.empty();
}

bool ReadPng(const std::string& path, PixelImage& image) {
  int width = 0, height = 0, channels = 0;
  unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
  const bool ok = FromRgb(rgb, width, height, image);
  stbi_image_free(rgb);
  return ok;
}

bool DecodePng(const unsigned char* data, std::size_t size, PixelImage& image) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  unsigned char* rgb =
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
  const bool ok = FromRgb(rgb, width, height, image);
  stbi_image_free(rgb);
  return ok;
}

}  // namespace qv

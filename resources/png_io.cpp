/*
 * Turns a PixelImage into PNG bytes in memory and PNG bytes back into a PixelImage. EncodePng
 * repacks the pixels with ToRgb, and stb passes the finished file to AppendBytes, which gathers it
 * in the caller's vector. Decoding is left wholly to DecodePicture, so the picture reader's checks
 * hold here too. Level and filter are stb globals shared by every encode.
 */
#include "resources/png_io.h"

#include <cstdint>
#include <vector>

#include "resources/picture_reader.h"

// The encoder: stb_image_write built here, private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace qv {

namespace {

std::vector<unsigned char> ToRgb(const PixelImage& image) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* row = image.Row(y);
    unsigned char* to = rgb.data() + static_cast<std::size_t>(y) * image.Width() * 3;
    for (int x = 0; x < image.Width(); ++x) {
      // Rows store blue first and PNG wants red first: stored bytes 10, 20, 30 go out as 30, 20,
      // 10.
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

bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out, PngEncoding encoding) {
  out.clear();
  if (image.Empty()) return false;
  const std::vector<unsigned char> rgb = ToRgb(image);
  // stb's defaults: every filter tried per row, compression level 8.
  constexpr int kUpFilter = 2;
  // Saved here and put back whether or not the encode succeeds, so a kFast call does not change
  // the next kSmallest one.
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

bool DecodePng(const unsigned char* data, std::size_t size, PixelImage& image) {
  // Needed by DecodePicture but dropped here: the caller learns only that decoding failed.
  std::string reason;
  return DecodePicture(data, size, PictureLimits{}, image, reason);
}

}  // namespace qv

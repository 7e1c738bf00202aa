#include "imaging/binarize.h"

#include <cstddef>

namespace qv {

namespace {

// The three colour rules on the red byte and the blue-green mean. They exclude
// one another, so the order of the tests does not matter for the outcome.
constexpr bool IsLight(unsigned red, unsigned mean) {
  return mean > 160 && red > 100;
}
// (red + mean) / 3 < 80 with the quotient truncated is red + mean < 240.
constexpr bool IsDark(unsigned red, unsigned mean) {
  return red < 100 && red + mean < 240;
}
constexpr bool IsStrongRed(unsigned red, unsigned mean) {
  return red > 180 && mean < 100;
}

}  // namespace

void BinarizeBitmap(PixelImage& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) return;

  // An undecided pixel repeats the value decided last before it in reading
  // order, across row ends too. Before the first decided pixel that value is
  // white: the background of a card face and of a glyph, so a stray grey in
  // the top-left corner does not become ink.
  std::uint8_t decided = 255;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = bitmap.Row(y);
    std::uint8_t* const end = p + static_cast<std::size_t>(width) * PixelImage::kBytesPerPixel;
    for (; p != end; p += PixelImage::kBytesPerPixel) {
      const unsigned blue = p[0];
      const unsigned green = p[1];
      const unsigned red = p[2];
      const unsigned mean = (blue + green) >> 1;
      // Written as masks rather than branches: on a noisy capture the rules
      // change from pixel to pixel and branches would mispredict.
      const bool light = IsLight(red, mean);
      const bool black = IsDark(red, mean) | IsStrongRed(red, mean);
      decided = light ? std::uint8_t{255} : (black ? std::uint8_t{0} : decided);
      p[0] = decided;
      p[1] = decided;
      p[2] = decided;
    }
  }
}

std::int32_t ClassifyColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Callers pass bytes; 64-bit sums keep a value outside 0..255 from
  // overflowing. The mean of two int32 always fits an int32 again.
  const std::int64_t mean = (static_cast<std::int64_t>(green) + blue) / 2;
  if (mean > 160 && red > 100) return kClassWhite;
  if ((red + mean) / 3 < 80 && red < 100) return kClassDark;
  if (red > 180 && mean < 100) return kClassRed;
  return static_cast<std::int32_t>(mean);
}

}  // namespace qv

// Tiny images for the imaging tests, drawn as rows of text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/pixel_image.h"

namespace qv::test {

inline constexpr Colour kWhite = MakeColour(255, 255, 255);
inline constexpr Colour kBlack = MakeColour(0, 0, 0);
inline constexpr Colour kGrey = MakeColour(128, 128, 128);
inline constexpr Colour kRed = MakeColour(220, 30, 30);

// '.' white, '#' black, 'g' grey (neither black nor white), 'r' red ink.
inline Colour ColourOfChar(char c) {
  switch (c) {
    case '.':
      return kWhite;
    case '#':
      return kBlack;
    case 'g':
      return kGrey;
    case 'r':
      return kRed;
    default:
      throw std::invalid_argument(std::string("unknown pixel character ") + c);
  }
}

inline PixelImage FromText(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height == 0 ? 0 : static_cast<int>(rows[0].size());
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    if (static_cast<int>(rows[y].size()) != width) throw std::invalid_argument("ragged rows");
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, ColourOfChar(rows[y][x]));
  }
  return image;
}

// The image as text again; a pixel of any other colour shows as '?'.
inline std::vector<std::string> ToText(const PixelImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x) {
      const Colour c = image.Pixel(x, y);
      row += c == kWhite ? '.' : c == kBlack ? '#' : c == kGrey ? 'g' : c == kRed ? 'r' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Fills the inclusive rectangle, clipped to the image.
inline void FillInclusive(PixelImage& image, int left, int top, int right, int bottom,
                          Colour colour) {
  image.FillRect(left, top, right + 1, bottom + 1, colour);
}

}  // namespace qv::test

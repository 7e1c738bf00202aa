// Black and white, and colour classes of one pixel.
#pragma once

#include <cstdint>

#include "imaging/pixel_image.h"

namespace qv {

// Colour classes returned by ClassifyColor; any other value is the pixel's
// blue-green mean, which callers take as no class.
inline constexpr std::int32_t kClassWhite = 255;
inline constexpr std::int32_t kClassDark = 0;
inline constexpr std::int32_t kClassRed = 190;

// Turns every pixel pure white or pure black, in place. A pixel that no rule
// decides takes the value decided last before it in reading order; pixels
// before the first decided one become white.
void BinarizeBitmap(PixelImage& bitmap);

std::int32_t ClassifyColor(std::int32_t red, std::int32_t green, std::int32_t blue);

}  // namespace qv

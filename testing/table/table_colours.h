// The colours the simulated game table paints its window with.
#pragma once

#include "imaging/pixel_image.h"

namespace qv::table {

inline constexpr Colour kTableGreen = MakeColour(28, 96, 58);
inline constexpr Colour kTableDarkGreen = MakeColour(20, 72, 44);
inline constexpr Colour kCaptionBlue = MakeColour(24, 52, 110);
inline constexpr Colour kCardBorder = MakeColour(44, 44, 44);
inline constexpr Colour kWhite = MakeColour(255, 255, 255);
inline constexpr Colour kCardBack = MakeColour(150, 40, 40);
inline constexpr Colour kAvatar = MakeColour(200, 170, 90);

}  // namespace qv::table

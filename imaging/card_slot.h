// One card position in a strip, and the arrays of 25 that the scanners fill.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/pixel_image.h"

namespace qv {

struct CardSlot {
  // x of the card's left border (the dark column just left of its face). In
  // slot n, n being the number of cards just found, the right limit of the
  // last card: EdgeX of slot n - 1 plus the card pitch.
  std::int32_t EdgeX = 0;
  // Where the rank glyph lies in the strip (inclusive bounds).
  Rect GlyphRect;
  // The glyph cut out of the colour strip; the same object for the whole run
  // of the program, only its contents are replaced.
  PixelImage Glyph;
};

inline constexpr int kSlotCount = 25;
using SlotArray = std::array<CardSlot, kSlotCount>;

}  // namespace qv

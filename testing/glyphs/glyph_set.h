// A set of crisp pixel glyphs of the card index: the 13 ranks as a card's
// corner prints them and the two jokers' marks, drawn without anti-aliasing
// in pure red (255, 0, 0) or pure black on white.
//
// The rank glyphs are shaped after the classic card index face that the
// built-in rank templates describe (a flat-topped 3, a J with a bar on top, a
// serifed K, a 10 whose 1 is a plain bar close to a narrow 0), so that the
// recognition path (crop to ink, scale to 20 x 20, binarise, profile features)
// reads each of them right with a wide margin at every shipped size.
//
// A size is the height in pixels of the rank glyphs of that size; all 13 rank
// glyphs of one size are exactly that high. The joker marks are
// kJokerMarkDrop pixels lower, which is what tells a joker from a rank by
// height, and their middle row (height / 2) is ink from the left edge on.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/pixel_image.h"

namespace qv {

enum class InkColour { kRed, kBlack };

// Sizes shipped, smallest first.
inline constexpr std::array<int, 2> kGlyphSizes = {16, 18};
// How much lower the joker marks are than the rank glyphs of their size.
inline constexpr int kJokerMarkDrop = 4;

inline constexpr Colour kRedInk = MakeColour(255, 0, 0);
inline constexpr Colour kBlackInk = MakeColour(0, 0, 0);

bool IsGlyphSize(int size);
Colour InkValue(InkColour ink);

// The glyph of rank index 1..13 (A, 2, .., 10, J, Q, K), 14 (black joker) or
// 15 (red joker) in `ink` on white, exactly as large as its ink: the image
// that cropping a card's index to its ink yields. The jokers keep their own
// colour whatever `ink` says. An unknown rank index or size gives an empty
// image.
PixelImage DrawRankGlyph(int rank_index, InkColour ink, int size);

// Width and height of that glyph; 0 x 0 for an unknown rank index or size.
int GlyphWidth(int rank_index, int size);
int GlyphHeight(int rank_index, int size);

// Paints the glyph's ink pixels onto `target` with the glyph's top-left
// corner at (x, y), clipped to the target; the background is left as it is.
void DrawGlyphAt(PixelImage& target, int x, int y, int rank_index, InkColour ink, int size);

}  // namespace qv

/*
 * Looks up hand-drawn glyph art by rank index and size and paints it into pixel images. Measuring
 * and drawing both go through FindArt, so a glyph's reported size and its painted pixels come from
 * the same rows of text. DrawRankGlyph makes an image of the measured size and hands it to
 * DrawGlyphAt, which does the painting. The tables are constant, so calls share no changing state
 * and need no order.
 */
#include "testing/glyphs/glyph_set.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "testing/glyphs/glyph_art.h"

namespace qv {

namespace {

using Art = std::span<const std::string_view>;

// Index r - 1 holds rank index r; 14 and 15 share the joker mark.
constexpr std::array<Art, 15> kArt16 = {
    glyph_art::kAce16,  glyph_art::kTwo16,   glyph_art::kThree16, glyph_art::kFour16,
    glyph_art::kFive16, glyph_art::kSix16,   glyph_art::kSeven16, glyph_art::kEight16,
    glyph_art::kNine16, glyph_art::kTen16,   glyph_art::kJack16,  glyph_art::kQueen16,
    glyph_art::kKing16, glyph_art::kJoker16, glyph_art::kJoker16,
};
constexpr std::array<Art, 15> kArt18 = {
    glyph_art::kAce18,  glyph_art::kTwo18,   glyph_art::kThree18, glyph_art::kFour18,
    glyph_art::kFive18, glyph_art::kSix18,   glyph_art::kSeven18, glyph_art::kEight18,
    glyph_art::kNine18, glyph_art::kTen18,   glyph_art::kJack18,  glyph_art::kQueen18,
    glyph_art::kKing18, glyph_art::kJoker18, glyph_art::kJoker18,
};

Art FindArt(int rank_index, int size) {
  // Must come before the subtraction: index 0 would otherwise wrap to a huge std::size_t and read
  // outside the tables.
  if (rank_index < 1 || rank_index > 15) return {};
  const auto i = static_cast<std::size_t>(rank_index - 1);
  switch (size) {
    case 16:
      return kArt16[i];
    case 18:
      return kArt18[i];
    // A size added to kGlyphSizes needs a case here too, or IsGlyphSize accepts it while nothing
    // is drawn.
    default:
      return {};
  }
}

// Glyph positions are formed in 64 bits so that a far-off (x, y) cannot
// overflow; points outside the target are left out, which clips the glyph.
bool Inside(const PixelImage& target, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < target.Width() && y < target.Height();
}

// Both jokers use the same art, so colour alone tells 14 from 15.
Colour InkFor(int rank_index, InkColour ink) {
  if (rank_index == 14) return kBlackInk;
  if (rank_index == 15) return kRedInk;
  return InkValue(ink);
}

}  // namespace

bool IsGlyphSize(int size) {
  return std::find(kGlyphSizes.begin(), kGlyphSizes.end(), size) != kGlyphSizes.end();
}

Colour InkValue(InkColour ink) {
  return ink == InkColour::kRed ? kRedInk : kBlackInk;
}

int GlyphWidth(int rank_index, int size) {
  const Art art = FindArt(rank_index, size);
  // The first row stands for the whole glyph, so the rows of one glyph must be equally long.
  return art.empty() ? 0 : static_cast<int>(art.front().size());
}

int GlyphHeight(int rank_index, int size) {
  return static_cast<int>(FindArt(rank_index, size).size());
}

PixelImage DrawRankGlyph(int rank_index, InkColour ink, int size) {
  PixelImage glyph(GlyphWidth(rank_index, size), GlyphHeight(rank_index, size));
  DrawGlyphAt(glyph, 0, 0, rank_index, ink, size);
  return glyph;
}

void DrawGlyphAt(PixelImage& target, int x, int y, int rank_index, InkColour ink, int size) {
  const Art art = FindArt(rank_index, size);
  const Colour colour = InkFor(rank_index, ink);
  // Unknown art has no rows, so the target stays untouched.
  for (std::size_t row = 0; row < art.size(); ++row) {
    const std::int64_t py = std::int64_t{y} + static_cast<std::int64_t>(row);
    for (std::size_t column = 0; column < art[row].size(); ++column) {
      const std::int64_t px = std::int64_t{x} + static_cast<std::int64_t>(column);
      // Inside is checked before the casts below: x = 2147483647 with column 1 gives 2147483648,
      // which is dropped here and never narrowed to int.
      if (art[row][column] != '#' || !Inside(target, px, py)) continue;
      target.SetPixel(static_cast<int>(px), static_cast<int>(py), colour);
    }
  }
}

}  // namespace qv

// Card faces that differ a little from the glyph set's, as another deck's
// or a changed client's may: a 2 whose index glyph scores exactly the
// recognition's threshold against the 2's template, so that it is cut out
// but not named, and the same glyph with one pixel less ink, which scores
// one more and is named a 2. Painted over a card of the simulated table,
// where the table draws that card's glyph.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "testing/glyphs/glyph_set.h"
#include "testing/table/game_table.h"

namespace qv::table {

// clang-format off

// The 2 of the glyph set at size 16 with three pixels moved: ink added at
// the left end of row 4, and the stroke of row 7 one pixel further left.
// Best score 70 (the 2's), no other above 41.
inline constexpr std::string_view kTwoAt70[] = {
    ".##########.",
    "############",
    "###......###",
    "###......###",
    "#........###",
    ".......####.",
    "......####..",
    "...####.....",
    "...####.....",
    "..####......",
    ".#####......",
    "###.........",
    "############",
    "############",
    "############",
    "############",
};

// The same without the left pixel of row 5's stroke: 71, named a 2.
inline constexpr std::string_view kTwoAt71[] = {
    ".##########.",
    "############",
    "###......###",
    "###......###",
    "#........###",
    "........###.",
    "......####..",
    "...####.....",
    "...####.....",
    "..####......",
    ".#####......",
    "###.........",
    "############",
    "############",
    "############",
    "############",
};

// clang-format on

using GlyphArt = std::span<const std::string_view>;

enum class CardRow { kHand, kLeftPlay, kRightPlay };

// Paints `art` ('#' ink in `ink`, '.' the card's white) over the glyph of
// card `i` of the hand or of a play as `table` draws them now, the
// table's own glyph wiped first. `out` holds the window's pixels from
// (origin_x, origin_y) on, as a painter of part of the window gets them;
// what falls outside it is left out.
inline void PaintGlyphOver(PixelImage& out, int origin_x, int origin_y, const GameTable& table,
                           CardRow row, int i, GlyphArt art, Colour ink = kBlackInk) {
  const TableGeometry& g = table.Geometry();
  const std::vector<Card>& cards = row == CardRow::kHand       ? table.Hand
                                   : row == CardRow::kLeftPlay ? table.LeftPlay
                                                               : table.RightPlay;
  if (i < 0 || i >= static_cast<int>(cards.size()) || art.empty()) return;
  int card_x = 0;
  int card_y = 0;
  if (row == CardRow::kHand) {
    const bool raised = std::find(table.RaisedIndices.begin(), table.RaisedIndices.end(), i) !=
                        table.RaisedIndices.end();
    card_x = g.FannedCardX(g.HandCentreX, static_cast<int>(cards.size()), i);
    card_y = raised ? g.RaisedTop : g.HandTop;
  } else {
    const int pitch = table.TablePitchOverride > 0 ? table.TablePitchOverride : g.CardPitch;
    const int n = static_cast<int>(cards.size());
    card_x = row == CardRow::kLeftPlay ? g.LeftPlayX + i * pitch
                                       : g.RightPlayEnd - g.CardWidth - (n - 1 - i) * pitch;
    card_y = g.TableTop;
  }
  // The table draws a card's glyph 2 pixels right of its left border and 4
  // rows under its top border.
  const int x = card_x + 2 - origin_x;
  const int y = card_y + 4 - origin_y;
  const int rank = cards[static_cast<std::size_t>(i)].Rank;
  out.FillRect(x, y, x + GlyphWidth(rank, g.GlyphSize), y + GlyphHeight(rank, g.GlyphSize),
               MakeColour(255, 255, 255));
  for (std::size_t r = 0; r < art.size(); ++r) {
    for (std::size_t c = 0; c < art[r].size(); ++c) {
      if (art[r][c] == '#') {
        out.SetPixel(x + static_cast<int>(c), y + static_cast<int>(r), ink);
      }
    }
  }
}

}  // namespace qv::table

// Where the simulated game window puts everything. This is the one place
// that ties the drawing of the table to what the counter reads, so every
// number here is chosen against the counter's regions:
//
// The counter captures two strips of the window (outer rectangle W x H):
//   hand strip   x from W*12/100 to W*96/100, y from H*77/100 to H-10
//   table strip  x from W*9/100 to W*92/100,  y from H*39/100 to H*51/100
// and looks, in strip pixels (Ws, Hs the strip's size):
//   hand top line        rows 10..Hs/2, columns Ws*58/100..Ws-20, below row 5
//   dealt card edges     rows line+5..line+40, columns Ws*6/100..Ws-20: 17
//   new-round edges      rows line+5..line+40, columns Ws*2/100..Ws*25/100
//   landlord's top line  rows 5..line-5, columns Ws*2/100..Ws-10
//   landlord's edges     rows y+5..y+40, same columns: exactly 3
//   table top line       rows 10..Ht*36/100, columns 10..Wt-20, at row 10 or below
//   left play's outer    columns Wt*3/100..Wt*15/100, rows line+5..line+40
//   right play's outer   columns Wt*74/100..Wt-20, same rows
//   glyph box            columns edge+1..next edge-2, rows line+2..line+35
//
// So the table draws:
// - Cards as white faces with a 1-pixel dark border whose top corners are
//   cut by one pixel: the left border starts two rows under the top border.
//   Along a fanned row the top borders then join into one long line with
//   white under it (the top line), and each card's left border shows as a
//   dark column with white face to its right from two rows under the line.
// - The rank glyph at 2 pixels right of the left border and 4 rows under the
//   top border, so the glyph box starts in white column edge+1 (which also
//   keeps the white face right of the border for 30 rows) and the glyph
//   reaches row line+7, where the bottom search of the glyph box starts; the
//   pitch leaves a white column between the widest glyph (15 pixels) and the
//   glyph box's right end. A small suit pip sits under the glyph with a blank
//   row between them.
// - Cards 64 pixels wide at least and a pitch of 19 pixels at least: a left
//   play of n cards must end before the right play's region (74 % of the
//   table strip), which holds up to 18 cards at the narrowest window (701)
//   and 20 from 754 on (MaxPlayCards).
// - The user's hand with its top border 55 rows into the hand strip, centred
//   at 54 % of the window's width (the hand strip itself is centred there),
//   so that the full 17-card hand lies inside the dealt-hand edge region and
//   runs far enough right for the top line search, and its first cards fall
//   into the new-round region; a hand of 9 cards or fewer leaves that region
//   empty, which arms the next round's detection.
// - The landlord's 3 extra cards raised by 40 rows (top border 15 rows into
//   the strip): their left borders show for 30 rows and more in rows y+5 ..
//   y+40, where no other card's border is, and their top borders (a card is
//   at least 62 pixels wide) make a top line.
// - Opponents' plays in the table strip with their top border at row 14, the
//   left play's first card at 6 % of the strip's width, the right play's last
//   card ending 30 pixels before the strip's right end. Played cards use the
//   hand's pitch (the counter follows a play one hand pitch at a time). The
//   two plays keep at least one pitch of table between them.
// - The user's own plays between the two strips, where the counter does not
//   look, and everything else (avatars, the landlord's cards shown to all,
//   the caption) outside both strips.
// - A dark green table, which binarises to black like the card borders.
#pragma once

#include "imaging/pixel_image.h"

namespace qv::table {

struct TableGeometry {
  int Width = 754;
  int Height = 683;

  int CaptionHeight = 24;
  int CardPitch = 0;       // W * 25 / 1000, at least 19
  int CardWidth = 0;       // W * 85 / 1000, at least 64
  int HandCardHeight = 0;  // runs past the window's bottom edge
  int PlayCardHeight = 0;
  int GlyphSize = 0;  // glyph height class of the glyph set

  int HandTop = 0;       // window y of the hand's top border
  int RaisedTop = 0;     // window y of the raised landlord's cards
  int HandCentreX = 0;   // window x the hand is centred on
  int TableTop = 0;      // window y of the played cards' top border
  int LeftPlayX = 0;     // window x of the left play's first card
  int RightPlayEnd = 0;  // window x one past the right play's last card
  int UserPlayTop = 0;   // window y of the user's own plays

  // The two strips in window coordinates, as the counter cuts them.
  Rect HandStrip;
  Rect TableStrip;

  static TableGeometry For(int width, int height);

  // Window x of the left border of card i of a fanned row of n cards
  // centred on `centre`.
  int FannedCardX(int centre, int n, int i) const;
  // The longest play that the left side can show without reaching the right
  // side's region (and the other way round).
  int MaxPlayCards() const;
};

}  // namespace qv::table

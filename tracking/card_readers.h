// The card readers: what one look at a binarised strip shows of the dealt
// hand, the landlord's cards or one opponent's play. Each reader finds the
// row's top line and the card edges, cuts every card's glyph out of the
// colour strip into the slots, and says what it saw and where it stopped.
// They keep no state: what a round has measured comes in as arguments, and
// the ticks decide what the reading means for the round.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/card_slot.h"
#include "imaging/pixel_image.h"
#include "imaging/reach.h"
#include "tracking/round.h"

namespace qv {

// Where a reader stopped.
enum class ReadStep {
  kRead,           // every card's glyph cut: the run is ready to recognise
  kTopLine,        // no top line of the row, or one too close to the strip's edge
  kEdges,          // not the number of card edges the row needs
  kGlyph,          // a glyph box too small to be a rank glyph
  kNoCard,         // plays: no card at the outer end of that side
  kSettling,       // plays: the traced count differs from the last look's
  kTaken,          // plays: the play lying there has been counted
  kNothingTraced,  // plays: no edge traced from the outer card
};

// A card's place as the reader found it.
struct CardPlace {
  std::int32_t EdgeX = 0;  // the card's left border, strip columns
  Rect GlyphBox;           // inclusive; empty when not looked for
  // The glyph's size as cut out and cropped to its ink; 0 x 0 when it was
  // not cut.
  std::int32_t GlyphWidth = 0;
  std::int32_t GlyphHeight = 0;
};

struct RowReading {
  // Cards cut out, in slots 0..Count-1; 0 when there is nothing to count
  // now.
  std::int32_t Count = 0;
  ReadStep Stopped = ReadStep::kTopLine;
  // The row's top line (strip rows; 0 when none was found) and, for plays,
  // the outer card's left border.
  std::int32_t LineY = 0;
  std::int32_t OuterEdge = 0;
  // The card edges found (or traced), left to right, and the glyph boxes of
  // the cards looked at; Cards[EdgeCount] holds the right limit of the last
  // card once glyphs were looked for.
  std::int32_t EdgeCount = 0;
  std::array<CardPlace, kSlotCount> Cards{};
  // The card whose glyph box was refused (kGlyph), or -1.
  std::int32_t RefusedCard = -1;
  // The pitch the glyphs were cut with, and (dealt hand) the height of the
  // 16th card's glyph.
  std::int32_t Pitch = 0;
  std::int32_t GlyphHeight = 0;
};

// The strips of one look: the binarised work copy that the scanners read
// and the colour strip that the glyphs are cut from.
struct StripPair {
  const PixelImage& Binary;
  const PixelImage& Colour;
};

// The 17 dealt cards below the hand's top line. `known_pitch` is the card
// pitch the round has measured, 0 when none: then the pitch is measured
// between the 15th and 16th cards (both lie under a neighbour) and returned
// in Pitch as soon as 17 edges are found, whatever the glyphs do.
RowReading ReadDealtHand(const StripPair& strip, std::int32_t known_pitch, SlotArray& slots);
// Its reach in a strip of w x h, whatever the pitch: the top line's search,
// and the edges and glyphs under any line it can find.
Reach DealtHandReach(int w, int h);

// The landlord's 3 cards standing raised above the hand's top line
// `hand_line`, cut with the round's card pitch.
RowReading ReadLandlordCards(const StripPair& strip, std::int32_t hand_line, std::int32_t pitch,
                             SlotArray& slots);
// Its reach in a strip w wide, whatever the pitch: the top line's search
// above the hand's line, and the edges and glyphs under any line it can
// find.
Reach LandlordCardsReach(int w, std::int32_t hand_line);

// How a side treats a play it has already counted.
enum class TakenPlay {
  // No trace and no wait while it lies there: the count seen stays as taken.
  kLeftAlone,
  // Traced at every look; a change of its count is seen (and waited for)
  // without counting anything. The right side has always been read this
  // way, and the counter's timing with a play lying there depends on it.
  kTracedEachLook,
};

inline constexpr TakenPlay TakenPlayOf(Side side) {
  return side == Side::kLeft ? TakenPlay::kLeftAlone : TakenPlay::kTracedEachLook;
}

// One look at a side of the table's row at `table_line`. Updates the side's
// state as the look decides (seen empty; a new count seen); Count is the
// number of cards of a play to count now, its glyphs in `slots`, which the
// caller marks taken once counted. Stopped at kSettling, the count seen has
// changed: the caller waits before it goes on.
RowReading ReadPlay(const StripPair& strip, Side side, std::int32_t table_line, std::int32_t pitch,
                    SideState& state, SlotArray& slots);
// Its reach in a strip w wide, for the side's state before the look: the
// outer card's search; unless a counted play lying there is left alone,
// the trace from wherever the outer card may be and the glyphs between the
// edges it may find.
Reach PlayReach(int w, Side side, std::int32_t table_line, std::int32_t pitch,
                const SideState& state);

// The glyph cut shared by the readers: locates the glyph in `region` of the
// binarised strip, copies it out of the colour strip into the slot and crops
// it to its ink; false when the glyph box is too small.
bool CutGlyph(CardSlot& slot, const StripPair& strip, const Rect& region);
// The glyph cuts of a card row under `line` whose edges lie in the columns
// `edges` of a strip w wide: a region that is read at all fits the strip, so
// each card's search reads within the reach of the widest region a card of
// the row can have, from the first edge to the strip's right end; the glyph
// box copied out of the colour strip lies there too.
Reach RowGlyphsReach(int w, const Span& edges, std::int32_t line);

// A short name of the step, for traces and the inspector: "read",
// "top line", "edges", "glyph", "no card", "settling", "taken", "no trace".
const char* ReadStepName(ReadStep step);

}  // namespace qv

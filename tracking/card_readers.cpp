#include "tracking/card_readers.h"

#include <algorithm>

#include "imaging/glyph.h"
#include "imaging/scanners.h"
#include "tracking/regions.h"

namespace qv {

namespace {

using regions::kDealtCards;
using regions::kLandlordCards;
using regions::kLowestTopLine;

void TakeEdges(const SlotArray& slots, std::int32_t found, RowReading& reading) {
  reading.EdgeCount = found;
  const std::int32_t kept = std::clamp<std::int32_t>(found, 0, kSlotCount);
  for (std::int32_t i = 0; i < kept; ++i)
    reading.Cards[static_cast<std::size_t>(i)].EdgeX = slots[static_cast<std::size_t>(i)].EdgeX;
}

// Cuts the glyphs of cards 0..count-1 under `line`, card i's right end at
// `right_end(i)`; stops at the first glyph box too small.
template <typename RightEnd>
bool CutGlyphs(const StripPair& strip, SlotArray& slots, std::int32_t count, std::int32_t line,
               RightEnd right_end, RowReading& reading) {
  for (std::int32_t i = 0; i < count; ++i) {
    CardSlot& slot = slots[static_cast<std::size_t>(i)];
    const bool cut = CutGlyph(slot, strip, regions::GlyphSearch(slot.EdgeX, right_end(i), line));
    CardPlace& place = reading.Cards[static_cast<std::size_t>(i)];
    place.GlyphBox = slot.GlyphRect;
    if (cut) {
      place.GlyphWidth = slot.Glyph.Width();
      place.GlyphHeight = slot.Glyph.Height();
    } else {
      reading.Stopped = ReadStep::kGlyph;
      reading.RefusedCard = i;
      return false;
    }
  }
  return true;
}

// Outer card regions of each side.
Rect PlayOuter(Side side, int width, std::int32_t line) {
  return side == Side::kLeft ? regions::LeftPlayOuter(width, line)
                             : regions::RightPlayOuter(width, line);
}

}  // namespace

Reach RowGlyphsReach(int w, const Span& edges, std::int32_t line) {
  if (edges.Empty() || w <= 0) return Reach{};
  // A card whose edge lies left of column -1 has a region that starts left
  // of the strip and reads nothing; one right of the strip's right end too.
  const auto first = static_cast<std::int32_t>(std::clamp<std::int64_t>(edges.First, -1, w));
  return LocateIndexGlyphReach(regions::GlyphSearch(first, w + 1, line));
}

bool CutGlyph(CardSlot& slot, const StripPair& strip, const Rect& region) {
  slot.GlyphRect = Rect{};
  slot.GlyphRect = LocateIndexGlyph(strip.Binary, region);
  if (regions::GlyphBoxTooSmall(slot.GlyphRect)) return false;
  CopyBitmapRect(strip.Colour, slot.GlyphRect, slot.Glyph);
  CropToInk(slot.Glyph);
  return true;
}

namespace {

// The reach of a row read under the top line searched for in `top_line`,
// its card edges in `edges_at(w, line)`. A line at kLowestTopLine or above
// ends the read. Every region under the line moves with it, so the reaches
// under the first and the last line the search can find hold those under
// every line between.
Reach RowReach(int w, const Rect& top_line, Rect (*edges_at)(int, std::int32_t)) {
  Reach reach = FindRowTopLineReach(top_line);
  const Span lines = RowTopLineFinds(top_line);
  const std::int64_t first = std::max<std::int64_t>(lines.First, kLowestTopLine + 1);
  if (first > lines.Last) return reach;
  for (const std::int64_t y : {first, lines.Last}) {
    const auto line = static_cast<std::int32_t>(y);
    const Rect edges = edges_at(w, line);
    reach.Add(FindCardEdgesReach(edges));
    reach.Add(RowGlyphsReach(w, CardEdgeFinds(edges), line));
  }
  return reach;
}

}  // namespace

Reach DealtHandReach(int w, int h) {
  return RowReach(w, regions::HandTopLine(w, h), regions::DealtEdges);
}

RowReading ReadDealtHand(const StripPair& strip, std::int32_t known_pitch, SlotArray& slots) {
  const PixelImage& bitmap = strip.Binary;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  RowReading reading;

  reading.LineY = FindRowTopLine(bitmap, regions::HandTopLine(w, h));
  if (reading.LineY <= kLowestTopLine) return reading;

  TakeEdges(slots, FindCardEdges(bitmap, regions::DealtEdges(w, reading.LineY), slots), reading);
  if (reading.EdgeCount != kDealtCards) {
    reading.Stopped = ReadStep::kEdges;
    return reading;
  }

  // The pitch between the 15th and 16th cards: the last card shows whole, so
  // the pitch is measured between two cards that both lie under a neighbour.
  reading.Pitch = known_pitch > 0 ? known_pitch : slots[15].EdgeX - slots[14].EdgeX;
  slots[kDealtCards].EdgeX = slots[kDealtCards - 1].EdgeX + reading.Pitch;
  reading.Cards[kDealtCards].EdgeX = slots[kDealtCards].EdgeX;

  const auto next_edge = [&slots](std::int32_t i) {
    return slots[static_cast<std::size_t>(i + 1)].EdgeX;
  };
  if (!CutGlyphs(strip, slots, kDealtCards, reading.LineY, next_edge, reading)) return reading;

  reading.GlyphHeight = slots[15].Glyph.Height();
  reading.Stopped = ReadStep::kRead;
  reading.Count = kDealtCards;
  return reading;
}

Reach LandlordCardsReach(int w, std::int32_t hand_line) {
  return RowReach(w, regions::LandlordTopLine(w, hand_line), regions::LandlordEdges);
}

RowReading ReadLandlordCards(const StripPair& strip, std::int32_t hand_line, std::int32_t pitch,
                             SlotArray& slots) {
  const PixelImage& bitmap = strip.Binary;
  const int w = bitmap.Width();
  RowReading reading;
  reading.Pitch = pitch;

  const std::int32_t y = FindRowTopLine(bitmap, regions::LandlordTopLine(w, hand_line));
  if (y <= kLowestTopLine) return reading;
  reading.LineY = y;

  TakeEdges(slots, FindCardEdges(bitmap, regions::LandlordEdges(w, y), slots), reading);
  if (reading.EdgeCount != kLandlordCards) {
    reading.Stopped = ReadStep::kEdges;
    return reading;
  }

  // The right end comes from the pitch: the next card may not be raised.
  const auto one_pitch_on = [&slots, pitch](std::int32_t i) {
    return slots[static_cast<std::size_t>(i)].EdgeX + pitch;
  };
  if (!CutGlyphs(strip, slots, kLandlordCards, y, one_pitch_on, reading)) return reading;

  reading.Stopped = ReadStep::kRead;
  reading.Count = kLandlordCards;
  return reading;
}

Reach PlayReach(int w, Side side, std::int32_t table_line, std::int32_t pitch,
                const SideState& state) {
  const Rect outer = PlayOuter(side, w, table_line);
  Reach reach = FindOuterCardEdgeReach(w, outer);
  if (state.PlayTaken && TakenPlayOf(side) == TakenPlay::kLeftAlone) return reach;
  const Span outer_x = OuterCardEdgeFinds(w, outer);
  reach.Add(TraceCardEdgesReach(w, table_line, outer_x, 1, pitch));
  reach.Add(RowGlyphsReach(w, TracedEdgeFinds(w, outer_x, 1, pitch), table_line));
  return reach;
}

RowReading ReadPlay(const StripPair& strip, Side side, std::int32_t table_line, std::int32_t pitch,
                    SideState& state, SlotArray& slots) {
  const PixelImage& bitmap = strip.Binary;
  RowReading reading;
  reading.LineY = table_line;
  reading.Pitch = pitch;
  for (CardSlot& slot : slots)
    slot.EdgeX = 0;

  reading.OuterEdge = FindOuterCardEdge(bitmap, PlayOuter(side, bitmap.Width(), table_line));
  if (reading.OuterEdge == 0) {
    state.PlayTaken = false;
    state.CountSeen = 0;
    reading.Stopped = ReadStep::kNoCard;
    return reading;
  }
  const TakenPlay taken_play = TakenPlayOf(side);
  if (state.PlayTaken && taken_play == TakenPlay::kLeftAlone) {
    reading.Stopped = ReadStep::kTaken;
    return reading;
  }

  // The outer edge lies on this side's part of the strip, so the trace
  // fills these slots whichever array it would choose.
  TakeEdges(slots, TraceCardEdges(bitmap, table_line, reading.OuterEdge, 1, pitch, slots, slots),
            reading);
  const std::int32_t n = reading.EdgeCount;
  if (n != state.CountSeen) {
    state.CountSeen = n;
    reading.Stopped = ReadStep::kSettling;
    return reading;
  }
  if (state.PlayTaken) {
    reading.Stopped = ReadStep::kTaken;
    return reading;
  }
  if (n == 0) {
    reading.Stopped = ReadStep::kNothingTraced;
    return reading;
  }

  // Each glyph from its card's left border to the next card's, the last
  // card's right limit one pitch right of its border. A glyph that cannot be
  // cut leaves the count seen at n: the next look cuts the same play again.
  slots[static_cast<std::size_t>(n)].EdgeX = slots[static_cast<std::size_t>(n - 1)].EdgeX + pitch;
  reading.Cards[static_cast<std::size_t>(n)].EdgeX = slots[static_cast<std::size_t>(n)].EdgeX;
  const auto next_edge = [&slots](std::int32_t i) {
    return slots[static_cast<std::size_t>(i + 1)].EdgeX;
  };
  if (!CutGlyphs(strip, slots, n, table_line, next_edge, reading)) return reading;

  reading.Stopped = ReadStep::kRead;
  reading.Count = n;
  return reading;
}

const char* ReadStepName(ReadStep step) {
  switch (step) {
    case ReadStep::kRead:
      return "read";
    case ReadStep::kTopLine:
      return "top line";
    case ReadStep::kEdges:
      return "edges";
    case ReadStep::kGlyph:
      return "glyph";
    case ReadStep::kNoCard:
      return "no card";
    case ReadStep::kSettling:
      return "settling";
    case ReadStep::kTaken:
      return "taken";
    case ReadStep::kNothingTraced:
      return "no trace";
  }
  return "?";
}

}  // namespace qv

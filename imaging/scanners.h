// Card-row scanners on a binarised strip. Regions are inclusive on all four
// sides. A reversed region, or one whose pixels or pixel pairs reach outside
// the image, finds nothing: FindRowTopLine also reads row Bottom + 1,
// FindCardEdges column Right + 1, FindOuterCardEdge column Right + 1 and, for
// a group in the right half, column Left - 1.
#pragma once

#include <cstdint>

#include "imaging/card_slot.h"
#include "imaging/pixel_image.h"

namespace qv {

// The stepping of a played group ends by this step at the latest (the outer
// card's own step included); each step probes the columns up to this far
// either side of its own.
inline constexpr std::int32_t kTraceLastStep = 20;
inline constexpr std::int32_t kTraceProbeHalfWidth = 2;

// y of the first row with a top line (61 or more black-over-white pairs in a
// row); 0 if none.
std::int32_t FindRowTopLine(const PixelImage& bitmap, const Rect& region);

// Number of card left borders (30 or more black-left-of-white pairs down a
// column); the first 25 are stored in slots[i].EdgeX, counting goes on.
std::int32_t FindCardEdges(const PixelImage& bitmap, const Rect& region, SlotArray& slots);

// x of the outer card's left border of a played group; 0 if none.
std::int32_t FindOuterCardEdge(const PixelImage& bitmap, const Rect& region);

// x when one of columns x - 2 .. x + 2 holds a left border of 20 rows or
// more between top_y and bottom_y (pixels outside the image read white); 0
// if not.
std::int32_t ProbeCardEdge(const PixelImage& bitmap, std::int32_t x, std::int32_t top_y,
                           std::int32_t bottom_y);

// Follows a played group inward from its outer edge, one pitch a step, and
// stores the edges left to right into left_slots (a group in the left half,
// outer_x up to half the width) or right_slots (the right half). Returns their
// number, at most 21 - first_step; 0 for a first step below 1.
std::int32_t TraceCardEdges(const PixelImage& bitmap, std::int32_t line_y, std::int32_t outer_x,
                            std::int32_t first_step, std::int32_t pitch, SlotArray& left_slots,
                            SlotArray& right_slots);

}  // namespace qv

// Card-row scanners on a binarised strip. Regions are inclusive on all four
// sides. A reversed region, or one whose pixels or pixel pairs reach outside
// the image, finds nothing: FindRowTopLine also reads row Bottom + 1,
// FindCardEdges column Right + 1, FindOuterCardEdge column Right + 1 and, for
// a group in the right half, column Left - 1.
//
// Beside each scanner, its reach (imaging/reach.h): the pixels it may read
// for the same arguments, checked at every pixel in a guarded build; and
// where what it finds can lie, for the card readers that build their own
// reach on it.
#pragma once

#include <cstdint>

#include "imaging/card_slot.h"
#include "imaging/pixel_image.h"
#include "imaging/reach.h"

namespace qv {

// The stepping of a played group ends by this step at the latest (the outer
// card's own step included); each step probes the columns up to this far
// either side of its own.
inline constexpr std::int32_t kTraceLastStep = 20;
inline constexpr std::int32_t kTraceProbeHalfWidth = 2;

// y of the first row with a top line (61 or more black-over-white pairs in a
// row); 0 if none.
std::int32_t FindRowTopLine(const PixelImage& bitmap, const Rect& region);
// The region and the row under it; the line found is one of the region's
// rows.
Reach FindRowTopLineReach(const Rect& region);
Span RowTopLineFinds(const Rect& region);

// Number of card left borders (30 or more black-left-of-white pairs down a
// column); the first 25 are stored in slots[i].EdgeX, counting goes on.
std::int32_t FindCardEdges(const PixelImage& bitmap, const Rect& region, SlotArray& slots);
// The region and the column right of it; the edges found lie in the
// region's columns.
Reach FindCardEdgesReach(const Rect& region);
Span CardEdgeFinds(const Rect& region);

// x of the outer card's left border of a played group; 0 if none.
std::int32_t FindOuterCardEdge(const PixelImage& bitmap, const Rect& region);
// In a strip `width` wide: the region and the column right of it and, for a
// group in the right half (Left at half the width or more), the column left
// of it, where the border found may lie too.
Reach FindOuterCardEdgeReach(int width, const Rect& region);
Span OuterCardEdgeFinds(int width, const Rect& region);

// x when one of columns x - 2 .. x + 2 holds a left border of 20 rows or
// more between top_y and bottom_y (pixels outside the image read white); 0
// if not.
std::int32_t ProbeCardEdge(const PixelImage& bitmap, std::int32_t x, std::int32_t top_y,
                           std::int32_t bottom_y);
// Columns x - 2 .. x + 3 (each compared with the one right of it), rows
// top_y .. bottom_y.
Reach ProbeCardEdgeReach(std::int64_t x, std::int64_t top_y, std::int64_t bottom_y);

// Follows a played group inward from its outer edge, one pitch a step, and
// stores the edges left to right into left_slots (a group in the left half,
// outer_x up to half the width) or right_slots (the right half). Returns their
// number, at most 21 - first_step; 0 for a first step below 1.
std::int32_t TraceCardEdges(const PixelImage& bitmap, std::int32_t line_y, std::int32_t outer_x,
                            std::int32_t first_step, std::int32_t pitch, SlotArray& left_slots,
                            SlotArray& right_slots);
// In a strip `width` wide, for an outer edge anywhere in `outer_x`: the
// probes of every step the trace may take, the 31 rows from line_y; the
// edges it stores are the columns of those steps.
Reach TraceCardEdgesReach(int width, std::int32_t line_y, const Span& outer_x,
                          std::int32_t first_step, std::int32_t pitch);
Span TracedEdgeFinds(int width, const Span& outer_x, std::int32_t first_step, std::int32_t pitch);

}  // namespace qv

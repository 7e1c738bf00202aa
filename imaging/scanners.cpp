#include "imaging/scanners.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "imaging/strip_reader.h"

namespace qv {

namespace {

// A row needs this many top-line pairs side by side: the top border of a card
// row runs over several cards, while a glyph stroke or the top of a single
// narrow card strip stays shorter.
constexpr std::int64_t kTopLineRun = 61;
// A card's left border, seen down 30 rows under the row's top line; the rank
// glyph's strokes are shorter than that.
constexpr std::int64_t kEdgeRun = 30;
// The probe's band covers 31 rows, of which a border must fill 20.
constexpr std::int64_t kProbeRun = 20;
constexpr std::int64_t kProbeRows = 31;
constexpr std::int64_t kProbeHalfWidth = kTraceProbeHalfWidth;
// A played card shows about this much of its face right of its own left
// border: the left border of the rightmost card lies at least this far left
// of the group's right border.
constexpr std::int64_t kRightmostCardWidth = 51;
constexpr std::int64_t kLastStep = kTraceLastStep;

// Whether columns first_col..last_col and rows first_row..last_row all lie in
// the image; in 64 bits, so that a bound plus or minus one cannot wrap.
bool Covers(const PixelImage& image, std::int64_t first_col, std::int64_t last_col,
            std::int64_t first_row, std::int64_t last_row) {
  return first_col >= 0 && first_row >= 0 && last_col < image.Width() && last_row < image.Height();
}

bool EmptyRegion(const Rect& region) {
  return region.Left > region.Right || region.Top > region.Bottom;
}

// ProbeCardEdge in 64 bits, so that the callers' sums of a column and a step
// or of a line and the band's height cannot wrap. A pixel outside the image
// reads white, so it is never the black of a border: only the band's part
// inside the image is walked, and the column right of the image's last one
// is taken as white without being read.
std::int64_t Probe(const PixelImage& bitmap, const char* reader, const Reach& reach, std::int64_t x,
                   std::int64_t top_y, std::int64_t bottom_y) {
  const std::int64_t first_col = std::max<std::int64_t>(x - kProbeHalfWidth, 0);
  const std::int64_t last_col = std::min<std::int64_t>(x + kProbeHalfWidth, bitmap.Width() - 1);
  const std::int64_t first_row = std::max<std::int64_t>(top_y, 0);
  const std::int64_t last_row = std::min<std::int64_t>(bottom_y, bitmap.Height() - 1);
  if (first_col > last_col || first_row > last_row) return 0;
  const StripReader px(bitmap, reader, reach);
  const std::int64_t width = bitmap.Width();
  for (std::int64_t c = first_col; c <= last_col; ++c) {
    if (HasRun(first_row, last_row, kProbeRun, [&](std::int64_t y) {
          return px.Black(c, y) && (c + 1 >= width || px.White(c + 1, y));
        }))
      return x;
  }
  return 0;
}

// The columns of the steps of a trace from any outer edge in `outer_x`
// (all on one side of the strip's middle, so walked one way), steps
// first_step .. kLastStep.
Span StepColumns(const Span& outer_x, std::int64_t direction, std::int32_t first_step,
                 std::int32_t pitch) {
  if (outer_x.Empty() || first_step < 1 || first_step > kLastStep) return Span{};
  const std::int64_t first = direction * (first_step - 1) * std::int64_t{pitch};
  const std::int64_t last = direction * (kLastStep - 1) * std::int64_t{pitch};
  return Span{outer_x.First + std::min(first, last), outer_x.Last + std::max(first, last)};
}

// Calls f(span, direction) for the outer edges of `outer_x` left of the
// strip's middle (traced rightwards) and for those right of it (leftwards).
template <typename F>
void BySide(int width, const Span& outer_x, F f) {
  const std::int64_t half = width / 2;
  const Span left{outer_x.First, std::min(outer_x.Last, half)};
  const Span right{std::max(outer_x.First, half + 1), outer_x.Last};
  if (!left.Empty()) f(left, std::int64_t{1});
  if (!right.Empty()) f(right, std::int64_t{-1});
}

}  // namespace

Reach FindRowTopLineReach(const Rect& region) {
  if (EmptyRegion(region)) return Reach{};
  return Reach{region.Left, region.Top, region.Right, std::int64_t{region.Bottom} + 1};
}

Span RowTopLineFinds(const Rect& region) {
  if (EmptyRegion(region)) return Span{};
  return Span{region.Top, region.Bottom};
}

std::int32_t FindRowTopLine(const PixelImage& bitmap, const Rect& region) {
  if (EmptyRegion(region)) return 0;
  const std::int64_t bottom = region.Bottom;
  // Each row is compared with the one below it, so row Bottom + 1 is read too.
  if (!Covers(bitmap, region.Left, region.Right, region.Top, bottom + 1)) return 0;
  const StripReader px(bitmap, "FindRowTopLine", FindRowTopLineReach(region));
  for (std::int64_t y = region.Top; y <= bottom; ++y) {
    if (HasRun(region.Left, region.Right, kTopLineRun,
               [&](std::int64_t x) { return px.Black(x, y) && px.White(x, y + 1); }))
      return static_cast<std::int32_t>(y);
  }
  return 0;
}

Reach FindCardEdgesReach(const Rect& region) {
  if (EmptyRegion(region)) return Reach{};
  return Reach{region.Left, region.Top, std::int64_t{region.Right} + 1, region.Bottom};
}

Span CardEdgeFinds(const Rect& region) {
  if (EmptyRegion(region)) return Span{};
  return Span{region.Left, region.Right};
}

std::int32_t FindCardEdges(const PixelImage& bitmap, const Rect& region, SlotArray& slots) {
  if (EmptyRegion(region)) return 0;
  const std::int64_t right = region.Right;
  // Each pixel is compared with the one to its right: column Right + 1 is read.
  if (!Covers(bitmap, region.Left, right + 1, region.Top, region.Bottom)) return 0;
  const StripReader px(bitmap, "FindCardEdges", FindCardEdgesReach(region));
  // Only the first slots can hold an edge; the count goes on past them, so a
  // caller that wants an exact number of cards still sees a crowded row.
  std::int32_t count = 0;
  for (std::int64_t x = region.Left; x <= right; ++x) {
    if (!px.BorderRun(x, 1, region.Top, region.Bottom, kEdgeRun)) continue;
    if (count < kSlotCount) slots[static_cast<std::size_t>(count)].EdgeX = static_cast<int>(x);
    ++count;
  }
  return count;
}

namespace {

// The outer card search's first column: a right-half group is also read one
// column left of the region (its right borders look left, and the
// left-border search goes down to Left - 1).
std::int64_t OuterFirstColumn(int width, const Rect& region) {
  return std::int64_t{region.Left} - (region.Left >= width / 2 ? 1 : 0);
}

}  // namespace

Reach FindOuterCardEdgeReach(int width, const Rect& region) {
  if (EmptyRegion(region)) return Reach{};
  return Reach{OuterFirstColumn(width, region), region.Top, std::int64_t{region.Right} + 1,
               region.Bottom};
}

Span OuterCardEdgeFinds(int width, const Rect& region) {
  if (EmptyRegion(region)) return Span{};
  return Span{OuterFirstColumn(width, region), region.Right};
}

std::int32_t FindOuterCardEdge(const PixelImage& bitmap, const Rect& region) {
  if (EmptyRegion(region)) return 0;
  const std::int64_t left = region.Left;
  const std::int64_t right = region.Right;
  const std::int64_t top = region.Top;
  const std::int64_t bottom = region.Bottom;
  const std::int64_t half = bitmap.Width() / 2;
  const bool right_half = left >= half;
  // Every group is read one column right of the region.
  if (!Covers(bitmap, OuterFirstColumn(bitmap.Width(), region), right + 1, top, bottom)) return 0;
  const StripReader px(bitmap, "FindOuterCardEdge", FindOuterCardEdgeReach(bitmap.Width(), region));

  if (right_half) {
    // The rightmost card lies on top and shows its whole face: its right
    // border, then its left border a card's width further left.
    for (std::int64_t x = right; x >= left; --x) {
      if (!px.BorderRun(x, -1, bottom, top, kEdgeRun)) continue;
      for (std::int64_t c = x - kRightmostCardWidth; c >= left - 1; --c) {
        if (px.BorderRun(c, 1, bottom, top, kEdgeRun)) return static_cast<std::int32_t>(c);
      }
      break;
    }
  }
  // A left-half group, or a right-half one whose rightmost card was not made
  // out: the first left border from the left.
  for (std::int64_t x = left; x <= right; ++x) {
    if (px.BorderRun(x, 1, bottom, top, kEdgeRun)) return static_cast<std::int32_t>(x);
  }
  return 0;
}

Reach ProbeCardEdgeReach(std::int64_t x, std::int64_t top_y, std::int64_t bottom_y) {
  return Reach{x - kProbeHalfWidth, top_y, x + kProbeHalfWidth + 1, bottom_y};
}

std::int32_t ProbeCardEdge(const PixelImage& bitmap, std::int32_t x, std::int32_t top_y,
                           std::int32_t bottom_y) {
  return static_cast<std::int32_t>(
      Probe(bitmap, "ProbeCardEdge", ProbeCardEdgeReach(x, top_y, bottom_y), x, top_y, bottom_y));
}

Reach TraceCardEdgesReach(int width, std::int32_t line_y, const Span& outer_x,
                          std::int32_t first_step, std::int32_t pitch) {
  Reach reach;
  BySide(width, outer_x, [&](const Span& side, std::int64_t direction) {
    const Span steps = StepColumns(side, direction, first_step, pitch);
    if (steps.Empty()) return;
    reach.Add(ReachBox{steps.First - kProbeHalfWidth, line_y, steps.Last + kProbeHalfWidth + 1,
                       std::int64_t{line_y} + kProbeRows - 1});
  });
  return reach;
}

Span TracedEdgeFinds(int width, const Span& outer_x, std::int32_t first_step, std::int32_t pitch) {
  Span found;
  BySide(width, outer_x, [&](const Span& side, std::int64_t direction) {
    const Span steps = StepColumns(side, direction, first_step, pitch);
    if (steps.Empty()) return;
    found = found.Empty()
                ? steps
                : Span{std::min(found.First, steps.First), std::max(found.Last, steps.Last)};
  });
  return found;
}

std::int32_t TraceCardEdges(const PixelImage& bitmap, std::int32_t line_y, std::int32_t outer_x,
                            std::int32_t first_step, std::int32_t pitch, SlotArray& left_slots,
                            SlotArray& right_slots) {
  // Steps start at 1 (the outer card itself); an earlier start would step
  // outward first and could find more edges than a group has slots.
  if (first_step < 1) return 0;
  const bool right_hand = outer_x > bitmap.Width() / 2;
  const std::int64_t direction = right_hand ? -1 : 1;

  // The reach is only checked against in a guarded build.
  const Reach reach = kReadsGuarded ? TraceCardEdgesReach(bitmap.Width(), line_y,
                                                          Span{outer_x, outer_x}, first_step, pitch)
                                    : Reach{};
  std::int32_t edges[kLastStep];
  std::int32_t n = 0;
  for (std::int64_t step = first_step; step <= kLastStep; ++step) {
    const std::int64_t column = outer_x + direction * (step - 1) * pitch;
    // A column beyond the int32 range lies far outside the image, where every
    // pixel reads white: the probe would find nothing.
    if (column < std::numeric_limits<std::int32_t>::min() ||
        column > std::numeric_limits<std::int32_t>::max()) {
      break;
    }
    const std::int64_t found = Probe(bitmap, "TraceCardEdges", reach, column, line_y,
                                     static_cast<std::int64_t>(line_y) + kProbeRows - 1);
    if (found == 0) break;
    edges[n++] = static_cast<std::int32_t>(found);
  }

  // Slot 0 holds the leftmost card on both sides; a right-hand group was
  // walked from right to left.
  for (std::int32_t i = 0; i < n; ++i) {
    if (right_hand) {
      right_slots[static_cast<std::size_t>(n - 1 - i)].EdgeX = edges[i];
    } else {
      left_slots[static_cast<std::size_t>(i)].EdgeX = edges[i];
    }
  }
  return n;
}

}  // namespace qv

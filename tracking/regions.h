// Where the ticks look in the two strips, and the limits of what they take:
// one place for the readers, the inspection tool and the simulated table.
// Regions are inclusive on all four sides, in strip pixels; every
// percentage is (size * percent) / 100, the product formed first.
#pragma once

#include <cstdint>

#include "imaging/pixel_image.h"

namespace qv::regions {

inline constexpr int kDealtCards = 17;
inline constexpr int kLandlordCards = 3;
// A top line at row 5 or above is too close to the strip's edge to be a card
// row.
inline constexpr std::int32_t kLowestTopLine = 5;
// The table's top line is searched again while it is at row 10 or above,
// and plays are read from row 10 down.
inline constexpr std::int32_t kTableLineSettled = 10;
// Narrower than 6 or lower than 11 pixels is no rank glyph: the box of an
// empty corner or a card edge.
inline constexpr std::int32_t kMinGlyphSpan = 5;
inline constexpr std::int32_t kMinGlyphRise = 10;

constexpr bool GlyphBoxTooSmall(const Rect& r) {
  return r.Right - r.Left <= kMinGlyphSpan || r.Bottom - r.Top <= kMinGlyphRise;
}

// Hand strip of width w and height h; `line` is the hand's top line.
constexpr Rect NewRoundEdges(int w, std::int32_t line) {
  return {w * 2 / 100, line + 5, w * 25 / 100, line + 40};
}
constexpr Rect HandTopLine(int w, int h) {
  return {w * 58 / 100, 10, w - 20, h / 2};
}
constexpr Rect DealtEdges(int w, std::int32_t line) {
  return {w * 6 / 100, line + 5, w - 20, line + 40};
}
constexpr Rect LandlordTopLine(int w, std::int32_t hand_line) {
  return {w * 2 / 100, 5, w - 10, hand_line - 5};
}
// `line` is the landlord's cards' own top line.
constexpr Rect LandlordEdges(int w, std::int32_t line) {
  return {w * 2 / 100, line + 5, w - 10, line + 40};
}

// Table strip of width w and height h; `line` is the table's top line.
constexpr Rect TableTopLine(int w, int h) {
  return {10, 10, w - 20, h * 36 / 100};
}
constexpr Rect LeftPlayOuter(int w, std::int32_t line) {
  return {w * 3 / 100, line + 5, w * 15 / 100, line + 40};
}
constexpr Rect RightPlayOuter(int w, std::int32_t line) {
  return {w * 74 / 100, line + 5, w - 20, line + 40};
}

// The glyph box of a card between its left border `edge` and the right end
// `next_edge` (the next card's border, or one pitch on), under `line`.
constexpr Rect GlyphSearch(std::int32_t edge, std::int32_t next_edge, std::int32_t line) {
  return {edge + 1, line + 2, next_edge - 2, line + 35};
}

}  // namespace qv::regions

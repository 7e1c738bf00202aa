// Where the two strips lie in the game window, and which windows can be the
// game at all. Pure geometry, shared by the capture, the simulated table and
// the tools.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "imaging/pixel_image.h"

namespace qv {

namespace strips_detail {

// Worked in 64 bits so that no window rectangle can overflow; only absurd
// rectangles near the limits of int32 are clamped.
constexpr std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// origin + size * percent / 100, the product formed first and the remainder
// dropped (toward zero).
constexpr std::int32_t At(std::int64_t origin, std::int64_t size, std::int64_t percent) {
  return Clamp32(origin + size * percent / 100);
}

}  // namespace strips_detail

// The band of the user's own cards: from 77 % of the window's height down to
// 10 pixels above its bottom edge, 12 % to 96 % of its width.
constexpr Rect HandStripRect(const Rect& window) {
  const std::int64_t w = std::int64_t{window.Right} - window.Left;
  const std::int64_t h = std::int64_t{window.Bottom} - window.Top;
  return {strips_detail::At(window.Left, w, 12), strips_detail::At(window.Top, h, 77),
          strips_detail::At(window.Left, w, 96),
          strips_detail::Clamp32(std::int64_t{window.Bottom} - 10)};
}

// The band of the opponents' played cards: 39 % to 51 % of the window's
// height, 9 % to 92 % of its width.
constexpr Rect TableStripRect(const Rect& window) {
  const std::int64_t w = std::int64_t{window.Right} - window.Left;
  const std::int64_t h = std::int64_t{window.Bottom} - window.Top;
  return {strips_detail::At(window.Left, w, 9), strips_detail::At(window.Top, h, 39),
          strips_detail::At(window.Left, w, 92), strips_detail::At(window.Top, h, 51)};
}

// A point of the screen.
struct ScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// Where the locked game window must show itself before a tick looks at it:
// a window lying over such a point would be captured in the game's place.
// The fast tick's point lies in the hand's corner, 100 pixels from the
// window's left and 80 above its bottom; the slow tick's two lie beside the
// table, 400 above the bottom, 100 from the left and 500 from the right.
constexpr ScreenPoint HandProbe(const Rect& window) {
  return {strips_detail::Clamp32(std::int64_t{window.Left} + 100),
          strips_detail::Clamp32(std::int64_t{window.Bottom} - 80)};
}
constexpr ScreenPoint LeftTableProbe(const Rect& window) {
  return {strips_detail::Clamp32(std::int64_t{window.Left} + 100),
          strips_detail::Clamp32(std::int64_t{window.Bottom} - 400)};
}
constexpr ScreenPoint RightTableProbe(const Rect& window) {
  return {strips_detail::Clamp32(std::int64_t{window.Right} - 500),
          strips_detail::Clamp32(std::int64_t{window.Bottom} - 400)};
}

// The accepted outer size of the game client's table window, bounds included.
inline constexpr int kSmallestTableWidth = 701;
inline constexpr int kSmallestTableHeight = 601;
inline constexpr int kLargestTableWidth = 899;
inline constexpr int kLargestTableHeight = 799;

// Whether a window has the outer size of a game table window.
constexpr bool IsAcceptedGameWindowSize(const Rect& window) {
  const std::int64_t w = std::int64_t{window.Right} - window.Left;
  const std::int64_t h = std::int64_t{window.Bottom} - window.Top;
  return w >= kSmallestTableWidth && w <= kLargestTableWidth && h >= kSmallestTableHeight &&
         h <= kLargestTableHeight;
}

}  // namespace qv

// What a reader of a binarised strip may read: its reach. Each scanner and
// the glyph search declares, beside its own code, the pixels it may read for
// given arguments (scanners.h, glyph.h); the card readers build theirs from
// those, and a tick's look copies the part of its strip that the reaches of
// the readers its round's state can get to cover. In a guarded build every
// pixel a reader reads is checked against its reach and against the part
// of the strip that was copied (read_guard.h).
//
// A reach is a few boxes, inclusive on all four sides, in 64 bits: a
// region's bounds plus the row or the column beyond them cannot overflow.
// A reach is allowed to be larger than what is read, never smaller.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "imaging/pixel_image.h"

namespace qv {

struct ReachBox {
  std::int64_t Left = 0;
  std::int64_t Top = 0;
  std::int64_t Right = -1;
  std::int64_t Bottom = -1;

  constexpr bool Empty() const { return Left > Right || Top > Bottom; }
  constexpr bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= Left && x <= Right && y >= Top && y <= Bottom;
  }
};

// An inclusive range of rows or columns where a scanner's finding can lie;
// First > Last when it finds nothing.
struct Span {
  std::int64_t First = 0;
  std::int64_t Last = -1;
  constexpr bool Empty() const { return First > Last; }
};

class Reach {
 public:
  static constexpr int kMaxBoxes = 8;

  constexpr Reach() = default;
  constexpr Reach(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    Add(ReachBox{left, top, right, bottom});
  }

  // An empty box adds nothing; past kMaxBoxes the last box grows to hold
  // the new one, so that a reach never shrinks.
  constexpr Reach& Add(const ReachBox& box) {
    if (box.Empty()) return *this;
    if (count_ < kMaxBoxes) {
      boxes_[static_cast<std::size_t>(count_++)] = box;
      return *this;
    }
    ReachBox& last = boxes_[kMaxBoxes - 1];
    last = ReachBox{std::min(last.Left, box.Left), std::min(last.Top, box.Top),
                    std::max(last.Right, box.Right), std::max(last.Bottom, box.Bottom)};
    return *this;
  }
  constexpr Reach& Add(const Reach& other) {
    for (int i = 0; i < other.count_; ++i)
      Add(other.boxes_[static_cast<std::size_t>(i)]);
    return *this;
  }

  constexpr bool Empty() const { return count_ == 0; }
  constexpr bool Contains(std::int64_t x, std::int64_t y) const {
    for (int i = 0; i < count_; ++i) {
      if (boxes_[static_cast<std::size_t>(i)].Contains(x, y)) return true;
    }
    return false;
  }
  // The smallest box around all of it; empty for an empty reach.
  constexpr ReachBox Hull() const {
    if (count_ == 0) return ReachBox{};
    ReachBox hull{
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    for (int i = 0; i < count_; ++i) {
      const ReachBox& b = boxes_[static_cast<std::size_t>(i)];
      hull = ReachBox{std::min(hull.Left, b.Left), std::min(hull.Top, b.Top),
                      std::max(hull.Right, b.Right), std::max(hull.Bottom, b.Bottom)};
    }
    return hull;
  }
  constexpr int Count() const { return count_; }
  constexpr const ReachBox& Box(int i) const { return boxes_[static_cast<std::size_t>(i)]; }

 private:
  std::array<ReachBox, kMaxBoxes> boxes_{};
  int count_ = 0;
};

// The part of a strip of w x h to copy for a reach: its hull within the
// strip, Right/Bottom one past; empty when it misses the strip.
constexpr Rect PartFor(const Reach& reach, int w, int h) {
  const ReachBox hull = reach.Hull();
  const std::int64_t left = std::max<std::int64_t>(hull.Left, 0);
  const std::int64_t top = std::max<std::int64_t>(hull.Top, 0);
  const std::int64_t right = std::min<std::int64_t>(hull.Right, std::int64_t{w} - 1);
  const std::int64_t bottom = std::min<std::int64_t>(hull.Bottom, std::int64_t{h} - 1);
  if (hull.Empty() || left > right || top > bottom) return Rect{};
  return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
              static_cast<std::int32_t>(right + 1), static_cast<std::int32_t>(bottom + 1)};
}

}  // namespace qv

// What the fast tick saw at its last look, kept as a plain value for the
// padlock's hint. The fast tick sets it where it already decides; nothing
// in the ticks reads it.
#pragma once

#include <cstdint>

namespace qv {

enum class SightKind {
  kNoWindow,        // no visible window under the screen centre
  kWrongSize,       // a window there, of a size no game table has
  kScaled,          // such a window, whose size is a table's once the display scaling is undone
  kWaitingForDeal,  // a table window found, the 17 dealt cards not read yet
  kLocked,          // the round's window locked, cards being counted
  kCovered,         // the locked window hidden, or another window over the hand
};

struct Sight {
  SightKind Kind = SightKind::kNoWindow;
  std::int32_t Width = 0;  // the window's outer size, for every kind but kNoWindow
  std::int32_t Height = 0;
  std::int32_t ScalePercent = 100;  // the display scaling under the screen centre (kScaled)
  std::int32_t CardsCounted = 0;    // cards counted this round (kLocked)

  friend bool operator==(const Sight&, const Sight&) = default;
};

}  // namespace qv

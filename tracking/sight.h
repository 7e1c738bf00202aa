// What the fast tick saw under the screen centre, as a plain value: each
// fast tick reports one where it decides (tick_report.h), and the main form
// keeps the latest for the padlock's hint, which tells it together with the
// round. Nothing in the ticks reads it.
#pragma once

#include <cstdint>

namespace qv {

enum class SightKind {
  // No visible window under the screen centre, or one that vanished while
  // it was being asked about.
  kNoWindow,
  // A window there, of a size no game table has: neither as it is nor, where
  // Windows stretches it, once the stretching is undone.
  kWrongSize,
  // A window there that Windows stretches (its program takes no notice of
  // the display scaling), whose size is a table's once that is undone.
  kScaled,
  // A window there whose size is a table's only once the display scaling
  // is undone, where Windows cannot tell whether it stretches the window.
  kMayBeScaled,
  kWaitingForDeal,  // a table window found, the 17 dealt cards not read yet
  kLocked,          // the round's window locked, cards being counted
  // The locked window shown, but not under the screen centre.
  kMovedAway,
  // The locked window hidden or minimised.
  kHidden,
  // The locked window under the screen centre, another window over the
  // centre or over the hand.
  kCovered,
};

struct Sight {
  SightKind Kind = SightKind::kNoWindow;
  // The outer size of the window under the screen centre (kWrongSize,
  // kScaled, kMayBeScaled, kWaitingForDeal, kLocked).
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The display scaling under the screen centre (kScaled, kMayBeScaled).
  std::int32_t ScalePercent = 100;
  // The round's locked window has gone, and no table window has been found
  // since (which would start a fresh round).
  bool LockedWindowGone = false;

  friend bool operator==(const Sight&, const Sight&) = default;
};

}  // namespace qv

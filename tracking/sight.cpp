// What the fast tick sees under the screen centre, for the padlock's hint.
#include <algorithm>
#include <limits>

#include "capture/capture.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

bool Contains(const Rect& r, const ScreenPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

}  // namespace

Sight RoundTracker::See(SightKind kind, std::int32_t scale_percent) const {
  Sight sight;
  sight.Kind = kind;
  switch (kind) {
    case SightKind::kWrongSize:
    case SightKind::kScaled:
    case SightKind::kMayBeScaled:
    case SightKind::kWaitingForDeal:
    case SightKind::kLocked:
      sight.Width = SpanBetween(game_rect_.Left, game_rect_.Right);
      sight.Height = SpanBetween(game_rect_.Top, game_rect_.Bottom);
      break;
    case SightKind::kNoWindow:
    case SightKind::kMovedAway:
    case SightKind::kHidden:
    case SightKind::kCovered:
      break;
  }
  if (kind == SightKind::kScaled || kind == SightKind::kMayBeScaled) {
    sight.ScalePercent = scale_percent;
  }
  return sight;
}

Sight RoundTracker::SeeNoTable(bool window_seen) {
  // A window that vanished between the finder's questions left an empty
  // rectangle: there is no window.
  const bool seen = window_seen && !(game_rect_ == Rect{});
  const WindowHandle locked = round_.GameWindow;
  if (locked != kNoWindow && platform_.IsWindow(locked)) {
    // Only the locked window itself, grown or shrunk to a size no table
    // has, is where it should be.
    const ScreenPoint centre = ScreenCentre(platform_);
    if (!seen || platform_.WindowFromPoint(centre.X, centre.Y) != locked) {
      return SeeLockedWindowAway();
    }
    return SeeRefusedWindow();
  }
  Sight sight = seen ? SeeRefusedWindow() : See(SightKind::kNoWindow);
  // A locked window that has gone: its round stays in the columns (the
  // round itself is replaced when the next table window is found).
  sight.LockedWindowGone = locked != kNoWindow;
  return sight;
}

Sight RoundTracker::SeeLockedWindowAway() {
  const WindowHandle locked = round_.GameWindow;
  Rect rect;
  if (!platform_.IsWindowVisible(locked) || platform_.IsWindowMinimised(locked) ||
      !platform_.GetWindowRect(locked, rect)) {
    return See(SightKind::kHidden);
  }
  if (Contains(rect, ScreenCentre(platform_))) return See(SightKind::kCovered);
  return See(SightKind::kMovedAway);
}

Sight RoundTracker::SeeRefusedWindow() {
  const Rect& r = game_rect_;
  const std::int32_t scale = platform_.DisplayScalePercent();
  if (scale <= 100) return See(SightKind::kWrongSize);
  // The size the window would have at 100 %: Windows stretches a program
  // that takes no notice of the display scaling by the monitor's factor.
  const auto unscaled = [scale](std::int64_t size) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(size * 100 / scale, 0, std::numeric_limits<std::int32_t>::max()));
  };
  const Rect at_100{0, 0, unscaled(std::int64_t{r.Right} - r.Left),
                    unscaled(std::int64_t{r.Bottom} - r.Top)};
  if (!IsAcceptedGameWindowSize(at_100)) return See(SightKind::kWrongSize);
  // Whether Windows does stretch it, its program says.
  const ScreenPoint centre = ScreenCentre(platform_);
  switch (platform_.WindowDpiAwareness(platform_.WindowFromPoint(centre.X, centre.Y))) {
    case DpiAwareness::kUnaware:
      return See(SightKind::kScaled, scale);
    case DpiAwareness::kUnknown:
      return See(SightKind::kMayBeScaled, scale);
    case DpiAwareness::kSystemAware:
    case DpiAwareness::kPerMonitorAware:
      break;
  }
  return See(SightKind::kWrongSize);
}

}  // namespace qv

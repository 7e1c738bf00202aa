// What the fast tick saw at its last look, for the padlock's hint.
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

void RoundTracker::See(SightKind kind, std::int32_t scale_percent) {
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
  sight.ShowsLastRound = round_.ShowsLastRound;
  sight_ = sight;
  FollowCounts();
}

void RoundTracker::FollowCounts() {
  if (sight_.Kind == SightKind::kLocked) sight_.CardsCounted = round_.CardsCounted;
  sight_.Unread = round_.ShowsLastRound ? last_round_unread_ : round_.Unread.Total();
}

void RoundTracker::SeeNoTable(bool window_seen) {
  // A window that vanished between the finder's questions left an empty
  // rectangle: there is no window.
  const bool seen = window_seen && !(game_rect_ == Rect{});
  const WindowHandle locked = round_.GameWindow;
  if (locked != kNoWindow && platform_.IsWindow(locked)) {
    // Only the locked window itself, grown or shrunk to a size no table
    // has, is where it should be.
    const ScreenPoint centre = ScreenCentre(platform_);
    if (!seen || platform_.WindowFromPoint(centre.X, centre.Y) != locked) {
      SeeLockedWindowAway();
    } else {
      SeeRefusedWindow();
    }
    return;
  }
  if (seen) {
    SeeRefusedWindow();
  } else {
    See(SightKind::kNoWindow);
  }
  // A locked window that has gone: its round stays in the columns (the
  // round itself is replaced when the next table window is found).
  if (locked != kNoWindow) sight_.ShowsLastRound = true;
}

void RoundTracker::SeeLockedWindowAway() {
  const WindowHandle locked = round_.GameWindow;
  Rect rect;
  if (!platform_.IsWindowVisible(locked) || platform_.IsWindowMinimised(locked) ||
      !platform_.GetWindowRect(locked, rect)) {
    See(SightKind::kHidden);
  } else if (Contains(rect, ScreenCentre(platform_))) {
    See(SightKind::kCovered);
  } else {
    See(SightKind::kMovedAway);
  }
}

void RoundTracker::SeeRefusedWindow() {
  const Rect& r = game_rect_;
  const std::int32_t scale = platform_.DisplayScalePercent();
  if (scale <= 100) {
    See(SightKind::kWrongSize);
    return;
  }
  // The size the window would have at 100 %: Windows stretches a program
  // that takes no notice of the display scaling by the monitor's factor.
  const auto unscaled = [scale](std::int64_t size) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(size * 100 / scale, 0, std::numeric_limits<std::int32_t>::max()));
  };
  const Rect at_100{0, 0, unscaled(std::int64_t{r.Right} - r.Left),
                    unscaled(std::int64_t{r.Bottom} - r.Top)};
  if (!IsAcceptedGameWindowSize(at_100)) {
    See(SightKind::kWrongSize);
    return;
  }
  // Whether Windows does stretch it, its program says.
  const ScreenPoint centre = ScreenCentre(platform_);
  switch (platform_.WindowDpiAwareness(platform_.WindowFromPoint(centre.X, centre.Y))) {
    case DpiAwareness::kUnaware:
      See(SightKind::kScaled, scale);
      return;
    case DpiAwareness::kUnknown:
      See(SightKind::kMayBeScaled, scale);
      return;
    case DpiAwareness::kSystemAware:
    case DpiAwareness::kPerMonitorAware:
      See(SightKind::kWrongSize);
      return;
  }
}

}  // namespace qv

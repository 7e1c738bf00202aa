// What the fast tick saw at its last look, for the padlock's hint.
#include <algorithm>
#include <limits>

#include "capture/capture.h"
#include "tracking/round_tracker.h"

namespace qv {

void RoundTracker::See(SightKind kind, std::int32_t scale_percent) {
  const Rect& r = game_rect_;
  const auto span = [](std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{to} - from, 0, std::numeric_limits<std::int32_t>::max()));
  };
  Sight sight;
  sight.Kind = kind;
  if (kind != SightKind::kNoWindow) {
    sight.Width = span(r.Left, r.Right);
    sight.Height = span(r.Top, r.Bottom);
  }
  if (kind == SightKind::kScaled) sight.ScalePercent = scale_percent;
  if (kind == SightKind::kLocked) sight.CardsCounted = round_.CardsCounted;
  sight_ = sight;
}

void RoundTracker::SeeRefusedWindow() {
  const Rect& r = game_rect_;
  const std::int32_t scale = platform_.DisplayScalePercent();
  if (scale <= 100) {
    See(SightKind::kWrongSize);
    return;
  }
  // The size the window would have at 100 %: Windows stretches a program
  // that knows nothing of display scaling by the monitor's factor.
  const auto unscaled = [scale](std::int64_t size) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(size * 100 / scale, 0, std::numeric_limits<std::int32_t>::max()));
  };
  const Rect at_100{0, 0, unscaled(std::int64_t{r.Right} - r.Left),
                    unscaled(std::int64_t{r.Bottom} - r.Top)};
  See(IsAcceptedGameWindowSize(at_100) ? SightKind::kScaled : SightKind::kWrongSize, scale);
}

}  // namespace qv

// The slow tick: every 150 ms, once the dealt hand is read, it looks at the
// table strip of the locked window and counts each play of the left and the
// right opponent once, when two looks in a row agree on its size.
#include <algorithm>

#include "capture/capture.h"
#include "imaging/scanners.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

using regions::kTableLineSettled;
constexpr std::uint32_t kWaitAfterCountChange = 200;

}  // namespace

// The table strip's reads: the row's top line while it is not settled, and
// under the line (wherever the search may put it) both sides' outer cards,
// the trace of each play from its outer card and the glyphs between the
// traced edges, down to the outer card search's last row. A left play is
// traced rightwards from within its outer region, a right play leftwards;
// with the round's pitch the traces' reach is known, without one they may
// reach any column.
Rect TableLookPart(const Round& round, int w, int h) {
  if (w <= 0 || h <= 0) return Rect{};
  PartBox box;
  std::int32_t first_line = 0;
  std::int32_t last_line = 0;
  if (round.TableLineY <= kTableLineSettled) {
    // The search compares each row with the one below it; a line above row
    // 10 ends the look.
    const Rect top_line = regions::TableTopLine(w, h);
    box.Add(top_line.Left, top_line.Top, top_line.Right, std::int64_t{top_line.Bottom} + 1);
    first_line = std::max(top_line.Top, kTableLineSettled);
    last_line = top_line.Bottom;
    if (first_line > last_line) return box.Of(w, h);
  } else {
    first_line = last_line = std::min<std::int32_t>(round.TableLineY, h + 100);
  }
  const Rect left_outer = regions::LeftPlayOuter(w, first_line);
  const Rect right_outer = regions::RightPlayOuter(w, first_line);
  const std::int64_t bottom = regions::LeftPlayOuter(w, last_line).Bottom;
  std::int64_t first_column = 0;
  if (round.CardPitch > 0) {
    const std::int64_t reach = (kTraceLastStep - 1) * std::int64_t{round.CardPitch};
    // The right outer card's search reads one column left of its region.
    first_column =
        std::min<std::int64_t>(left_outer.Left - std::int64_t{kTraceProbeHalfWidth},
                               std::int64_t{right_outer.Left} - 1 - reach - kTraceProbeHalfWidth);
  }
  box.Add(first_column, first_line, std::int64_t{w} - 1, bottom);
  return box.Of(w, h);
}

void RoundTracker::SlowTick() {
  unread_this_tick_.clear();
  const WindowHandle window = round_.GameWindow;
  if (window == kNoWindow || !round_.HandRead) return;
  // The window is found at both probes only while it exists and shows (the
  // query passes over hidden windows), so those two questions are not asked
  // apart: a window that has gone leaves no rectangle, one that is hidden
  // lies at neither probe, and either way the look ends here.
  if (!platform_.GetWindowRect(window, game_rect_)) return;
  const ScreenPoint left_probe = LeftTableProbe(game_rect_);
  const ScreenPoint right_probe = RightTableProbe(game_rect_);
  if (platform_.WindowFromPoint(left_probe.X, left_probe.Y) != window ||
      platform_.WindowFromPoint(right_probe.X, right_probe.Y) != window) {
    return;
  }

  const Rect strip = TableStripRect(game_rect_);
  const Rect part = whole_strips_ ? kWholeStrip
                                  : TableLookPart(round_, SpanBetween(strip.Left, strip.Right),
                                                  SpanBetween(strip.Top, strip.Bottom));
  table_look_.Look(platform_, game_rect_, part, images_.TableStrip, table_work_);

  if (round_.TableLineY <= kTableLineSettled) {
    round_.TableLineY = FindRowTopLine(
        table_work_, regions::TableTopLine(table_work_.Width(), table_work_.Height()));
  }
  if (round_.TableLineY < kTableLineSettled) return;

  // Once the table's row shows, the landlord's cards are no longer looked
  // for.
  round_.LandlordCardsDone = true;

  // The right side is read also after a wait on the left.
  LookAtPlay(Side::kLeft);
  LookAtPlay(Side::kRight);
}

void RoundTracker::LookAtPlay(Side side) {
  const bool left = side == Side::kLeft;
  SlotArray& slots = left ? left_slots_ : right_slots_;
  RowReading& reading = left ? last_left_ : last_right_;
  SideState& state = round_.Of(side);
  reading = ReadPlay({table_work_, images_.TableStrip}, side, round_.TableLineY, round_.CardPitch,
                     state, slots);
  if (reading.Stopped == ReadStep::kSettling) platform_.Sleep(kWaitAfterCountChange);
  if (reading.Count == 0) return;
  CountRun(slots, reading.Count, left ? RunKind::kLeftPlay : RunKind::kRightPlay);
  state.PlayTaken = true;
}

}  // namespace qv

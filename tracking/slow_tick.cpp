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

// The table strip's reads: the row's top line while it is not settled,
// and under the line (wherever the search may put it) each side's play
// reader, for the side's state.
Rect TableLookPart(const Round& round, int w, int h) {
  if (w <= 0 || h <= 0) return Rect{};
  Reach reach;
  Span lines;
  if (round.TableLineY <= kTableLineSettled) {
    const Rect top_line = regions::TableTopLine(w, h);
    reach.Add(FindRowTopLineReach(top_line));
    // A line above row 10 ends the look.
    const Span found = RowTopLineFinds(top_line);
    lines = Span{std::max<std::int64_t>(found.First, kTableLineSettled), found.Last};
  } else {
    const std::int32_t line = std::min<std::int32_t>(round.TableLineY, h + 100);
    lines = Span{line, line};
  }
  if (lines.Empty()) return PartFor(reach, w, h);
  // Every region of a play moves with the line: the first and the last
  // line hold every line between.
  for (const Side side : {Side::kLeft, Side::kRight}) {
    for (const std::int64_t line : {lines.First, lines.Last}) {
      reach.Add(
          PlayReach(w, side, static_cast<std::int32_t>(line), round.CardPitch, round.Of(side)));
    }
  }
  return PartFor(reach, w, h);
}

TickReport RoundTracker::SlowTick() {
  TickReport report;
  const WindowHandle window = round_.GameWindow;
  if (window == kNoWindow || !round_.HandRead) return report;
  // The window is found at both probes only while it exists and shows (the
  // query passes over hidden windows), so those two questions are not asked
  // apart: a window that has gone leaves no rectangle, one that is hidden
  // lies at neither probe, and either way the look ends here.
  if (!platform_.GetWindowRect(window, game_rect_)) return report;
  const ScreenPoint left_probe = LeftTableProbe(game_rect_);
  const ScreenPoint right_probe = RightTableProbe(game_rect_);
  if (platform_.WindowFromPoint(left_probe.X, left_probe.Y) != window ||
      platform_.WindowFromPoint(right_probe.X, right_probe.Y) != window) {
    return report;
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
  if (round_.TableLineY < kTableLineSettled) return report;

  // Once the table's row shows, the landlord's cards are no longer looked
  // for.
  round_.LandlordCardsDone = true;

  // The right side is read also after a wait on the left.
  report.Runs.reserve(2);
  ReadSide(Side::kLeft, report);
  ReadSide(Side::kRight, report);
  return report;
}

void RoundTracker::ReadSide(Side side, TickReport& report) {
  SlotArray& slots = side == Side::kLeft ? left_slots_ : right_slots_;
  SideState& state = round_.Of(side);
  RunReport& run = report.Runs.emplace_back();
  run.Where = PlayOf(side);
  run.Reading = ReadPlay({table_work_, images_.TableStrip}, side, round_.TableLineY,
                         round_.CardPitch, state, slots);
  if (run.Reading.Stopped == ReadStep::kSettling) Wait(kWaitAfterCountChange, report);
  if (run.Reading.Count == 0) return;
  CountRun(slots, run.Reading.Count, run);
  state.PlayTaken = true;
}

}  // namespace qv

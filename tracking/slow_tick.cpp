// The slow tick: every 150 ms, once the dealt hand is read, it looks at the
// table strip of the locked window and counts each play of the left and the
// right opponent once, when two looks in a row agree on its size.
#include "capture/capture.h"
#include "imaging/binarize.h"
#include "imaging/scanners.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

using regions::kTableLineSettled;
constexpr std::uint32_t kWaitAfterCountChange = 200;

}  // namespace

void RoundTracker::SlowTick() {
  unread_this_tick_.clear();
  const WindowHandle window = round_.GameWindow;
  if (window == kNoWindow || !round_.HandRead) return;
  if (!platform_.IsWindow(window) || !platform_.IsWindowVisible(window)) return;

  platform_.GetWindowRect(window, game_rect_);
  const ScreenPoint left_probe = LeftTableProbe(game_rect_);
  const ScreenPoint right_probe = RightTableProbe(game_rect_);
  if (platform_.WindowFromPoint(left_probe.X, left_probe.Y) != window ||
      platform_.WindowFromPoint(right_probe.X, right_probe.Y) != window) {
    return;
  }

  CaptureTableStrip(platform_, game_rect_, images_.TableStrip, table_work_);
  BinarizeBitmap(table_work_);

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

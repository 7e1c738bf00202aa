// The slow tick: every 150 ms, once the dealt hand is read, it looks at the
// table strip of the locked window and counts each play of the left and the
// right opponent once, when two looks in a row agree on its size.
#include "capture/capture.h"
#include "imaging/binarize.h"
#include "imaging/scanners.h"
#include "recognition/recognize.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

using regions::kTableLineSettled;
constexpr std::uint32_t kWaitAfterCountChange = 200;

}  // namespace

void RoundTracker::SlowTick() {
  TrackingState& s = State;
  if (s.GameWindow == kNoWindow || !s.HandRead) return;
  if (!platform_.IsWindow(s.GameWindow) || !platform_.IsWindowVisible(s.GameWindow)) return;

  platform_.GetWindowRect(s.GameWindow, s.GameRect);
  const ScreenPoint left_probe = LeftTableProbe(s.GameRect);
  const ScreenPoint right_probe = RightTableProbe(s.GameRect);
  if (platform_.WindowFromPoint(left_probe.X, left_probe.Y) != s.GameWindow ||
      platform_.WindowFromPoint(right_probe.X, right_probe.Y) != s.GameWindow) {
    return;
  }

  CaptureTableStrip(platform_, s.GameRect, images_.TableStrip, s.TableWorkImage);
  BinarizeBitmap(s.TableWorkImage);
  const PixelImage& bitmap = s.TableWorkImage;

  if (s.TableLineY <= kTableLineSettled) {
    s.TableLineY = FindRowTopLine(bitmap, regions::TableTopLine(bitmap.Width(), bitmap.Height()));
  }
  if (s.TableLineY < kTableLineSettled) return;

  s.BottomDone = true;

  if (const std::int32_t n = ReadLeftPlay(bitmap); n != 0) {
    CountRun(s.LeftSlots, n, TallyKind::kLeftPlay);
    s.LeftPlayTaken = true;
  }
  if (const std::int32_t m = ReadRightPlay(bitmap); m != 0) {
    CountRun(s.RightSlots, m, TallyKind::kRightPlay);
    s.RightPlayTaken = true;
  }
}

// Each glyph from its card's left border to the next card's, after setting
// the right limit of the last card one pitch right of its border. False at
// the first glyph too small to read.
bool RoundTracker::CutPlayGlyphs(SlotArray& slots, std::int32_t n, const PixelImage& bitmap) {
  const std::int32_t line_y = State.TableLineY;
  slots[n].EdgeX = slots[n - 1].EdgeX + State.CardPitch;
  for (int i = 0; i < n; ++i) {
    const Rect region = regions::GlyphSearch(slots[i].EdgeX, slots[i + 1].EdgeX, line_y);
    if (!CutGlyph(slots[i], bitmap, region, images_.TableStrip)) return false;
  }
  return true;
}

std::int32_t RoundTracker::ReadLeftPlay(const PixelImage& bitmap) {
  TrackingState& s = State;
  for (CardSlot& slot : s.LeftSlots)
    slot.EdgeX = 0;

  const int w = bitmap.Width();
  const std::int32_t e = FindOuterCardEdge(bitmap, regions::LeftPlayOuter(w, s.TableLineY));
  if (e == 0) {
    s.LeftPlayTaken = false;
    s.LeftCountSeen = 0;
    return 0;
  }
  if (s.LeftPlayTaken) return 0;

  const std::int32_t n =
      TraceCardEdges(bitmap, s.TableLineY, e, 1, s.CardPitch, s.LeftSlots, s.RightSlots);
  if (n != s.LeftCountSeen) {
    s.LeftCountSeen = n;
    platform_.Sleep(kWaitAfterCountChange);
    return 0;
  }
  if (n == 0) return 0;

  // A glyph that cannot be cut leaves the count seen at n: the next look
  // cuts the same play again.
  return CutPlayGlyphs(s.LeftSlots, n, bitmap) ? n : 0;
}

std::int32_t RoundTracker::ReadRightPlay(const PixelImage& bitmap) {
  TrackingState& s = State;
  for (CardSlot& slot : s.RightSlots)
    slot.EdgeX = 0;

  const int w = bitmap.Width();
  const std::int32_t e = FindOuterCardEdge(bitmap, regions::RightPlayOuter(w, s.TableLineY));
  if (e == 0) {
    s.RightPlayTaken = false;
    s.RightCountSeen = 0;
    return 0;
  }

  // Unlike the left side, a counted right play is still traced at every look,
  // so a flickering count costs a wait here even after the play was taken.
  const std::int32_t n =
      TraceCardEdges(bitmap, s.TableLineY, e, 1, s.CardPitch, s.LeftSlots, s.RightSlots);
  if (n != s.RightCountSeen) {
    s.RightCountSeen = n;
    platform_.Sleep(kWaitAfterCountChange);
    return 0;
  }
  if (s.RightPlayTaken) return 0;
  if (n == 0) return 0;

  return CutPlayGlyphs(s.RightSlots, n, bitmap) ? n : 0;
}

}  // namespace qv

// The slow tick: every 150 ms, once the dealt hand is read, it looks at the
// table strip of the locked window and counts each play of the left and the
// right opponent once, when two looks in a row agree on its size.
#include "app/main_form.h"
#include "imaging/binarize.h"
#include "imaging/scanners.h"
#include "recognition/recognize.h"

namespace qv {

namespace {

// The table area of the window; a window lying over either point would be
// captured in its place.
constexpr int kProbeAboveBottom = 400;
constexpr int kLeftProbeFromLeft = 100;
constexpr int kRightProbeFromRight = 500;
// The table's top line is searched again while it is at row 10 or above, and
// plays are read from row 10 down.
constexpr int kTableLineSettled = 10;
constexpr std::uint32_t kWaitAfterCountChange = 200;

}  // namespace

void TForm1::Timer2Timer() {
  TrackingState& s = State;
  if (s.GameWindow == kNoWindow || !s.HandRead) return;
  if (!platform().IsWindow(s.GameWindow) || !platform().IsWindowVisible(s.GameWindow)) return;

  platform().GetWindowRect(s.GameWindow, s.GameRect);
  const int probe_y = s.GameRect.Bottom - kProbeAboveBottom;
  if (platform().WindowFromPoint(s.GameRect.Left + kLeftProbeFromLeft, probe_y) != s.GameWindow ||
      platform().WindowFromPoint(s.GameRect.Right - kRightProbeFromRight, probe_y) !=
          s.GameWindow) {
    return;
  }

  CaptureTableStrip(s.GameRect);
  BinarizeBitmap(s.TableWorkImage);
  const PixelImage& bitmap = s.TableWorkImage;

  if (s.TableLineY <= kTableLineSettled) {
    const int w = bitmap.Width();
    s.TableLineY = FindRowTopLine(bitmap, Rect{10, 10, w - 20, bitmap.Height() * 36 / 100});
  }
  if (s.TableLineY < kTableLineSettled) return;

  s.BottomDone = true;

  if (const std::int32_t n = ReadLeftPlay(bitmap); n != 0) {
    RecognizeCards(s, Img_MoBan_GuiYi.Picture, s.LeftSlots, n);
    ShowTally(1);
    s.LeftPlayTaken = true;
  }
  if (const std::int32_t m = ReadRightPlay(bitmap); m != 0) {
    RecognizeCards(s, Img_MoBan_GuiYi.Picture, s.RightSlots, m);
    ShowTally(2);
    s.RightPlayTaken = true;
  }
}

namespace {

// The glyph search region of played card i: between its left border and the
// next card's.
Rect PlayedGlyphRegion(const SlotArray& slots, int i, std::int32_t line_y) {
  return Rect{slots[i].EdgeX + 1, line_y + 2, slots[i + 1].EdgeX - 2, line_y + 35};
}

}  // namespace

std::int32_t TForm1::ReadLeftPlay(const PixelImage& bitmap) {
  TrackingState& s = State;
  for (CardSlot& slot : s.LeftSlots)
    slot.EdgeX = 0;

  const int w = bitmap.Width();
  const std::int32_t e = FindOuterCardEdge(
      bitmap, Rect{w * 3 / 100, s.TableLineY + 5, w * 15 / 100, s.TableLineY + 40});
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
    platform().Sleep(kWaitAfterCountChange);
    return 0;
  }
  if (n == 0) return 0;

  s.LeftSlots[n].EdgeX = s.LeftSlots[n - 1].EdgeX + s.CardPitch;
  for (int i = 0; i < n; ++i) {
    if (!CutGlyph(s.LeftSlots[i], bitmap, PlayedGlyphRegion(s.LeftSlots, i, s.TableLineY),
                  Image2.Picture)) {
      return 0;
    }
  }
  return n;
}

std::int32_t TForm1::ReadRightPlay(const PixelImage& bitmap) {
  TrackingState& s = State;
  for (CardSlot& slot : s.RightSlots)
    slot.EdgeX = 0;

  const int w = bitmap.Width();
  const std::int32_t e =
      FindOuterCardEdge(bitmap, Rect{w * 74 / 100, s.TableLineY + 5, w - 20, s.TableLineY + 40});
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
    platform().Sleep(kWaitAfterCountChange);
    return 0;
  }
  if (s.RightPlayTaken) return 0;
  if (n == 0) return 0;

  s.RightSlots[n].EdgeX = s.RightSlots[n - 1].EdgeX + s.CardPitch;
  for (int i = 0; i < n; ++i) {
    if (!CutGlyph(s.RightSlots[i], bitmap, PlayedGlyphRegion(s.RightSlots, i, s.TableLineY),
                  Image2.Picture)) {
      return 0;
    }
  }
  return n;
}

}  // namespace qv

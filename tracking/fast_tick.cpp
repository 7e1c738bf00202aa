// The fast tick: every 100 ms it looks at the window under the screen centre,
// reads the user's dealt hand once a round, then the landlord's three extra
// cards, and notices when a new round begins.
#include "app/main_form.h"
#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "imaging/scanners.h"
#include "recognition/recognize.h"

namespace qv {

namespace {

constexpr int kDealtCards = 17;
constexpr int kLandlordCards = 3;
// The hand lies at the window's bottom left; a window lying over that point
// would be captured in its place.
constexpr int kProbeFromLeft = 100;
constexpr int kProbeFromBottom = 80;
constexpr std::uint32_t kWaitAfterReset = 200;
constexpr std::uint32_t kWaitAfterFailedHand = 100;
// A top line at row 5 or above is too close to the strip's edge to be a card
// row.
constexpr int kLowestTopLine = 5;

}  // namespace

void TForm1::Timer1Timer() {
  TrackingState& s = State;
  const WindowHandle candidate = FindGameWindow(s.GameRect);
  if (candidate == kNoWindow) return;

  if (s.GameWindow != kNoWindow) {
    if (!platform().IsWindow(s.GameWindow)) {
      s.ForgetLockedWindow();
      return;
    }
    if (!platform().IsWindowVisible(s.GameWindow)) return;
    const WindowHandle at_probe = platform().WindowFromPoint(s.GameRect.Left + kProbeFromLeft,
                                                             s.GameRect.Bottom - kProbeFromBottom);
    if (at_probe != s.GameWindow) return;
  }

  CaptureHandStrip(s.GameRect);
  BinarizeBitmap(s.HandWorkImage);
  const PixelImage& bitmap = s.HandWorkImage;

  if (CheckNewRound(bitmap)) {
    ResetRound();
    platform().Sleep(kWaitAfterReset);
    return;
  }
  if (s.BottomDone) return;

  if (s.HandRead) {
    if (ReadBottomCards(bitmap, s.HandLineY)) {
      RecognizeCards(s, Img_MoBan_GuiYi.Picture, s.HandSlots, kLandlordCards);
      ShowTally(0);
      s.BottomDone = true;
    }
    return;
  }

  if (ReadDealtHand(bitmap) != kDealtCards) {
    platform().Sleep(kWaitAfterFailedHand);
    return;
  }
  RecognizeCards(s, Img_MoBan_GuiYi.Picture, s.HandSlots, kDealtCards);
  ShowTally(0);
  s.HandRead = true;
  s.RoundArmed = false;
  s.GameWindow = candidate;
  Timer2.SetEnabled(true);
}

bool TForm1::CheckNewRound(const PixelImage& bitmap) {
  TrackingState& s = State;
  const int w = bitmap.Width();
  const Rect region{w * 2 / 100, s.HandLineY + 5, w * 25 / 100, s.HandLineY + 40};
  const std::int32_t n = FindCardEdges(bitmap, region, s.HandSlots);
  if (n > 0 && s.RoundArmed) {
    s.RoundArmed = false;
    return true;
  }
  if (n == 0) s.RoundArmed = true;
  return false;
}

std::int32_t TForm1::ReadDealtHand(const PixelImage& bitmap) {
  TrackingState& s = State;
  const int w = bitmap.Width();
  const int h = bitmap.Height();

  s.HandLineY = FindRowTopLine(bitmap, Rect{w * 58 / 100, 10, w - 20, h / 2});
  if (s.HandLineY <= kLowestTopLine) return 0;

  const Rect edges{w * 6 / 100, s.HandLineY + 5, w - 20, s.HandLineY + 40};
  if (FindCardEdges(bitmap, edges, s.HandSlots) != kDealtCards) return 0;

  // The pitch between the 15th and 16th cards: the last card shows whole, so
  // the pitch is measured between two cards that both lie under a neighbour.
  if (s.CardPitch <= 0) s.CardPitch = s.HandSlots[15].EdgeX - s.HandSlots[14].EdgeX;
  s.HandSlots[kDealtCards].EdgeX = s.HandSlots[kDealtCards - 1].EdgeX + s.CardPitch;

  for (int i = 0; i < kDealtCards; ++i) {
    const Rect region{s.HandSlots[i].EdgeX + 1, s.HandLineY + 2, s.HandSlots[i + 1].EdgeX - 2,
                      s.HandLineY + 35};
    if (!CutGlyph(s.HandSlots[i], bitmap, region, Image1.Picture)) return 0;
  }
  if (s.RefGlyphHeight <= 0) s.RefGlyphHeight = s.HandSlots[15].Glyph.Height();
  return kDealtCards;
}

bool TForm1::ReadBottomCards(const PixelImage& bitmap, std::int32_t line_y) {
  TrackingState& s = State;
  const int w = bitmap.Width();

  const std::int32_t y = FindRowTopLine(bitmap, Rect{w * 2 / 100, 5, w - 10, line_y - 5});
  if (y <= kLowestTopLine) return false;

  const Rect edges{w * 2 / 100, y + 5, w - 10, y + 40};
  if (FindCardEdges(bitmap, edges, s.HandSlots) != kLandlordCards) return false;

  for (int i = 0; i < kLandlordCards; ++i) {
    const Rect region{s.HandSlots[i].EdgeX + 1, y + 2, s.HandSlots[i].EdgeX + s.CardPitch - 2,
                      y + 35};
    if (!CutGlyph(s.HandSlots[i], bitmap, region, Image1.Picture)) return false;
  }
  return true;
}

void TForm1::ResetRound() {
  ResetTallyDisplay();
  State.ResetRound();
}

bool TForm1::CutGlyph(CardSlot& slot, const PixelImage& bitmap, const Rect& region,
                      const PixelImage& colour_strip) {
  slot.GlyphRect = Rect{};
  slot.GlyphRect = LocateIndexGlyph(bitmap, region);
  const Rect& r = slot.GlyphRect;
  // Narrower than 6 or lower than 11 pixels is no rank glyph: the box of an
  // empty corner or a card edge.
  if (r.Right - r.Left <= 5 || r.Bottom - r.Top <= 10) return false;
  CopyBitmapRect(colour_strip, r, slot.Glyph);
  CropToInk(slot.Glyph);
  return true;
}

}  // namespace qv

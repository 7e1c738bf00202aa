// The fast tick: every 100 ms it looks at the window under the screen centre,
// reads the user's dealt hand once a round, then the landlord's three extra
// cards, and notices when a new round begins.
#include <algorithm>
#include <limits>

#include "capture/capture.h"
#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "imaging/scanners.h"
#include "recognition/recognize.h"
#include "tracking/regions.h"
#include "tracking/round_tracker.h"

namespace qv {

namespace {

using regions::kDealtCards;
using regions::kLandlordCards;
using regions::kLowestTopLine;

constexpr std::uint32_t kWaitAfterReset = 200;
constexpr std::uint32_t kWaitAfterFailedHand = 100;

}  // namespace

RoundTracker::RoundTracker(Platform& platform, TallyDisplay& display, const TrackerImages& images,
                           Timer& slow_timer)
    : platform_(platform), display_(display), images_(images), slow_timer_(slow_timer) {}

void RoundTracker::FastTick() {
  TrackingState& s = State;
  bool window_seen = false;
  const WindowHandle candidate = FindGameWindow(platform_, s.GameRect, &window_seen);
  if (candidate == kNoWindow) {
    if (window_seen) {
      SeeRefusedWindow();
    } else {
      See(s.GameWindow != kNoWindow ? SightKind::kCovered : SightKind::kNoWindow);
    }
    return;
  }

  if (s.GameWindow != kNoWindow) {
    if (!platform_.IsWindow(s.GameWindow)) {
      s.ForgetLockedWindow();
      See(SightKind::kWaitingForDeal);
      return;
    }
    if (!platform_.IsWindowVisible(s.GameWindow)) {
      See(SightKind::kCovered);
      return;
    }
    const ScreenPoint probe = HandProbe(s.GameRect);
    const WindowHandle at_probe = platform_.WindowFromPoint(probe.X, probe.Y);
    if (at_probe != s.GameWindow) {
      See(SightKind::kCovered);
      return;
    }
  }

  CaptureHandStrip(platform_, s.GameRect, images_.HandStrip, s.HandWorkImage);
  BinarizeBitmap(s.HandWorkImage);
  const PixelImage& bitmap = s.HandWorkImage;

  if (CheckNewRound(bitmap)) {
    ResetRound();
    See(SightKind::kWaitingForDeal);
    platform_.Sleep(kWaitAfterReset);
    return;
  }
  if (s.BottomDone) {
    See(SightKind::kLocked);
    return;
  }

  if (s.HandRead) {
    if (ReadBottomCards(bitmap, s.HandLineY)) {
      CountRun(s.HandSlots, kLandlordCards, TallyKind::kOwnHand);
      s.BottomDone = true;
    }
    See(SightKind::kLocked);
    return;
  }

  if (ReadDealtHand(bitmap) != kDealtCards) {
    See(SightKind::kWaitingForDeal);
    platform_.Sleep(kWaitAfterFailedHand);
    return;
  }
  CountRun(s.HandSlots, kDealtCards, TallyKind::kOwnHand);
  s.HandRead = true;
  s.RoundArmed = false;
  s.GameWindow = candidate;
  slow_timer_.SetEnabled(true);
  See(SightKind::kLocked);
}

void RoundTracker::See(SightKind kind, std::int32_t scale_percent) {
  const Rect& r = State.GameRect;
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
  if (kind == SightKind::kLocked) sight.CardsCounted = State.CardsCounted;
  State.LastSight = sight;
}

void RoundTracker::SeeRefusedWindow() {
  const Rect& r = State.GameRect;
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

bool RoundTracker::CheckNewRound(const PixelImage& bitmap) {
  TrackingState& s = State;
  const std::int32_t n =
      FindCardEdges(bitmap, regions::NewRoundEdges(bitmap.Width(), s.HandLineY), s.HandSlots);
  if (n > 0 && s.RoundArmed) {
    s.RoundArmed = false;
    return true;
  }
  if (n == 0) s.RoundArmed = true;
  return false;
}

std::int32_t RoundTracker::ReadDealtHand(const PixelImage& bitmap) {
  TrackingState& s = State;
  const int w = bitmap.Width();
  const int h = bitmap.Height();

  s.HandLineY = FindRowTopLine(bitmap, regions::HandTopLine(w, h));
  if (s.HandLineY <= kLowestTopLine) return 0;

  if (FindCardEdges(bitmap, regions::DealtEdges(w, s.HandLineY), s.HandSlots) != kDealtCards) {
    return 0;
  }

  // The pitch between the 15th and 16th cards: the last card shows whole, so
  // the pitch is measured between two cards that both lie under a neighbour.
  if (s.CardPitch <= 0) s.CardPitch = s.HandSlots[15].EdgeX - s.HandSlots[14].EdgeX;
  s.HandSlots[kDealtCards].EdgeX = s.HandSlots[kDealtCards - 1].EdgeX + s.CardPitch;

  for (int i = 0; i < kDealtCards; ++i) {
    const Rect region =
        regions::GlyphSearch(s.HandSlots[i].EdgeX, s.HandSlots[i + 1].EdgeX, s.HandLineY);
    if (!CutGlyph(s.HandSlots[i], bitmap, region, images_.HandStrip)) return 0;
  }
  if (s.RefGlyphHeight <= 0) s.RefGlyphHeight = s.HandSlots[15].Glyph.Height();
  return kDealtCards;
}

bool RoundTracker::ReadBottomCards(const PixelImage& bitmap, std::int32_t line_y) {
  TrackingState& s = State;
  const int w = bitmap.Width();

  const std::int32_t y = FindRowTopLine(bitmap, regions::LandlordTopLine(w, line_y));
  if (y <= kLowestTopLine) return false;

  if (FindCardEdges(bitmap, regions::LandlordEdges(w, y), s.HandSlots) != kLandlordCards) {
    return false;
  }

  for (int i = 0; i < kLandlordCards; ++i) {
    // The right end comes from the pitch: the next card may not be raised.
    const Rect region =
        regions::GlyphSearch(s.HandSlots[i].EdgeX, s.HandSlots[i].EdgeX + s.CardPitch, y);
    if (!CutGlyph(s.HandSlots[i], bitmap, region, images_.HandStrip)) return false;
  }
  return true;
}

void RoundTracker::ResetRound() {
  display_.ResetTallyDisplay();
  State.ResetRound();
}

void RoundTracker::CountRun(SlotArray& slots, std::int32_t count, TallyKind kind) {
  RecognizeCards(State, images_.Model, slots, count);
  display_.ShowTally(kind, State.Tally);
  for (const std::int32_t n : State.Tally)
    State.CardsCounted += n;
}

bool RoundTracker::CutGlyph(CardSlot& slot, const PixelImage& bitmap, const Rect& region,
                            const PixelImage& colour_strip) {
  slot.GlyphRect = Rect{};
  slot.GlyphRect = LocateIndexGlyph(bitmap, region);
  if (regions::GlyphBoxTooSmall(slot.GlyphRect)) return false;
  CopyBitmapRect(colour_strip, slot.GlyphRect, slot.Glyph);
  CropToInk(slot.Glyph);
  return true;
}

}  // namespace qv

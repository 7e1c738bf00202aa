// Following a round: the two ticks and the card readers they use. The fast
// tick (every 100 ms) finds the game window, reads the user's 17 dealt cards
// once a round, then the landlord's 3 extra cards, and notices a new round;
// the slow tick (every 150 ms, once the hand is read) counts each play of
// the left and the right opponent. Each run recognised goes to the tally
// display. The tracker owns the tracking state; the main form owns the
// tracker and calls a tick from each timer.
#pragma once

#include <cstdint>

#include "controls/controls.h"
#include "display/tally_display.h"
#include "platform/platform.h"
#include "tracking/tracking_state.h"

namespace qv {

// The images the tracker works with, owned by the main form: the colour
// strips that the captures fill and the glyphs are cut from, and the model
// whose size the glyphs are scaled to.
struct TrackerImages {
  PixelImage& HandStrip;
  PixelImage& TableStrip;
  const PixelImage& Model;
};

class RoundTracker {
 public:
  // `slow_timer` is the timer of the slow tick, which the fast tick starts
  // when it has read the dealt hand.
  RoundTracker(Platform& platform, TallyDisplay& display, const TrackerImages& images,
               Timer& slow_timer);

  // The two ticks.
  void FastTick();
  void SlowTick();

  // Fast tick: a new round begins when cards show at the hand's left end
  // after a look without them.
  bool CheckNewRound(const PixelImage& bitmap);
  // The 17 dealt cards' glyphs into HandSlots; 17, or 0 when they cannot be
  // read yet. Measures the card pitch and reference glyph height once a
  // round.
  std::int32_t ReadDealtHand(const PixelImage& bitmap);
  // The landlord's 3 raised cards above the hand's top line `line_y` into
  // HandSlots.
  bool ReadBottomCards(const PixelImage& bitmap, std::int32_t line_y);
  // The display and the tracking state back to a round's start.
  void ResetRound();

  // Slow tick: the number of cards of a play to count now on each side (0
  // for none), their glyphs in LeftSlots or RightSlots.
  std::int32_t ReadLeftPlay(const PixelImage& bitmap);
  std::int32_t ReadRightPlay(const PixelImage& bitmap);

  // The glyph cut shared by the card readers: locates the glyph in `region`
  // of the binarised `bitmap`, copies it out of `colour_strip` into the slot
  // and crops it to its ink; false when the glyph box is too small.
  bool CutGlyph(CardSlot& slot, const PixelImage& bitmap, const Rect& region,
                const PixelImage& colour_strip);

  TrackingState State;

 private:
  // Keeps what this look saw, for the padlock's hint; `scale_percent` is
  // the display scaling of a kScaled window.
  void See(SightKind kind, std::int32_t scale_percent = 100);
  // Keeps what a window of a refused size under the screen centre is: a
  // table window that Windows stretches, or no table at all. The display
  // scaling is asked once.
  void SeeRefusedWindow();
  // Recognises slots[0..count-1] and moves the display by the run.
  void CountRun(SlotArray& slots, std::int32_t count, TallyKind kind);
  // Cuts the glyphs of a play of n cards whose edges are in slots 0..n - 1.
  bool CutPlayGlyphs(SlotArray& slots, std::int32_t n, const PixelImage& bitmap);

  Platform& platform_;
  TallyDisplay& display_;
  TrackerImages images_;
  Timer& slow_timer_;
};

}  // namespace qv

/*
 * Resets the tracking state at three depths: one empties images and glyphs, one zeroes a round's
 * measurements and counts, one drops just the window and a few flags.
 */
#include "tracking/tracking_state.h"

namespace qv {

void TrackingState::StartUp() {
  HandWorkImage = PixelImage();
  TableWorkImage = PixelImage();
  HandRead = BottomDone = LeftPlayTaken = RightPlayTaken = false;
  RoundArmed = true;
  JokerCount = LeftCountSeen = RightCountSeen = 0;
  LastSight = Sight{};
  CardsCounted = 0;
  for (SlotArray* slots : {&HandSlots, &LeftSlots, &RightSlots}) {
    for (CardSlot& slot : *slots)
      slot.Glyph = PixelImage();
  }
}

void TrackingState::ResetRound() {
  GameWindow = kNoWindow;
  HandRead = BottomDone = LeftPlayTaken = RightPlayTaken = false;
  RoundArmed = true;
  HandLineY = TableLineY = CardPitch = RefGlyphHeight = 0;
  JokerCount = LeftCountSeen = RightCountSeen = 0;
  Tally.fill(0);
  LastFeatures.fill(0);
  LastScores.fill(0);
  CardsCounted = 0;
}

// Tally, CardsCounted, line positions, pitch and the play flags keep their values here; ResetRound
// is what clears those.
void TrackingState::ForgetLockedWindow() {
  GameWindow = kNoWindow;
  BottomDone = false;
  HandRead = false;
  RoundArmed = true;
}

}  // namespace qv

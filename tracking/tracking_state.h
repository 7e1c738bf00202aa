// Everything the counter remembers between two timer ticks. Owned by the
// round tracker; only the ticks, the start-up and the round reset change it.
#pragma once

#include <cstdint>

#include "imaging/card_slot.h"
#include "platform/window_handle.h"
#include "recognition/recognize.h"
#include "tracking/sight.h"

namespace qv {

// The recognition part (Tally, JokerCount, RefGlyphHeight, the last features
// and scores) is what RecognizeCards reads and writes.
struct TrackingState : RecognitionState {
  WindowHandle GameWindow = kNoWindow;  // the locked game window
  Rect GameRect;                        // its outer rectangle as last measured

  PixelImage HandWorkImage;   // binarised copy of the latest hand strip
  PixelImage TableWorkImage;  // binarised copy of the latest table strip

  bool HandRead = false;
  bool BottomDone = false;
  bool LeftPlayTaken = false;
  bool RightPlayTaken = false;
  bool RoundArmed = true;

  std::int32_t HandLineY = 0;
  std::int32_t TableLineY = 0;
  std::int32_t CardPitch = 0;
  std::int32_t LeftCountSeen = 0;
  std::int32_t RightCountSeen = 0;

  SlotArray HandSlots;
  SlotArray LeftSlots;
  SlotArray RightSlots;

  // What the fast tick saw at its last look, and the cards counted this
  // round; for the padlock's hint only.
  Sight LastSight;
  std::int32_t CardsCounted = 0;

  // The tracking start-up: the start values of every member.
  void StartUp();
  // The tracking half of the round reset. Keeps GameRect, the work images
  // and the slots.
  void ResetRound();
  // The fast tick's reset when the locked window has gone.
  void ForgetLockedWindow();
};

}  // namespace qv

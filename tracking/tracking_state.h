// Everything the counter remembers between two timer ticks. Owned by the
// main form; only the ticks, FormCreate and ResetRound change it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/window_handle.h"
#include "recognition/features.h"
#include "tracking/card_slot.h"

namespace qv {

inline constexpr int kTallySize = 20;
using TallyCounts = std::array<std::int32_t, kTallySize>;

struct TrackingState {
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
  std::int32_t RefGlyphHeight = 0;
  std::int32_t JokerCount = 0;
  std::int32_t LeftCountSeen = 0;
  std::int32_t RightCountSeen = 0;

  // Counts of the latest recognition run: entry r - 1 for rank index r,
  // 13 black joker, 14 red joker, 15..19 always 0.
  TallyCounts Tally{};

  // Features and scores of the last glyph scored.
  Features LastFeatures{};
  Scores LastScores{};

  SlotArray HandSlots;
  SlotArray LeftSlots;
  SlotArray RightSlots;

  // The tracking start-up of FormCreate: the start values of every member.
  void StartUp();
  // The tracking half of ResetRound. Keeps GameRect, the work images and the
  // slots.
  void ResetRound();
  // The fast tick's reset when the locked window has gone.
  void ForgetLockedWindow();
};

}  // namespace qv

// Following a round: the two ticks. The fast tick (every 100 ms) finds the
// game window, reads the user's 17 dealt cards once a round, then the
// landlord's 3 extra cards, and notices a new round; the slow tick (every
// 150 ms, once the hand is read) counts each play of the left and the right
// opponent. Each tick returns its report (tick_report.h): the main form,
// which owns the tracker and calls a tick from each timer, applies it to
// the columns and the slow tick's timer. The const view shows the round,
// the window's rectangle, the work images and the hand's slots.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "platform/platform.h"
#include "tracking/card_readers.h"
#include "tracking/round.h"
#include "tracking/sight.h"
#include "tracking/tick_report.h"

namespace qv {

// The images the tracker works with, owned by the main form: the colour
// strips that the captures fill and the glyphs are cut from, and the model
// whose size the glyphs are scaled to.
struct TrackerImages {
  PixelImage& HandStrip;
  PixelImage& TableStrip;
  const PixelImage& Model;
};

// What each tick's look copies of its strip (w x h pixels): the part that
// every decision the round's state can reach at this look reads, strip
// pixels, Right/Bottom one past; empty when no decision reads a pixel.
// Each is built from the reaches of the readers that state can get to
// (card_readers.h, imaging/scanners.h, imaging/glyph.h).
Rect HandLookPart(const Round& round, int w, int h);
Rect TableLookPart(const Round& round, int w, int h);
// The fast tick's new-round check reads the card edges at the hand's left
// end, under the hand's line.
Reach NewRoundCheckReach(int w, std::int32_t hand_line);

// How the ticks copy their strips: the parts they read (the counter), both
// strips whole as before there were parts, or the parts with noise around
// them (for the tests that hold the three against one another).
enum class StripCopies { kParts, kWhole, kPartsInNoise };

class RoundTracker {
 public:
  RoundTracker(Platform& platform, const TrackerImages& images);

  // The two ticks.
  TickReport FastTick();
  TickReport SlowTick();

  // The start: a fresh round, the work images and glyphs emptied (their
  // memory kept).
  void StartUp();
  // The round back to a round's start. Keeps the window's rectangle, the
  // work images and the slots.
  void ResetRound();
  // Takes up `round` as if the ticks had led there: for the fuzzer, which
  // starts the ticks from any state a round can be in, and the inspector,
  // which reads one picture in the states a round passes through.
  void TakeUpRound(const Round& round) { round_ = round; }
  void SetStripCopies(StripCopies copies);

  // The const view.
  const Round& CurrentRound() const { return round_; }
  const Rect& GameRect() const { return game_rect_; }
  const PixelImage& HandWorkImage() const { return hand_work_; }
  const PixelImage& TableWorkImage() const { return table_work_; }
  const SlotArray& HandSlots() const { return hand_slots_; }

 private:
  // Fast tick: a new round begins when cards show at the hand's left end
  // after a look without them.
  bool CheckNewRound(const PixelImage& bitmap);
  // The fast tick's try at the dealt hand, or at the landlord's cards once
  // the hand is read.
  void TryDealtHand(WindowHandle candidate, TickReport& report);
  void TryLandlordCards(TickReport& report);
  // Slow tick: one side of the table.
  void ReadSide(Side side, TickReport& report);
  // A wait of the tick, made and reported.
  void Wait(std::uint32_t milliseconds, TickReport& report);

  // What the fast tick saw (tracking/sight.cpp).
  Sight See(SightKind kind, std::int32_t scale_percent = 100) const;
  // The finder found no table under the screen centre: `window_seen`, a
  // window of another size was there.
  Sight SeeNoTable(bool window_seen);
  // The locked window is there but cannot be read: hidden, covered, or not
  // under the screen centre.
  Sight SeeLockedWindowAway();
  // What a window of a refused size under the screen centre is: a table
  // window that Windows stretches, or no table at all.
  Sight SeeRefusedWindow();

  // Recognises slots[0..count-1] as the run of `run`, marks it counted and
  // keeps the round's counts.
  void CountRun(SlotArray& slots, std::int32_t count, RunReport& run);

  Platform& platform_;
  TrackerImages images_;

  Round round_;
  Rect game_rect_;  // the window's outer rectangle as last measured

  // The binarised latest strips: what their looks' parts hold.
  PixelImage hand_work_;
  PixelImage table_work_;
  // The looks at the two strips: each copies and binarises only its part.
  StripLook hand_look_{Strip::kHand};
  StripLook table_look_{Strip::kTable};
  bool whole_strips_ = false;
  SlotArray hand_slots_;
  SlotArray left_slots_;
  SlotArray right_slots_;
};

}  // namespace qv

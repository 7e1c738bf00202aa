// Following a round: the two ticks. The fast tick (every 100 ms) finds the
// game window, reads the user's 17 dealt cards once a round, then the
// landlord's 3 extra cards, and notices a new round; the slow tick (every
// 150 ms, once the hand is read) counts each play of the left and the right
// opponent. Each run recognised goes to the tally display. The main form
// owns the tracker and calls a tick from each timer; everything else reads
// the tracker through its const view.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "controls/controls.h"
#include "display/tally_display.h"
#include "platform/platform.h"
#include "tracking/card_readers.h"
#include "tracking/round.h"
#include "tracking/sight.h"

namespace qv {

// The images the tracker works with, owned by the main form: the colour
// strips that the captures fill and the glyphs are cut from, and the model
// whose size the glyphs are scaled to.
struct TrackerImages {
  PixelImage& HandStrip;
  PixelImage& TableStrip;
  const PixelImage& Model;
};

// Where a run of cards lay.
enum class RunKind { kDealtHand, kLandlordCards, kLeftPlay, kRightPlay };

// A card seen but not named, with its best template.
struct UnreadCard {
  RunKind Where = RunKind::kDealtHand;
  std::int32_t Card = 0;      // its place in the run, from the left
  std::int32_t BestRank = 0;  // the card index of the best score (1..13)
  std::int32_t BestScore = 0;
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
  // `slow_timer` is the timer of the slow tick, which the fast tick starts
  // when it has read the dealt hand.
  RoundTracker(Platform& platform, TallyDisplay& display, const TrackerImages& images,
               Timer& slow_timer);

  // The two ticks.
  void FastTick();
  void SlowTick();

  // The start: a fresh round, nothing seen, the work images and glyphs
  // emptied (their memory kept).
  void StartUp();
  // The display and the round back to a round's start. Keeps the window's
  // rectangle, the work images and the slots.
  void ResetRound();
  // Takes up `round` as if the ticks had led there: for the fuzzer, which
  // starts the ticks from any state a round can be in.
  void TakeUpRound(const Round& round) { round_ = round; }
  void SetStripCopies(StripCopies copies);

  // The const view.
  const Round& CurrentRound() const { return round_; }
  const Sight& LastSight() const { return sight_; }
  const Rect& GameRect() const { return game_rect_; }
  const PixelImage& HandWorkImage() const { return hand_work_; }
  const PixelImage& TableWorkImage() const { return table_work_; }
  const SlotArray& HandSlots() const { return hand_slots_; }
  // The readings of the latest tick of each kind that looked at its strip.
  const RowReading& LastHandReading() const { return last_hand_; }
  const RowReading& LastPlayReading(Side side) const {
    return side == Side::kLeft ? last_left_ : last_right_;
  }
  // The cards that the latest tick counted as seen but not named.
  const std::vector<UnreadCard>& UnreadThisTick() const { return unread_this_tick_; }

 private:
  // Fast tick: a new round begins when cards show at the hand's left end
  // after a look without them.
  bool CheckNewRound(const PixelImage& bitmap);
  // The fast tick's reading of the dealt hand, or of the landlord's cards
  // once the hand is read.
  void LookForDealtHand(WindowHandle candidate);
  void LookForLandlordCards();
  // Slow tick: one side of the table.
  void LookAtPlay(Side side);

  // Keeps what this look saw, for the padlock's hint (tracking/sight.cpp).
  void See(SightKind kind, std::int32_t scale_percent = 100);
  // The sight's counts of cards counted and unread, from the round.
  void FollowCounts();
  // The finder found no table under the screen centre: `window_seen`, a
  // window of another size was there.
  void SeeNoTable(bool window_seen);
  // The locked window is there but cannot be read: hidden, covered, or not
  // under the screen centre.
  void SeeLockedWindowAway();
  // Keeps what a window of a refused size under the screen centre is: a
  // table window that Windows stretches, or no table at all.
  void SeeRefusedWindow();

  // Recognises slots[0..count-1], moves the display by the run and keeps
  // the round's counts.
  void CountRun(SlotArray& slots, std::int32_t count, RunKind kind);

  Platform& platform_;
  TallyDisplay& display_;
  TrackerImages images_;
  Timer& slow_timer_;

  Round round_;
  Sight sight_;
  // Unread cards of the round whose window went, which the columns still show.
  std::int32_t last_round_unread_ = 0;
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

  RowReading last_hand_;
  RowReading last_left_;
  RowReading last_right_;
  std::vector<UnreadCard> unread_this_tick_;
};

}  // namespace qv

// What one tick did, as a value the tick returns: the runs of cards it read
// and counted, the waits it made, whether the slow tick starts, and what the
// fast tick saw. The main form applies it to the columns and the timers;
// the replay's events, the inspector's reading of a screenshot and the
// padlock's hint are all made of reports.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "recognition/recognize.h"
#include "recognition/run_place.h"
#include "tracking/card_readers.h"
#include "tracking/sight.h"

namespace qv {

// A card whose glyph was cut out but not named: no template scored above
// the threshold and it is not a joker. It goes into no column.
struct UnnamedCard {
  std::int32_t Card = 0;      // its place in the run, from the left
  std::int32_t BestRank = 0;  // the card index of the best score (1..13)
  std::int32_t BestScore = 0;
  friend bool operator==(const UnnamedCard&, const UnnamedCard&) = default;
};

// One card reader's go at its place in a tick.
struct RunReport {
  RunPlace Where = RunPlace::kDealtHand;
  // What the reader saw, and where it stopped.
  RowReading Reading;
  // The run was recognised and counted into the columns.
  bool Counted = false;
  // When counted: the cards by rank (Tally) and what was decided about each
  // card.
  RunRecognition Recognition;
  // When counted: the cards seen but not named, with their best template.
  std::vector<UnnamedCard> Unnamed;
};

struct TickReport {
  // Every reader that ran, in the order it ran.
  std::vector<RunReport> Runs;
  // The columns go back to a round's start before the runs are shown: a new
  // round seen at the hand's left end, or a dealt hand read while the
  // columns still showed the round of a window that has gone.
  bool ResetsColumns = false;
  // That reset is a new round seen at the hand's left end.
  bool NewRound = false;
  // The waits the tick made, in milliseconds, in order.
  std::vector<std::uint32_t> Waits;
  // The dealt hand was read: the slow tick runs from now on.
  bool StartsSlowTick = false;
  // What the fast tick saw (every fast tick sees something; the slow tick
  // sees nothing for the padlock).
  std::optional<Sight> Seen;

  // The reader's go at `place` in this tick; null when it did not run.
  const RunReport* At(RunPlace place) const {
    for (const RunReport& run : Runs) {
      if (run.Where == place) return &run;
    }
    return nullptr;
  }
  // What the reader at `place` saw; an empty reading when it did not run.
  const RowReading& ReadingAt(RunPlace place) const {
    static const RowReading kNone;
    const RunReport* run = At(place);
    return run != nullptr ? run->Reading : kNone;
  }
  // The fast tick's reading of the hand strip: of the dealt hand, or of the
  // landlord's cards once it is read; an empty reading when neither ran.
  const RowReading& HandReading() const {
    return At(RunPlace::kDealtHand) != nullptr ? ReadingAt(RunPlace::kDealtHand)
                                               : ReadingAt(RunPlace::kLandlordCards);
  }
};

}  // namespace qv

// Everything the counter knows of the round under way, as one value: a new
// round, and a game window that has gone, start from a fresh Round, so no
// reset can miss a field (a window that has gone hands on only what the
// columns go on showing).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_handle.h"
#include "recognition/ranks.h"
#include "recognition/recognize.h"
#include "recognition/run_place.h"

namespace qv {

// The two opponents, by the side of the table where their plays lie.
enum class Side { kLeft, kRight };

// Where a side's plays lie.
constexpr RunPlace PlayOf(Side side) {
  return side == Side::kLeft ? RunPlace::kLeftPlay : RunPlace::kRightPlay;
}

// One opponent's side of the table.
struct SideState {
  // The play lying on this side has been counted; set when it is counted,
  // cleared when the side is seen empty.
  bool PlayTaken = false;
  // The number of cards traced at this side's last look that found a card
  // there (0: seen empty, or nothing traced). A play is counted at the
  // second look in a row that traces the same number.
  std::int32_t CountSeen = 0;

  friend bool operator==(const SideState&, const SideState&) = default;
};

// Cards whose glyph the ticks cut out but could not name (no template above
// the threshold, not a joker), by where they lay. They go into no column.
struct UnnamedCards {
  std::int32_t Dealt = 0;
  std::int32_t Landlord = 0;
  std::int32_t Left = 0;
  std::int32_t Right = 0;

  std::int32_t Total() const { return Dealt + Landlord + Left + Right; }
  std::int32_t& Of(RunPlace place) {
    switch (place) {
      case RunPlace::kDealtHand:
        return Dealt;
      case RunPlace::kLandlordCards:
        return Landlord;
      case RunPlace::kLeftPlay:
        return Left;
      case RunPlace::kRightPlay:
        return Right;
    }
    return Dealt;
  }
  friend bool operator==(const UnnamedCards&, const UnnamedCards&) = default;
};

// Cards counted, by tally slot (card index - 1).
using CardCounts = std::array<std::int32_t, kCardKinds>;

// A card counted more often than a deck holds it: a fifth 9, a second red
// joker. The counter can know for certain that one of them was misread or
// counted twice.
struct OverCount {
  std::int32_t Card = 0;     // the card index
  std::int32_t Counted = 0;  // how often it was counted
  friend bool operator==(const OverCount&, const OverCount&) = default;
};
// The cards of `counts` counted more often than a deck holds them, in the
// display's row order (red joker first, 3 last).
std::vector<OverCount> OverCounts(const CardCounts& counts);

struct Round {
  // The game window locked when the dealt hand was read; kNoWindow until then.
  WindowHandle GameWindow = kNoWindow;
  // The 17 dealt cards have been read and counted (the slow tick runs).
  bool HandRead = false;
  // The landlord's 3 cards have been read, or the table's row has been found
  // and they are no longer looked for.
  bool LandlordCardsDone = false;
  // The new-round check may fire: the last look found no card at the hand's
  // left end (or the round has just begun).
  bool RoundArmed = true;
  // The display still shows the counts of a round whose window has gone:
  // the next dealt hand read clears them before it is counted.
  bool ShowsLastRound = false;

  // Top line of the hand's card row in the hand strip, from the latest attempt
  // at the dealt hand (0: none found).
  std::int32_t HandLineY = 0;
  // Top line of the played cards' row in the table strip; searched until it
  // is below row 10, then kept for the round.
  std::int32_t TableLineY = 0;
  // Distance between two card borders of the dealt hand, measured once a round
  // (0 until then); plays are traced with it.
  std::int32_t CardPitch = 0;
  // The reference glyph height and the jokers found so far.
  JokerContext Jokers;

  SideState Left;
  SideState Right;

  // The round the columns show: the cards counted into them since they
  // were last reset, and the cards seen but not named. When the window
  // goes, they stay with the columns until the next dealt hand is read.
  CardCounts Counted{};
  UnnamedCards Unnamed;

  std::int32_t CardsCounted() const {
    std::int32_t total = 0;
    for (const std::int32_t n : Counted)
      total += n;
    return total;
  }

  SideState& Of(Side side) { return side == Side::kLeft ? Left : Right; }
  const SideState& Of(Side side) const { return side == Side::kLeft ? Left : Right; }

  friend bool operator==(const Round&, const Round&) = default;
};

}  // namespace qv

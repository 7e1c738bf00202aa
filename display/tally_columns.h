// What the counter's three columns show, in the display's own terms: a
// plain value (header only), shared with the recorder, the player and the
// simulated table's truth.
#pragma once

#include <array>

#include "recognition/ranks.h"

namespace qv {

// By tally slot (card index - 1): the cards of each rank still unseen
// (middle column) and played by the left and the right opponent.
struct TallyColumns {
  std::array<int, kCardKinds> Left{};
  std::array<int, kCardKinds> Unseen{};
  std::array<int, kCardKinds> Right{};
  friend bool operator==(const TallyColumns&, const TallyColumns&) = default;
};

// The columns at the start of a round: every card unseen, four of each rank
// and one of each joker.
constexpr TallyColumns FreshTallyColumns() {
  TallyColumns columns;
  for (int k = 0; k < kCardKinds; ++k)
    columns.Unseen[static_cast<std::size_t>(k)] = k < kRankCount ? 4 : 1;
  return columns;
}

}  // namespace qv

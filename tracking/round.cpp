/*
 * Checks tallies in display order, so the result needs no sorting.
 */
#include "tracking/round.h"

namespace qv {

std::vector<OverCount> OverCounts(const CardCounts& counts) {
  std::vector<OverCount> over;
  for (const std::int32_t card : kDisplayRowCards) {
    const std::int32_t n = counts[static_cast<std::size_t>(TallySlotOf(card))];
    // A fifth 9 is listed with 5, not the excess 1.
    if (n > CopiesInADeck(card)) over.push_back({card, n});
  }
  return over;
}

}  // namespace qv

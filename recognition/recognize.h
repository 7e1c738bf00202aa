// Recognising a run of cards into the tally, jokers by height and colour.
#pragma once

#include <cstdint>

#include "tracking/tracking_state.h"

namespace qv {

inline constexpr std::int32_t kBlackJoker = 14;
inline constexpr std::int32_t kRedJoker = 15;
inline constexpr std::int32_t kScoreThreshold = 70;

// Tally := the counts of slots[0..count-1]; JokerCount grows by the jokers
// found. `model` gives the normalisation size (20 x 20). A count above 25 is
// refused: the Tally is cleared and nothing else happens.
void RecognizeCards(TrackingState& state, const PixelImage& model, SlotArray& slots,
                    std::int32_t count);

// 14, 15 or 0; sets the joker's Tally counter and counts it.
std::int32_t DetectJoker(TrackingState& state, const PixelImage& glyph);

}  // namespace qv

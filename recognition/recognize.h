// Recognising a run of cards into the tally, jokers by height and colour.
#pragma once

#include <cstdint>

#include "recognition/features.h"
#include "tracking/tracking_state.h"

namespace qv {

inline constexpr std::int32_t kBlackJoker = 14;
inline constexpr std::int32_t kRedJoker = 15;
inline constexpr std::int32_t kScoreThreshold = 70;

// The rank index (1..13) with the best score above kScoreThreshold, the lower
// index among equals; 0 when no score is above it.
std::int32_t BestRank(const Scores& scores);

// Tally := the counts of slots[0..count-1]; JokerCount grows by the jokers
// found. `model` gives the normalisation size (20 x 20). A count above 25 is
// refused: the Tally is cleared and nothing else happens.
void RecognizeCards(TrackingState& state, const PixelImage& model, SlotArray& slots,
                    std::int32_t count);

// 14, 15 or 0; sets the joker's Tally counter and counts it. The first pixel
// of the middle row (height / 2) that is dark or red decides.
std::int32_t DetectJoker(TrackingState& state, const PixelImage& glyph);

}  // namespace qv

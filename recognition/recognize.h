// Recognising a run of cards into the tally, jokers by height and colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/card_slot.h"
#include "recognition/features.h"
#include "recognition/ranks.h"

namespace qv {

inline constexpr std::int32_t kScoreThreshold = 70;
// A joker's index glyph is a word printed smaller than the rank characters:
// a glyph at least this much lower than an ordinary one is a candidate.
inline constexpr std::int32_t kJokerHeightDrop = 2;

// Counts of one recognised run by tally slot (card index - 1); slots 15..19
// always 0.
inline constexpr int kTallySize = 20;
using TallyCounts = std::array<std::int32_t, kTallySize>;

// What recognition reads and writes of the tracking state.
struct RecognitionState {
  // Counts of the latest run.
  TallyCounts Tally{};
  // Jokers found this round; at two no glyph is tested any more.
  std::int32_t JokerCount = 0;
  // Height of an ordinary rank glyph this round (0: no joker test).
  std::int32_t RefGlyphHeight = 0;
  // Features and scores of the last glyph scored.
  Features LastFeatures{};
  Scores LastScores{};
};

// What RecognizeCards decided about one card of a run.
struct CardDecision {
  bool JokerTested = false;
  std::int32_t Joker = kNoCard;  // kBlackJokerCard, kRedJokerCard or 0
  bool Scored = false;           // took the template path
  Features Feature{};
  Scores Score{};
  std::int32_t Card = kNoCard;  // the card index counted; 0 when nothing matched
};

// The card index (1..13) with the best score above kScoreThreshold, the lower
// index among equals; 0 when no score is above it.
std::int32_t BestRank(const Scores& scores);

// Tally := the counts of slots[0..count-1]; JokerCount grows by the jokers
// found. `model` gives the normalisation size (20 x 20). A count above 25 is
// refused: the Tally is cleared and nothing else happens. With `decisions`,
// what was decided about each card is appended to it, one entry per card.
void RecognizeCards(RecognitionState& state, const PixelImage& model, SlotArray& slots,
                    std::int32_t count, std::vector<CardDecision>* decisions = nullptr);

// kBlackJokerCard, kRedJokerCard or 0; sets the joker's Tally counter and
// counts it. The first pixel of the middle row (height / 2) that is dark or
// red decides.
std::int32_t DetectJoker(RecognitionState& state, const PixelImage& glyph);

}  // namespace qv
